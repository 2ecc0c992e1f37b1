// A model folder's "config.json", loaded the way an effect's model scope loads it (the target
// scope's LoadModel: a ModelNode over the JSON file cache, one MeshNode per entry with its material,
// textures, skeleton and animation), then a few frames of what the model actions do with it: loop,
// interval, reset, play, stop, show, update.
// Input: the configuration, then optionally, after a line "----", control bytes for the frames, and
// after further "----" lines files of the folder, each its name, a line break and its bytes. The
// folder already holds the repository's model fixtures (meshes, skeletons, animations, pictures) and
// the materials for 24 and 60 bones; an input's files come beside them (never in their place).
// Without control bytes the frames are what a play action does: loop on, frames 0 to 1000, reset,
// play, then ten updates of 1/30 s.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "common/ostrelutility/behavior/target.h"
#include "common/ostrelutility/ostrelnode/errors.h"
#include "common/ostrelutility/ostrelnode/modelnode.h"
#include "fuzz/support/fuzz_input.h"
#include "fuzz/support/model_config_folder.h"
#include "platform/engine/json_reader.h"
#include "platform/engine/material.h"
#include "tests/support/world.h"

namespace {

constexpr const char* kFolder = "docs:m";

fuzzsupport::ConfigFolder& folder() {
  static fuzzsupport::ConfigFolder* made = [] {
    auto* f = new fuzzsupport::ConfigFolder("model_config");
    for (const char* m : {"fox", "statue"}) f->copyFolder(std::string("tests/fixtures/models/") + m, kFolder, "config.json");
    f->copyFolder("assets/docs/brisvel/sample/model/mask", kFolder, "config.json");
    const std::string dir = "comm:documents/material/";
    f->write(dir + "nl_simple.material", "material");
    f->write(dir + "pbr.material", "material");
    for (const char* kind : {"nl_skeleton", "pbr_skeleton"})
      for (int bones : {24, 60})
        for (const char* skin : {"dual", "matrix"})
          for (const char* suffix : {"", "_t"})
            f->write(dir + kind + std::to_string(bones) + "b" + skin + suffix + ".material", "material");
    std::atexit([] { delete made; });
    return f;
  }();
  return *made;
}


int frameNumber(fuzzsupport::Input& in) { return static_cast<int>(in.integer(-100, 2000)); }

void frames(ModelNode& model, fuzzsupport::Input& in) {
  const int count = static_cast<int>(in.integer(0, 60));
  for (int i = 0; i < count && !in.empty(); ++i) {
    switch (in.byte() % 12) {
      case 0: model.SetLoop(in.flag()); break;
      case 1: {
        const int from = frameNumber(in);
        model.SetAnimationInterval(from, frameNumber(in));
        break;
      }
      case 2:
        if (in.flag()) model.Reset();
        else model.Reset(in.real());
        break;
      case 3: model.Play(); break;
      case 4: model.Stop(); break;
      case 5: model.SetShow(in.flag()); break;
      case 6: model.SetSequence(static_cast<int>(in.integer(-2, 8))); break;
      case 7: model.SetParameter(platform::slots::TEXTURE_DIFFUSE, platform::ParameterValue(glm::vec4(in.real()))); break;
      case 8:
        try {
          model.RigidBodyComponent(static_cast<ShapeKind>(in.integer(0, 2)), static_cast<float>(in.integer(0, 10)));
        } catch (const OstrelError&) {
          // Documented: the mesh shape takes a model of one mesh only.
        }
        break;
      default: {
        const ModelAnimationResult r = model.UpdateAnimation(fuzzsupport::frameSpan(in));
        if (!model.isSkined && !std::holds_alternative<bool>(r)) {
          std::fprintf(stderr, "a model without animations answered a skeleton state\n");
          std::abort();
        }
        break;
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> parts = fuzzsupport::splitParts(text, "----", 8);
  fuzzsupport::ConfigFolder& files = folder();
  files.writeInput(kFolder, "config.json", parts[0]);
  for (std::size_t i = 2; i < parts.size(); ++i) {
    const std::size_t nl = parts[i].find('\n');
    if (nl != std::string::npos) files.writeInput(kFolder, parts[i].substr(0, nl), std::string_view(parts[i]).substr(nl + 1));
  }

  {
    testsupport::World world;
    files.mount(world);
    ostrelbehavior::EffectTargetScope scope(1);
    ModelNode* model = scope.LoadModel(kFolder, {slv::Id(1), slv::Id(2)});

    // Refused input leaves nothing loaded.
    if (!platform::jsonreader::read(parts[0]) && (!model->nodes.empty() || model->isSkined)) {
      std::fprintf(stderr, "a configuration that is not JSON made %zu meshes\n", model->nodes.size());
      std::abort();
    }
    if (model->GetFrameCount() < 0) {
      std::fprintf(stderr, "frame count %d\n", model->GetFrameCount());
      std::abort();
    }

    if (parts.size() > 1) {
      fuzzsupport::Input in(parts[1]);
      frames(*model, in);
    } else {
      model->SetLoop(true);
      model->SetAnimationInterval(0, 1000);
      model->Reset();
      model->Play();
      for (int i = 0; i < 10; ++i) model->UpdateAnimation(1.0 / 30);
    }
    model->GetBindBox();
    scope.Release();
  }
  files.clearInput();
  return 0;
}
