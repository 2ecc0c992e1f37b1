/*
 * Checks the resources that drawing relies on: meshes, textures, material text, render targets and
 * parameter slots. Components and textures follow one pattern: descriptors are queued with
 * PushMetadata, then CreateResource consumes them and answers whether everything could be made.
 * Tests that read files set up a ResourceWorld first, because the comm: and docs: paths are
 * resolved inside it. Two counters show work that was avoided: textureLoads() covers a component's
 * last creation, while decodes() belongs to the engine's picture store and keeps rising through a
 * test. Expected counts therefore depend on the order of the steps before them.
 */
#include "platform/engine/render.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/engine/material.h"
#include "platform/engine/png_image.h"
#include "platform/engine/render_target.h"
#include "platform/engine/texture.h"
#include "tests/support/resources.h"

namespace {

using platform::RenderComponent;

// Builds a stream with position as its one attribute, index 0. The callers pass small whole
// numbers, which both 32-bit and half floats hold exactly, so the tests can compare with == and no
// tolerance.
std::shared_ptr<platform::VertexStream> points(std::initializer_list<glm::vec4> ps) {
  auto s = platform::VertexStream::create();
  s->SetVertexType(platform::slots::ATTRIBUTE_POSITION, platform::DataType::Float32, platform::DataType::HalfFloat16, 4);
  for (const auto& p : ps) s->PushVertexData(0, p);
  return s;
}

// Sets no index stream, which is why GetIndexStream() is expected to be null for a component made
// from it.
platform::MeshStreamDescriptor mesh(std::shared_ptr<platform::VertexStream> v) {
  platform::MeshStreamDescriptor m;
  m.mode = platform::RenderMode::Points;
  m.vertices = std::move(v);
  return m;
}

TEST(RenderComponent, CreationAnswersFalseWhenAReferencedFileIsMissing) {
  testsupport::ResourceWorld w;
  w.writeFile("comm:m/a.material");
  w.writePng("docs:img/a.png", 2, 2, {255, 0, 0, 255});
  struct Case {
    const char* what;
    std::vector<platform::RenderDescriptor> descriptors;
    bool ok;
  };
  // The failing rows leave out or misname one piece of a set, so a false answer can be traced to
  // that piece.
  const Case cases[] = {
      {"all there", {platform::RenderTextureDescriptor{0, "docs:img/a.png", {}}, platform::MaterialDescriptor{"comm:m/a.material"}, platform::QuadMeshDescriptor{}}, true},
      {"material missing", {platform::MaterialDescriptor{"comm:m/none.material"}, platform::QuadMeshDescriptor{}}, false},
      {"texture missing", {platform::RenderTextureDescriptor{0, "docs:img/none.png", {}}, platform::MaterialDescriptor{"comm:m/a.material"}, platform::QuadMeshDescriptor{}}, false},
      {"mesh file missing", {platform::MaterialDescriptor{"comm:m/a.material"}, platform::MeshFileDescriptor{platform::MemoryUsage::Static, "docs:none.mesh"}}, false},
      {"no mesh", {platform::MaterialDescriptor{"comm:m/a.material"}}, false},
      {"path leaving its folder", {platform::MaterialDescriptor{"comm:../docs/m/a.material"}, platform::QuadMeshDescriptor{}}, false},
  };
  for (const Case& c : cases) {
    // A new component per case, so neither queue nor resource carries over from the row before.
    auto r = RenderComponent::create();
    for (const auto& d : c.descriptors) r->PushMetadata(d);
    EXPECT_EQ(r->CreateResource(), c.ok) << c.what;
    EXPECT_EQ(r->resource() != nullptr, c.ok) << c.what;
    // The queue is emptied on failure too. A retry has to push all the descriptors again, not just
    // the one that was wrong.
    EXPECT_TRUE(r->queuedDescriptors().empty()) << c.what;
  }
}

TEST(RenderComponent, ResourceKeepsTexturesStreamsAndTheBoxItWasMadeWith) {
  testsupport::ResourceWorld w;
  w.writeFile("comm:m/a.material");
  w.writePng("docs:img/a.png", 3, 5, {1, 2, 3, 4});
  auto r = RenderComponent::create();
  r->PushMetadata(platform::RenderTextureDescriptor{platform::slots::TEXTURE_BUMP, "docs:img/a.png", {}});
  r->PushMetadata(platform::MaterialDescriptor{"comm:m/a.material"});
  // The two points are opposite corners, so the box expected below is simply their minimum and
  // maximum per axis.
  auto v = points({{-1, -3, -2, 1}, {1, 3, 2, 1}});
  r->PushMetadata(mesh(v));
  ASSERT_TRUE(r->CreateResource());
  // Compares pointers: the component hands back the very stream it was given, not a copy.
  EXPECT_EQ(r->GetVertexStream(), v);
  EXPECT_EQ(r->GetIndexStream(), nullptr);
  EXPECT_EQ(r->GetResourceBindBox(), platform::AABB({-1, -3, -2}, {1, 3, 2}));
  ASSERT_TRUE(r->resource()->textures.count(platform::slots::TEXTURE_BUMP));
  EXPECT_EQ(r->resource()->textures.at(platform::slots::TEXTURE_BUMP)->GetSize(), glm::ivec2(3, 5));
  // An explicit box wins over the resource's; the resource's stays readable.
  r->SetBindBox(platform::AABB({1, 1, -5}, {1, 1, -5}));
  // The explicit box has z = -5, while the resource's own box starts at z = -2, so the two cannot
  // be confused.
  EXPECT_EQ(r->GetBindBox().min.z, -5.0f);
  EXPECT_EQ(r->GetResourceBindBox().max.y, 3.0f);
}

TEST(RenderComponent, APictureNamedAgainForItsSlotIsReadOnce) {
  testsupport::ResourceWorld w;
  w.writeFile("comm:m/a.material");
  w.writePng("docs:img/a.png", 3, 5, {1, 2, 3, 4});
  w.writePng("docs:img/b.png", 2, 2, {9, 9, 9, 9});
  using platform::RenderTextureDescriptor;
  constexpr platform::ParameterSlot kDiffuse = platform::slots::TEXTURE_DIFFUSE;
  constexpr platform::ParameterSlot kBump = platform::slots::TEXTURE_BUMP;
  platform::TextureSettings dropped;
  // Differs from the default settings in this one field, which is enough to make the same file a
  // separate load.
  dropped.keepPixels = false;
  struct Case {
    const char* what;
    std::vector<RenderTextureDescriptor> textures;
    int loads;
    // What the diffuse slot ends with.
    glm::ivec2 size;
    bool keepsPixels;
  };
  // A load is counted per distinct combination of slot, normalised path and settings. The files a,
  // b, a, b for one slot therefore make two loads, not four, and the slot ends with the 2 x 2
  // picture of b. With two settings for one file, the later mention decides whether pixels are
  // kept.
  const Case cases[] = {
      {"one file spelt three ways", {{kDiffuse, "docs:img/a.png", {}}, {kDiffuse, "docs:img/./a.png", {}},
                                     {kDiffuse, "docs:img//a.png", {}}, {kDiffuse, "docs:x/../img/a.png", {}}}, 1, {3, 5}, true},
      {"a hundred mentions", std::vector<RenderTextureDescriptor>(100, {kDiffuse, "docs:img/a.png", {}}), 1, {3, 5}, true},
      {"the last of two files wins", {{kDiffuse, "docs:img/a.png", {}}, {kDiffuse, "docs:img/b.png", {}},
                                      {kDiffuse, "docs:img/a.png", {}}, {kDiffuse, "docs:img/b.png", {}}}, 2, {2, 2}, true},
      {"the same file for another slot", {{kDiffuse, "docs:img/a.png", {}}, {kBump, "docs:img/a.png", {}}}, 2, {3, 5}, true},
      {"the same file by other settings", {{kDiffuse, "docs:img/a.png", {}}, {kDiffuse, "docs:img/a.png", dropped}}, 2, {3, 5}, false},
  };
  for (const Case& c : cases) {
    auto r = RenderComponent::create();
    for (const auto& t : c.textures) r->PushMetadata(t);
    r->PushMetadata(platform::MaterialDescriptor{"comm:m/a.material"});
    r->PushMetadata(platform::QuadMeshDescriptor{});
    ASSERT_TRUE(r->CreateResource()) << c.what;
    EXPECT_EQ(r->textureLoads(), c.loads) << c.what;
    const auto& made = r->resource()->textures;
    ASSERT_TRUE(made.count(kDiffuse)) << c.what;
    EXPECT_EQ(made.at(kDiffuse)->GetSize(), c.size) << c.what;
    EXPECT_EQ(!made.at(kDiffuse)->pixels().empty(), c.keepsPixels) << c.what;
    // Applies to the row that names the file for two slots: the textures must be separate objects
    // even though the file is the same.
    if (made.count(kBump)) {
      EXPECT_NE(made.at(kBump), made.at(kDiffuse)) << c.what << ": each slot its own texture";
    }
  }

  // A repeat never hides a missing file named after it, and the count is the last creation's.
  auto r = RenderComponent::create();
  for (int i = 0; i < 3; ++i) r->PushMetadata(RenderTextureDescriptor{kDiffuse, "docs:img/a.png", {}});
  r->PushMetadata(RenderTextureDescriptor{kBump, "docs:img/none.png", {}});
  r->PushMetadata(platform::MaterialDescriptor{"comm:m/a.material"});
  r->PushMetadata(platform::QuadMeshDescriptor{});
  EXPECT_FALSE(r->CreateResource());
  // The three mentions of a.png count as one load and the attempt at the missing file as another,
  // so a failed load is counted too.
  EXPECT_EQ(r->textureLoads(), 2);
  r->PushMetadata(platform::QuadMeshDescriptor{});
  EXPECT_FALSE(r->CreateResource()) << "no material";
  // The second creation queued a quad and no texture, so the count starts again from zero instead
  // of staying at 2.
  EXPECT_EQ(r->textureLoads(), 0);
}

TEST(RenderComponent, QuadOptionsShapeTheBuiltInQuad) {
  // The second flag lays the quad in the xz plane: corner 0 moves from (-0.5, 0.5, 0) to (-0.5, 0,
  // -0.5). The first flag turns the second component of attribute 1 over, from 0 to 1 at that
  // corner.
  auto flat = platform::makeQuadVertices(false, true);
  auto flipped = platform::makeQuadVertices(true, false);
  auto plain = platform::makeQuadVertices(false, false);
  ASSERT_EQ(plain->vertexCount(), 4u);
  EXPECT_EQ(plain->GetVertexData(0, 0), glm::vec4(-0.5f, 0.5f, 0, 0));  // three components kept
  EXPECT_EQ(flat->GetVertexData(0, 0), glm::vec4(-0.5f, 0.0f, -0.5f, 0));
  EXPECT_EQ(plain->GetVertexData(1, 0), glm::vec4(0, 0, 0, 0));
  EXPECT_EQ(flipped->GetVertexData(1, 0), glm::vec4(0, 1, 0, 0));
  // Two triangles share the edge between vertices 1 and 2 and run along it in opposite directions,
  // so both have the same winding.
  EXPECT_EQ(platform::makeQuadIndices()->indices(), (std::vector<std::uint32_t>{0, 1, 2, 2, 1, 3}));
}

TEST(RenderComponent, UploadTakesOnlyTheRefreshInterval) {
  testsupport::ResourceWorld w;
  w.writeFile("comm:m/a.material");
  auto v = points({{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}});
  auto r = RenderComponent::create();
  r->PushMetadata(platform::MaterialDescriptor{"comm:m/a.material"});
  r->PushMetadata(mesh(v));
  ASSERT_TRUE(r->CreateResource());
  // Vertices 0 and 2 are changed in the stream after creation; the component still draws its old
  // values until ChangeVertexBuffer.
  v->ChangeVertexDataWithAttributeFast(0, 0, {1, 1, 0, 1});
  v->ChangeVertexDataWithAttributeFast(0, 2, {2, 2, 0, 1});
  // Has to be set before the upload. The interval from 0 to 0 covers one vertex, so its end is
  // included, and vertex 2 lies outside it.
  v->SetReflushInterval(0, 0);
  ASSERT_TRUE(r->ChangeVertexBuffer(v));
  EXPECT_EQ(r->drawnVertex(0, 0), glm::vec4(1, 1, 0, 1));
  EXPECT_EQ(r->drawnVertex(0, 2), glm::vec4(0.0f));  // changed in the stream, not uploaded
  EXPECT_EQ(r->uploadedVertices(), 1u);
}

TEST(RenderComponent, PropertiesAreCountedAndParametersKept) {
  auto r = RenderComponent::create();
  EXPECT_TRUE(r->HasRenderProperty(platform::RenderProperty::Show));
  EXPECT_TRUE(r->HasRenderProperty(platform::RenderProperty::Cull));
  // The second erase changes nothing but is still counted: the counters record calls, not changes
  // of state.
  r->EraseRenderProperty(platform::RenderProperty::Cull);
  r->EraseRenderProperty(platform::RenderProperty::Cull);
  r->SetRenderProperty(platform::RenderProperty::Show);
  EXPECT_EQ(r->propertyErases(platform::RenderProperty::Cull), 2);
  // Show was on from the start, and that default does not count as a set; the one counted is the
  // explicit call above.
  EXPECT_EQ(r->propertySets(platform::RenderProperty::Show), 1);
  EXPECT_FALSE(r->HasRenderProperty(platform::RenderProperty::Cull));
  r->SetParameter(7, glm::vec4(1, 2, 3, 4));
  // An unset slot gives null, so the pointer is checked before std::get dereferences it.
  ASSERT_NE(r->GetParameter(7), nullptr);
  EXPECT_EQ(std::get<glm::vec4>(*r->GetParameter(7)), glm::vec4(1, 2, 3, 4));
  EXPECT_EQ(r->GetParameter(8), nullptr);
}

TEST(MaterialText, TheNameIsTheWordAfterTheDefineBetweenBlanks) {
  const std::optional<std::string> none;
  // Space, tab and carriage return count as blanks, while a newline ends the line, so a name on a
  // later line is not taken. At least one blank must follow the define, an end marker must come
  // after it, and with two defines the first one names the material.
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"#MATERIAL_DEFINE Glow\nRENDER_QUEUE = TRANSPARENT\n#END_DEFINE", "Glow"},
      {"#MATERIAL_DEFINE \rGlow\n#END_DEFINE", "Glow"},
      {"#MATERIAL_DEFINE\rGlow\n#END_DEFINE", "Glow"},
      {"\r\t#MATERIAL_DEFINE\t Glow \r\r\n \r#END_DEFINE\r\n", "Glow"},
      {"#MATERIAL_DEFINE a\n#MATERIAL_DEFINE b\n#END_DEFINE", "a"},
      {"#MATERIAL_DEFINEGlow\n#END_DEFINE", none},
      {"#MATERIAL_DEFINE \r\n#END_DEFINE", none},
      {"#MATERIAL_DEFINE Glow\n", none},
      {"#END_DEFINE\n#MATERIAL_DEFINE Glow", none},
  };
  for (const auto& [text, name] : cases) EXPECT_EQ(platform::materialTextName(text), name) << text;
}

