/*
 * Turns one queued request into a texture on a worker thread and sends it back by callback. The
 * constructor defines the three operations that TextureLoader names by string, so both sides must
 * keep the same names and argument order.
 */
#include "common/ostrelutility/asynctexture/textureloadservice.h"

#include <memory>

#include "platform/engine/script_runtime.h"
#include "platform/engine/script_state.h"
#include "platform/engine/texture.h"

using platform::ServiceArgs;
using platform::ServiceValue;

// Must run before CreateService is asked for kPath; TextureLoader::Initialize keeps that order.
void textureloadservice::Register() {
  platform::currentEngine().get<platform::WorkerServices>().RegisterModule(
      kPath, [] { return std::make_unique<textureloadservice>(); });
}

textureloadservice::textureloadservice() {
  // (agent, index, frame, channel, path, premul, keep)
  define("CreateTexture", [](const ServiceArgs& a) {
    // The descriptor is completed first, then pushed as metadata, and only then is the resource
    // created from it.
    platform::TextureFileDescriptor file;
    file.path = a.at(4).asText();
    file.premultipliedAlpha = a.at(5).asBool();
    file.settings.usage = platform::TextureUsage::Static;
    file.settings.format = platform::PixelFormat::Auto;
    file.settings.wrapS = platform::TextureWrap::ClampToBorder;
    file.settings.wrapT = platform::TextureWrap::ClampToBorder;
    file.settings.minFilter = platform::TextureFilter::Linear;
    file.settings.magFilter = platform::TextureFilter::Linear;
    file.settings.keepPixels = a.at(6).asBool();
    auto texture = platform::Texture::create();
    texture->PushMetadata(file);
    // A file that does not load still answers, with the uncreated texture.
    texture->CreateResource();
    // Frame and channel go back just as they came, since answers from several services can arrive
    // in any order and the receiver needs them to place the texture.
    a.at(0).asAgent().CallbackFunction(a.at(1).asInteger(), {a.at(2), a.at(3), ServiceValue(texture)});
    return ServiceValue();
  });
  // Does no work of its own: calls run one after another, so reaching this one means the requests
  // queued before it have run.
  define("Wait", [](const ServiceArgs&) { return ServiceValue(true); });
  define("Clear", [](const ServiceArgs&) {
    platform::currentEngine().get<platform::ScriptRuntime>().FullGarbageCollection();
    return ServiceValue(true);
  });
}