TEST(Texture, DecodesPngFilesAndWritableStreams) {
  testsupport::ResourceWorld w;
  w.writePng("docs:a.png", 92, 46, {10, 20, 30, 255});
  w.writeFile("docs:bad.png", "not a png");
  auto t = platform::Texture::create();
  t->PushMetadata(platform::TextureFileDescriptor{"docs:a.png", {}});
  ASSERT_TRUE(t->CreateResource());
  EXPECT_EQ(t->GetSize(), glm::ivec2(92, 46));
  // The last pixel of a 92 x 46 picture, which would be out of range if width and height were
  // swapped.
  EXPECT_EQ(t->pixel({91, 45}), glm::u8vec4(10, 20, 30, 255));
  // A header claiming 100000 x 100000 pixels is refused before anything is allocated.
  const unsigned char huge[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
                                0x44, 0x52, 0x00, 0x01, 0x86, 0xa0, 0x00, 0x01, 0x86, 0xa0, 0x08, 0x06, 0x00, 0x00,
                                0x00, 0xa8, 0x52, 0x0b, 0xc8, 0x00, 0x00, 0x00, 0x08, 0x49, 0x44, 0x41, 0x54, 0x78,
                                0x9c, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01, 0x48, 0x06, 0x89, 0xd2, 0x00, 0x00, 0x00,
                                0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
  // The length is passed explicitly because the bytes contain zeros; a string built from the
  // pointer alone would stop at the first.
  w.writeFile("docs:huge.png", std::string(reinterpret_cast<const char*>(huge), sizeof huge));
  std::string why;
  EXPECT_FALSE(platform::readPng(w.base() / "docs/huge.png", &why));
  // Checks the reason as well, so that a refusal for some other defect in the data does not pass
  // for the size limit.
  EXPECT_NE(why.find("larger than"), std::string::npos) << why;
  for (const char* path : {"docs:bad.png", "docs:none.png", "docs:huge.png"}) {
    auto bad = platform::Texture::create();
    bad->PushMetadata(platform::TextureFileDescriptor{path, {}});
    EXPECT_FALSE(bad->CreateResource()) << path;
    EXPECT_EQ(bad->GetSize(), glm::ivec2(0, 0)) << path;
  }

  auto stream = std::make_shared<platform::TextureStream>(glm::ivec2(2, 1));
  stream->SetStreamData({1, 0}, {255, 255, 255, 255});
  platform::TextureSettings writable;
  writable.usage = platform::TextureUsage::Writable;
  auto s = platform::Texture::create();
  s->PushMetadata(platform::TextureStreamDescriptor{stream, writable});
  ASSERT_TRUE(s->CreateResource());
  // Linear filtering halfway between a black and a white pixel.
  EXPECT_NEAR(s->Sample({0.5f, 0.5f}).r, 0.5f, 1e-6);
  EXPECT_EQ(s->Sample({0.0f, 0.5f}).r, 0.0f);  // clamped at the edge
  platform::TextureStream other(glm::ivec2(2, 1));
  other.SetStreamData({0, 0}, {255, 0, 0, 255});
  // The new stream has the same 2 x 1 size as the texture it replaces.
  EXPECT_TRUE(s->ChangeTextureBuffer(other));
  EXPECT_EQ(s->pixel({0, 0}), glm::u8vec4(255, 0, 0, 255));
  EXPECT_FALSE(t->ChangeTextureBuffer(other));  // a static texture is not writable
}

TEST(Texture, FileLoadsWithBorderWrappingPremultipliedAlphaAndKeepSource) {
  testsupport::ResourceWorld w;
  w.writePng("docs:half.png", 2, 2, {200, 100, 50, 128});
  platform::TextureSettings border;
  border.wrapS = border.wrapT = platform::TextureWrap::ClampToBorder;
  border.magFilter = platform::TextureFilter::Nearest;
  auto t = platform::Texture::create();
  // The last field asks for premultiplied alpha; the plain load further down leaves it out and
  // gets the colours as stored.
  t->PushMetadata(platform::TextureFileDescriptor{"docs:half.png", border, true});
  ASSERT_TRUE(t->CreateResource());
  EXPECT_TRUE(t->premultipliedAlpha());
  // 200 * 128 / 255 is 100.4, 100 gives 50.2 and 50 gives 25.1, so they become 100, 50 and 25.
  // Alpha itself stays 128.
  EXPECT_EQ(t->pixel({1, 1}), glm::u8vec4(100, 50, 25, 128));  // colours times 128 / 255, rounded
  EXPECT_NEAR(t->Sample({0.75f, 0.25f}).r, 100 / 255.0f, 1e-6);
  // Outside the image on either axis: the border colour, not the edge pixel.
  EXPECT_EQ(t->Sample({1.3f, 0.5f}), glm::vec4(0.0f));
  EXPECT_EQ(t->Sample({0.5f, -0.3f}), glm::vec4(0.0f));

  // Straight alpha as the file holds it; without keep-source no pixel stays behind.
  platform::TextureSettings dropped;
  dropped.keepPixels = false;
  auto plain = platform::Texture::create();
  plain->PushMetadata(platform::TextureFileDescriptor{"docs:half.png", dropped});
  ASSERT_TRUE(plain->CreateResource());
  EXPECT_FALSE(plain->premultipliedAlpha());
  // The size is still known after the pixels are gone, so code that needs dimensions alone can
  // drop them.
  EXPECT_EQ(plain->GetSize(), glm::ivec2(2, 2));
  EXPECT_TRUE(plain->pixels().empty());
  auto kept = platform::Texture::create();
  kept->PushMetadata(platform::TextureFileDescriptor{"docs:half.png", {}});
  ASSERT_TRUE(kept->CreateResource());
  EXPECT_EQ(kept->pixel({0, 0}), glm::u8vec4(200, 100, 50, 128));
  EXPECT_NEAR(kept->Sample({1.3f, 0.5f}).r, 200 / 255.0f, 1e-6);  // clamp to edge by default
}

TEST(Texture, TexturesOfOnePictureShareItsDecodeWhileAnyKeepsIt) {
  testsupport::ResourceWorld w;
  w.writePng("docs:p.png", 2, 2, {200, 100, 50, 128});
  w.writePng("docs:same.png", 2, 2, {200, 100, 50, 128});
  // One store serves all textures of this engine, so the counts below add up over the whole test.
  auto& pictures = w.engine().get<platform::TexturePictures>();
  auto load = [](const std::string& path, platform::TextureSettings settings = {}, bool premultiplied = false) {
    auto t = platform::Texture::create();
    t->PushMetadata(platform::TextureFileDescriptor{path, settings, premultiplied});
    EXPECT_TRUE(t->CreateResource()) << path;
    return t;
  };
  platform::TextureSettings dropped;
  dropped.keepPixels = false;
  platform::TextureSettings writable;
  writable.usage = platform::TextureUsage::Writable;

  auto a = load("docs:p.png");
  auto b = load("docs:x/../p.png");
  auto twin = load("docs:same.png");
  EXPECT_EQ(pictures.decodes(), 1) << "one path spelt twice, and a file of the same bytes";
  // Compares addresses, not contents: equal pixels in two buffers would pass a comparison by value
  // without being shared.
  EXPECT_EQ(&a->pixels(), &b->pixels());
  EXPECT_EQ(&a->pixels(), &twin->pixels());
  EXPECT_EQ(b->sourceFile(), "docs:x/../p.png") << "each texture keeps its own name";

  auto pre = load("docs:p.png", {}, true);
  EXPECT_EQ(pictures.decodes(), 2) << "premultiplied alpha is another picture";
  EXPECT_EQ(pre->pixel({0, 0}), glm::u8vec4(100, 50, 25, 128));
  // The premultiplied load must not have altered the straight pixels that the earlier textures
  // share.
  EXPECT_EQ(a->pixel({0, 0}), glm::u8vec4(200, 100, 50, 128));

  auto sized = load("docs:p.png", dropped);
  EXPECT_EQ(pictures.decodes(), 2) << "a held picture gives its size without a decode";
  EXPECT_EQ(sized->GetSize(), glm::ivec2(2, 2));
  EXPECT_TRUE(sized->pixels().empty());

  // A writable texture of the picture changes only its own pixels.
  auto canvas = load("docs:p.png", writable);
  // No pixel is set in this stream, so it replaces the canvas with zeros, alpha included.
  platform::TextureStream black(glm::ivec2(2, 2));
  ASSERT_TRUE(canvas->ChangeTextureBuffer(black));
  EXPECT_EQ(canvas->pixel({0, 0}), glm::u8vec4(0, 0, 0, 0));
  EXPECT_EQ(a->pixel({0, 0}), glm::u8vec4(200, 100, 50, 128));

  // The file rewritten is a new picture; textures made before keep the old one.
  w.writePng("docs:p.png", 3, 1, {1, 2, 3, 255});
  auto after = load("docs:p.png");
  // One more than before, for the rewritten file; loading the writable canvas from the held
  // picture added none.
  EXPECT_EQ(pictures.decodes(), 3);
  EXPECT_EQ(after->GetSize(), glm::ivec2(3, 1));
  EXPECT_EQ(after->pixel({2, 0}), glm::u8vec4(1, 2, 3, 255));
  EXPECT_EQ(a->GetSize(), glm::ivec2(2, 2));
  EXPECT_EQ(a->pixel({1, 1}), glm::u8vec4(200, 100, 50, 128));

  // Once no texture keeps a picture, and the budget keeps none either, it is decoded again.
  pictures.setBudget(0);
  a.reset();
  b.reset();
  twin.reset();
  auto again = load("docs:same.png");
  EXPECT_EQ(pictures.decodes(), 4);
  EXPECT_EQ(again->pixel({0, 1}), glm::u8vec4(200, 100, 50, 128));

  // A folder named as a picture is refused before a byte is held (its seek end is no size).
  std::filesystem::create_directories(w.base() / "docs" / "folder.png");
  auto folder = platform::Texture::create();
  folder->PushMetadata(platform::TextureFileDescriptor{"docs:folder.png", {}});
  EXPECT_FALSE(folder->CreateResource());
  EXPECT_EQ(pictures.decodes(), 4) << "nothing to decode";

  // A picture that fails to decode fails again without a decode, until its bytes change.
  w.writePng("docs:broken.png", 64, 64, {5, 6, 7, 255});
  const auto file = w.base() / "docs" / "broken.png";
  std::string bytes;
  {
    // The stream lives in its own block so that the file is closed before it is opened again for
    // truncation.
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const std::size_t idat = bytes.find("IDAT");
  ASSERT_NE(idat, std::string::npos);
  // The chunk type takes four bytes and the zlib header two, so offset 6 is the first byte of
  // compressed data. XOR with a nonzero value is certain to change it.
  bytes[idat + 6] = static_cast<char>(bytes[idat + 6] ^ 0x55);  // inside the compressed rows: the check fails
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the loads below read it.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
  for (const char* path : {"docs:broken.png", "docs:./broken.png", "docs:broken.png"}) {
    auto t = platform::Texture::create();
    t->PushMetadata(platform::TextureFileDescriptor{path, {}});
    EXPECT_FALSE(t->CreateResource()) << path;
    EXPECT_EQ(t->GetSize(), glm::ivec2(0, 0)) << path;
  }
  // Three failed loads, two of them by the same spelling, add a single decode to the previous 4.
  EXPECT_EQ(pictures.decodes(), 5);
  w.writePng("docs:broken.png", 4, 4, {5, 6, 7, 255});
  EXPECT_EQ(load("docs:broken.png")->GetSize(), glm::ivec2(4, 4));
  // The remembered failure belongs to the old bytes, so the repaired file is decoded once more
  // under the same path.
  EXPECT_EQ(pictures.decodes(), 6);
}

TEST(Texture, OverAHostTextureIdAtTheGivenSize) {
  // A plain World is enough, because a host texture is given by id and size and no file is read.
  testsupport::World w;
  auto t = platform::Texture::create();
  t->PushMetadata(platform::TextureHostDescriptor{17, {720, 1280}, {}});
  ASSERT_TRUE(t->CreateResource());
  EXPECT_EQ(t->hostTexture(), 17);
  EXPECT_EQ(t->GetSize(), glm::ivec2(720, 1280));
  EXPECT_FALSE(t->sourceFile());
  // Both axes must be positive; one row breaks the width, the other the height. A refused texture
  // reports no host id either.
  for (glm::ivec2 size : {glm::ivec2(0, 1280), glm::ivec2(720, -1)}) {
    auto bad = platform::Texture::create();
    bad->PushMetadata(platform::TextureHostDescriptor{17, size, {}});
    EXPECT_FALSE(bad->CreateResource());
    EXPECT_FALSE(bad->hostTexture());
  }
}

TEST(RenderTarget, OverAHostFrameBufferWithAHostColourTexture) {
  const glm::vec4 cyan(0.0f, 1.0f, 1.0f, 1.0f);
  platform::RenderTarget target(platform::RenderTargetKind::Target2D, platform::HostFrameBufferId{5}, cyan, {720, 1280});
  EXPECT_EQ(target.hostFrameBuffer(), 5);
  EXPECT_EQ(target.clearColor(), cyan);
  // The viewport was not passed in: it covers the whole given size, starting at the origin.
  EXPECT_EQ(target.viewport(), glm::vec4(0, 0, 720, 1280));
  EXPECT_FALSE(target.CreateResource());  // no colour attachment yet
  auto colour = std::make_shared<platform::RenderTargetTexture>(platform::HostTextureId{9}, glm::ivec2(720, 1280));
  target.SetAttachment(platform::RenderTargetAttachment::Color0, colour);
  // The earlier failure is not final; the same target can be created once its colour attachment is
  // set.
  EXPECT_TRUE(target.CreateResource());
  EXPECT_EQ(target.GetAttachment(platform::RenderTargetAttachment::Color0)->hostTexture(), 9);
  // The engine's own targets are over no host buffer.
  platform::RenderTarget own(platform::RenderTargetKind::Target2D, "a", cyan, {0, 0, 4, 4}, {4, 4});
  EXPECT_FALSE(own.hostFrameBuffer());
  EXPECT_FALSE(platform::RenderTargetTexture("a", {4, 4}).hostTexture());
}

TEST(MaterialSystem, SameNameSameSlotBesideTheBuiltIns) {
  platform::MaterialSystem m;
  const auto a = m.RegisterParameterSlot("POINT_COLOR");
  EXPECT_EQ(m.RegisterParameterSlot("POINT_COLOR"), a);
  EXPECT_NE(m.RegisterParameterSlot("UNIFORM_COEF"), a);
  EXPECT_EQ(m.findParameterSlot("POINT_COLOR"), a);
  EXPECT_EQ(m.findParameterSlot("TEXTURE_DIFFUSE"), platform::slots::TEXTURE_DIFFUSE);
  // Registering a built-in name gives back the constant instead of a new slot, so code using
  // either one reaches the same parameter.
  EXPECT_EQ(m.RegisterParameterSlot("TEXTURE_DIFFUSE"), platform::slots::TEXTURE_DIFFUSE);
  EXPECT_FALSE(m.findParameterSlot("NOT_REGISTERED"));
  const auto r = m.RegisterVertexAttributeSlot("ATTRIBUTE_RADIUS");
  EXPECT_EQ(m.RegisterVertexAttributeSlot("ATTRIBUTE_RADIUS"), r);
  EXPECT_NE(r, platform::slots::ATTRIBUTE_POSITION);
  // Counts the calls, not the slots: two registrations of one name, one slot.
  EXPECT_EQ(m.registrations("ATTRIBUTE_RADIUS"), 2);
}

// Texture slots are consecutive from the diffuse slot: a slot can be given as an offset above it.
TEST(MaterialSystem, BuiltInTextureSlotsFollowTheDiffuseSlotInOrder) {
  platform::MaterialSystem m;
  // The order is what is being tested: the index in this list is the offset from the diffuse slot,
  // so TEXTURE_USER0 must be at diffuse + 4.
  const char* names[] = {"TEXTURE_DIFFUSE", "TEXTURE_OPACITY", "TEXTURE_BUMP",  "TEXTURE_SPECULAR",  "TEXTURE_USER0",
                         "TEXTURE_USER1",   "TEXTURE_USER2",   "TEXTURE_USER3", "TEXTURE_GLOSSINESS"};
  // Stops the test if list and slot count disagree, since the loop below would otherwise read past
  // the array or skip names.
  ASSERT_EQ(std::size(names), static_cast<std::size_t>(platform::slots::TEXTURE_SLOT_COUNT));
  for (int i = 0; i < platform::slots::TEXTURE_SLOT_COUNT; ++i)
    EXPECT_EQ(m.findParameterSlot(names[i]), platform::slots::TEXTURE_DIFFUSE + i) << names[i];
}

}  // namespace
