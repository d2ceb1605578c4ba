/*
 * Checks what the engine paints: the order of quads, the cameras' mapping, the pixels of each kind
 * of renderer, and how art is rasterised and packed into texture pages. `Show` replaces the scene
 * with one built from a template. After that a test either reads the quads' colours in painting
 * order with `PaintedColors`, or calls `Capture` and looks up single pixels by world position with
 * `PixelAt`. `PixelAt` reads the last captured picture, so a change to the scene needs a new
 * `Capture`.
 */
#include <gmock/gmock.h>

#include "engine/assets/Template.h"
#include "engine/host/Bitmap.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextureAtlas.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/WorldText.h"
#include "support/EngineTest.h"

namespace Velmora {
namespace {

using testing::ElementsAre;

// The bytes are alpha, blue, green, red from the highest down, so red sits in the lowest byte.
constexpr uint32_t Red = 0xff0000ff, Green = 0xff00ff00, Blue = 0xffff0000, Black = 0xff000000;
constexpr uint32_t White = 0xffffffff, Yellow = 0xff00ffff;

/// Red on the left and green on the right, in a blue border.
constexpr const char* Framed = R"(<svg width="40" height="40" data-border="10 10 10 10">
  <rect width="40" height="40" fill="#00f"/>
  <rect x="10" y="10" width="10" height="20" fill="#f00"/>
  <rect x="20" y="10" width="10" height="20" fill="#0f0"/>
</svg>)";

class RenderTest : public Testing::EngineTest {
 protected:
  /// Under a camera that shows one unit as one pixel, with the origin at the bottom left.
  void Show(const std::string& xml) {
    // The old scene has to go first, or its renderers would be painted along with the new ones.
    if (root) root->Destroy();
    const std::string camera = R"(<Camera id="camera" at="360 640" clearColor="#000"/>)";
    root = Template::Parse("<Node>" + camera + xml + "</Node>", "scene").Instantiate();
  }

  template <typename T>
  Ref<T> Get(std::string_view id) {
    return root->FindDescendant(id)->GetComponent<T>();
  }

  std::vector<uint32_t> PaintedColors() {
    Step();
    std::vector<uint32_t> colors;
    const DrawList& list = engine.LastDrawList();
    // A quad has four vertices, and the first one's colour stands for it. The first entry is the
    // black clear of the camera.
    for (int i = 0; i < list.QuadCount(); ++i) colors.push_back(list.Vertices()[i * 4].color);
    return colors;
  }

  void Capture() {
    Step(2);
    picture = host.Capture(engine.LastDrawList());
    ASSERT_FALSE(picture.IsEmpty());
  }

  uint32_t PixelAt(Vec2 world) {
    // Goes from the world through the camera to the screen, and from there to the window, whose
    // size the picture has. The conversion to integers cuts off fractions.
    const glm::ivec2 at(host.ScreenToWindow(Get<Camera>("camera")->WorldToScreen(world)));
    return picture.At(at.x, at.y);
  }

  Ref<Node> root;
  Bitmap picture;
};

// The rules apply from the strongest down. Yellow has the lowest order but belongs to the later
// camera, white's sorting layer beats its order of -5, and blue's order beats its distant z. Green
// is nearer than red and so covers it. The sprite out of view and the one without a picture add no
// quad.
TEST_F(RenderTest, PaintsByCameraLayerOrderDepthAndAge) {
  Show(R"(<Camera depth="1" sees="Top"/>
    <Sprite solid="true" size="9" color="#ff0" layer="Top" order="-9"/>
    <Sprite solid="true" size="9" color="#fff" sortingLayer="UI" order="-5"/>
    <Sprite solid="true" size="9" color="#00f" order="1" z="9"/>
    <Sprite solid="true" size="9" color="#0f0" id="near" z="-1"/>
    <Sprite solid="true" size="9" color="#f00" id="far"/>
    <Sprite solid="true" size="9" at="10000 0"/>
    <Sprite size="9"/>)");
  // Keeps the main camera from showing the Top layer, which would paint yellow twice.
  Get<Camera>("camera")->CullingMask = 1;
  EXPECT_THAT(PaintedColors(), ElementsAre(Black, Red, Green, Blue, White, Yellow));
  // Solid sprites do not break up the batch, although they come from different layers and cameras.
  EXPECT_EQ(engine.LastDrawList().Batches().size(), 1u);

  // At equal depth the older one is painted first, and green stands before red in the template.
  root->Find("near")->SetLocalZ(0);
  EXPECT_THAT(PaintedColors(), ElementsAre(Black, Green, Red, Blue, White, Yellow));
  root->Find("near")->SetActive(false);
  root->Find("far")->Destroy();
  root->Find("near")->SetActive(true);
  EXPECT_THAT(PaintedColors(), ElementsAre(Black, Green, Blue, White, Yellow));
}

/// Counts the frames that draw it.
class CountedRenderer final : public Renderer {
 public:
  // Adds no quads, so it does not disturb the colours the test reads.
  void Draw(DrawList&, float) override { ++draws; }
  int draws = 0;
};

// Headless, a frame is drawn only when its list is asked for, or a few times a second so that the
// draw code still runs on every scene; with a listener on the host, every frame is drawn.
TEST_F(RenderTest, AHeadlessFrameIsDrawnWhenItsListIsAskedForAndSixTimesASecond) {
  Show(R"(<Sprite solid="true" size="9" color="#f00" id="box"/>)");
  const Ref<CountedRenderer> counted = root->AddComponent<CountedRenderer>();
  Step(HeadlessHost::FramesPerSecond);
  EXPECT_EQ(counted->draws, 6);

  // A frame not drawn shows, when asked, the scene as it left it, and is drawn once for that.
  EXPECT_THAT(PaintedColors(), ElementsAre(Black, Red));
  root->Find("box")->GetComponent<SpriteRenderer>()->SetColor({0, 1, 0, 1});
  EXPECT_THAT(PaintedColors(), ElementsAre(Black, Green));
  engine.LastDrawList();
  // The 6 draws of the first second, and one for each of the two `PaintedColors` calls. The
  // repeated `LastDrawList` finds the frame already drawn and adds none.
  EXPECT_EQ(counted->draws, 8);

  int presented = 0;
  host.OnPresent = [&](const DrawList&) { ++presented; };
  Step(5);
  // The listener refers to a local variable, so it must be taken off before the test ends.
  host.OnPresent = nullptr;
  EXPECT_EQ(presented, 5);
  EXPECT_EQ(counted->draws, 13);
}

// Inside the canvas the particles are painted by their place between the two images, and their z
// of 5 plays no part. The sprite with an order of its own leaves that sequence and comes last.
TEST_F(RenderTest, RenderersBelowACanvasLieAmongItsWidgetsUnlessSortedThemselves) {
  Show(R"(<Canvas camera="camera">
      <Sprite solid="true" size="9" color="#ff0" order="1"/>
      <Image size="9" color="#f00"/>
      <ParticleSystem id="sparks" burst="1" startColor="#0f0" z="5"/>
      <Image size="9" color="#00f"/>
    </Canvas>)");
  EXPECT_THAT(PaintedColors(), ElementsAre(Black, Red, Green, Blue, Yellow));
  // Once out of the canvas, the particles are no longer placed among the widgets and are painted
  // before them.
  root->FindDescendant("sparks")->SetParent(root);
  EXPECT_THAT(PaintedColors(), ElementsAre(Black, Green, Red, Blue, Yellow));
}

// Renderers and widgets share one colour: what the template gives, and what tweens move.
TEST_F(RenderTest, SpritesAndImagesTakeTheirColourFromTheTemplateAndFromProperties) {
  Show(R"(<Sprite id="sprite" solid="true" size="9" color="#f00" alpha="0.5"/>
    <Canvas camera="camera"><Image id="image" size="9" color="#f00" alpha="0.5"/></Canvas>)");
  for (const char* id : {"sprite", "image"}) {
    const Ref<Node> node = root->FindDescendant(id);
    // Alpha is a property of its own, held in `x`, and also the fourth part of the colour. The
    // fallback of -1 makes a missing property fail the comparison.
    EXPECT_EQ(node->GetProperty(EProperty::Alpha).value_or(PropertyValue(-1)).x, 0.5f) << id;
    EXPECT_EQ(node->GetProperty(EProperty::Color), PropertyValue(1, 0, 0, 0.5f)) << id;
    node->SetProperty(EProperty::Color, {0, 1, 0, 0.25f});
    // Alpha is set after the colour and replaces its 0.25, so both end as opaque green.
    node->SetProperty(EProperty::Alpha, {1, 0, 0, 0});
  }
  EXPECT_THAT(PaintedColors(), ElementsAre(Black, Green, Green));
}

TEST_F(RenderTest, ACameraMapsItsViewportToTheWorld) {
  host.Resize(1080, 2400);
  Show(R"(<Camera id="half" at="100 50" orthographicSize="300" viewport="0 0.5 1 0.5"/>)");
  const Ref<Camera> camera = Get<Camera>("half");
  // The orthographic size is half the height, so the view is 600 high. The viewport is the upper
  // half of the window, 1080 by 1200, which makes it 600 * 0.9 = 540 wide.
  EXPECT_EQ(camera->ViewSize(), Vec2(540, 600));
  EXPECT_EQ(camera->WorldToScreen({100, 50}), Vec2(540, 1800));
  // Screen point (0, 1200) is the viewport's lower left corner, half a view from the camera: 100 -
  // 270 = -170 and 50 - 300 = -250.
  EXPECT_EQ(camera->ScreenToWorld({0, 1200}), Vec2(-170, -250));
}

TEST_F(RenderTest, PaintsEveryKindOfQuadInAWideWindow) {
  host.Resize(1400, 960);
  // The sliced sprite keeps its 10 unit border and stretches the middle. The tiled one starts a
  // quarter of the picture in, at 10 of 40, so x = 55 shows picture column 65 - 40 = 25, which is
  // green. A fill of 0.25 from the right leaves 150 to 200 of the 200 units.
  Show(R"(<Sprite id="sliced" at="0 1000" pivot="0" size="400 100" drawMode="sliced"/>
    <Sprite id="tiled" at="0 900" pivot="0" size="100 40" drawMode="tiled" textureOffset="0.25 0"/>
    <Sprite id="flipped" at="300 900" flipX="true"/>
    <Sprite at="0 700" pivot="0" size="200 50" solid="true" fill="0.25" fillOrigin="right"/>
    <Sprite at="400 700" size="100" solid="true" fill="0.375" fillOrigin="top" radialFill="true"/>
    <Sprite at="100 500" size="100" solid="true" color="#f00"/>
    <Sprite at="100 500" size="50" solid="true" color="#0f0" blend="additive"/>
    <SpriteMask at="300 300" size="600 20"/>
    <Sprite at="100 300" size="100" solid="true" rotation="30" maskInteraction="visibleOutsideMask"/>
    <Sprite at="300 300" size="100" solid="true"/>
    <LineRenderer points="0 100; 100 100; 100 200" width="20" color="#00f"/>
    <WorldText at="500 100" text="■" font="100" color="#f00" outline="10" outlineColor="#0f0"/>)");
  const Sprite framed = Sprite::FromSvg("framed", Framed);
  for (const char* id : {"sliced", "tiled", "flipped"}) Get<SpriteRenderer>(id)->SetSprite(framed);
  Capture();

  // The radial fill runs clockwise from the top over 0.375 * 360 = 135 degrees. Point (445, 685)
  // lies at about 108 degrees and is painted; (415, 655) lies at about 162 and is not. The mask
  // cuts y 290 to 310 out of the turned sprite, but the sprite at (300, 300) has no mask setting
  // and stays whole. Point (105, 95) checks that the line's outer corner is filled.
  const std::pair<Vec2, uint32_t> expected[] = {
      {{6, 1050}, Blue},   {{40, 1050}, Red},   {{360, 1050}, Green}, {{200, 1094}, Blue},
      {{5, 920}, Red},     {{55, 920}, Green},  {{85, 920}, Red},     {{105, 920}, Black},
      {{295, 900}, Green}, {{145, 720}, Black}, {{155, 720}, White},  {{445, 745}, White},
      {{445, 685}, White}, {{415, 655}, Black}, {{390, 740}, Black},  {{100, 500}, Yellow},
      {{100, 300}, Black}, {{100, 315}, White}, {{100, 285}, White},  {{300, 300}, White},
      {{105, 95}, Blue},   {{50, 115}, Black},  {{500, 100}, Red},    {{545, 100}, Green},
  };
  for (const auto& [point, color] : expected) {
    EXPECT_EQ(PixelAt(point), color) << point.x << " " << point.y;
  }
}

TEST_F(RenderTest, ALineFarLongerThanTheScreenPaintsOnlyTheLettersThatCanShow) {
  Show(R"(<WorldText id="line" at="360 100" font="20" color="#f00" outline="3" outlineColor="#0f0"
      shadow="4 -4" shadowColor="#00f"/>)");
  std::string line;
  for (int letter = 0; letter < 3000; ++letter) line += "■";
  Get<WorldText>("line")->SetText(line);
  Capture();
  // Three coats of the few dozen letters across the screen, where every letter would be 9000.
  EXPECT_LT(engine.LastDrawList().QuadCount(), 400);

  // Those at both edges still show.
  for (const float x : {1.f, 719.f}) {
    // A column may cross the letter, its outline or its shadow, so whatever is not black counts as
    // ink.
    int inked = 0;
    for (float y = 80; y <= 120; ++y) inked += PixelAt({x, y}) != Black;
    EXPECT_GT(inked, 5) << x;
  }
}

TEST_F(RenderTest, APlainBoxOverTheWholeScreenAlsoCoversTheMarginsOfAWideWindow) {
  host.Resize(1400, 960);
  const auto margins = [&] {
    Capture();
    // The screen is 960 * 3 / 4 = 720 wide, which leaves 340 on either side; both samples lie well
    // inside those margins.
    return std::pair{picture.At(5, 480), picture.At(1395, 480)};
  };
  Show("");
  // Measured with an empty scene, as the reference for the comparisons below.
  const auto bare = margins();
  EXPECT_NE(bare.first, Black) << "the camera's clear is the game's backdrop alone";
  // The first box is upright but too low to cover the screen; the second would cover it but is
  // turned.
  Show(R"(<Sprite size="720 480" solid="true" color="#f00"/>
    <Sprite size="4000" solid="true" color="#f00" rotation="30"/>)");
  EXPECT_EQ(margins(), bare) << "only what covers the screen, upright, reaches past it";
  Show(R"(<Sprite at="360 640" size="4000" solid="true" color="#f00"/>)");
  EXPECT_EQ(margins(), std::pair(Red, Red));
  Show(R"(<Sprite at="360 640" size="4000" solid="true" color="#f00"/>
    <Sprite id="backdrop" at="360 640" size="4000" drawMode="simple"/>)");
  Get<SpriteRenderer>("backdrop")->SetSprite(Sprite::FromSvg("framed", Framed));
  EXPECT_EQ(margins(), bare) << "a picture over the whole screen hides the wash below it";
}

TEST_F(RenderTest, ArtIsRasterisedForTheSizeItIsSeenAt) {
  Show(R"(<Sprite id="large" at="200 200" scale="4"/><Sprite id="shaded" at="500 500"/>)");
  Get<SpriteRenderer>("large")->SetSprite(Sprite::FromSvg("framed", Framed));
  Get<SpriteRenderer>("shaded")->SetSprite(Sprite::FromSvg("shaded", R"svg(
    <svg viewBox="-50 -50 100 100">
      <linearGradient id="g" x2="0" y2="1">
        <stop offset="0" stop-color="#f00"/><stop offset="1" stop-color="#000"/>
      </linearGradient>
      <rect x="-50" y="-50" width="100" height="100" fill="url(#g)"/>
    </svg>)svg"));
  for (const int scale : {1, 2}) {
    host.Resize(720 * scale, 1280 * scale);
    Capture();
    // The red and green halves meet at x = 200. If the 40 pixel art were merely stretched four
    // times, the edge would be blurred across both of these points.
    EXPECT_EQ(PixelAt({199.6f, 200}), Red);
    EXPECT_EQ(PixelAt({200.1f, 200}), Green);
    // The shaded sprite's top is at y = 550, so y = 525 is a quarter of the way down from red to
    // black: 255 * 0.75 = 191.
    EXPECT_NEAR(PixelAt({500, 525}) & 0xff, 191, 4);
  }
}

TEST_F(RenderTest, AFullAtlasPageTakesShortArtBesideItsTallRowsBeforeAnotherPage) {
  TextureAtlas& atlas = TextureAtlas::Instance();
  // A scale that it has not settled on starts it afresh.
  for (const float scale : {3.f, 3.f}) atlas.BeginFrame(ReferenceScreen * scale);
  const auto add = [&](glm::ivec2 size) { return atlas.Add(size, 0, [] { return Bitmap(); }); };
  constexpr int RowHeight = 504;
  // This sliver opens the first row and shows how large a page is, so the test does not depend on
  // a fixed page size.
  Texture* page = add({1, RowHeight}).texture;
  const int pageSize = page->size.y;
  const int rowCount = pageSize / RowHeight;
  // Rows of two halves that fill the page but for less than a short row, the last half full.
  for (int i = 0; i < 2 * rowCount - 1; ++i) {
    ASSERT_EQ(add({i == 0 ? pageSize / 2 - 1 : pageSize / 2, RowHeight}).texture, page);
  }

  // Just too high for the strip below the last row. On a page of 2048, say, 4 rows take 2016 and
  // leave 32, and the short height is 40. The free half of the last row is then the one place
  // left.
  const int shortHeight = pageSize % RowHeight + 8;
  const AtlasRegion beside = add({40, shortHeight});
  EXPECT_EQ(beside.texture, page);
  EXPECT_EQ(beside.uvTopLeft, Vec2(0.5f, (rowCount - 1) * RowHeight / float(pageSize)));
  EXPECT_EQ(atlas.Textures().size(), 1u);
  // The free half has already given up 40 pixels, so a piece of half a page no longer fits there
  // and goes to another page.
  EXPECT_NE(add({pageSize / 2, shortHeight}).texture, page);
  // The atlas is shared with the other tests, so it is started afresh at the usual scale.
  for (const float scale : {1.f, 1.f}) atlas.BeginFrame(ReferenceScreen * scale);
}

TEST_F(RenderTest, BadPicturesGiveNoSprite) {
  EXPECT_FALSE(Sprite::Find("Nowhere/nothing"));
  EXPECT_FALSE(Sprite::FromPng("download", "<html>Not found</html>"));
  // An unfinished tag, a picture without a size, and a border with one number instead of four.
  for (const char* svg : {"<svg", "<svg/>", R"(<svg width="9" height="9" data-border="1"/>)"}) {
    EXPECT_FALSE(Sprite::FromSvg("bad", svg)) << svg;
  }
  // A failed lookup in code gives an empty sprite, but a template that names a missing picture is
  // an error.
  EXPECT_THROW(Show(R"(<Sprite sprite="Nowhere/nothing"/>)"), TemplateError);
}

TEST(Bitmap, APngKeepsTheTransparencyOfItsPaletteOrColourKey) {
  // Red and green, two pixels wide, green marked clear: by the palette, and by a colour key.
  using namespace std::string_view_literals;
  // The data contains zero bytes, so it needs the `sv` suffix: a plain C string would end at the
  // first of them.
  constexpr std::string_view Paletted =
      "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x02\0\0\0\x01\x08\x03\0\0\0\xc3\xfc\x8f\xb8"
      "\0\0\0\x06PLTE\xff\0\0\0\xff\0\xd2\x87\xef\x71\0\0\0\x02tRNS\xff\0\xe5\xb7\x30\x4a"
      "\0\0\0\x0bIDAT\x78\x9c\x63\x60\x60\x04\0\0\x04\0\x02\xbf\x7a\x3f\x4a"
      "\0\0\0\0IEND\xae\x42\x60\x82"sv;
  constexpr std::string_view Keyed =
      "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x02\0\0\0\x01\x08\x02\0\0\0\x7b\x40\xe8\xdd"
      "\0\0\0\x06tRNS\0\0\0\xff\0\0\xd0\x3e\x33\x7c"
      "\0\0\0\x0fIDAT\x78\x9c\x63\xf8\xcf\xc0\xc0\xf0\x9f\x01\0\x07\xff\x01\xff\x01\x7f\x89\xa7"
      "\0\0\0\0IEND\xae\x42\x60\x82"sv;
  for (const std::string_view png : {Paletted, Keyed}) {
    const Bitmap bitmap = Bitmap::FromPng(png);
    ASSERT_EQ(bitmap.Width(), 2);
    EXPECT_EQ(bitmap.At(0, 0), Red);
    // Only the alpha byte is checked, because the colour of a clear pixel does not show.
    EXPECT_EQ(bitmap.At(1, 0) >> 24, 0u);
  }
}

TEST_F(RenderTest, ATrailFadesAndDoesNotSpanAReturnFromThePool) {
  Show(R"(<TrailRenderer id="trail" lifetime="0.09"/>)");
  const Ref<TrailRenderer> trail = Get<TrailRenderer>("trail");
  for (int frame = 0; frame < 30; ++frame) {
    trail->GetNode()->SetLocalXY({frame * 10, 100});
    Step();
  }
  // At 60 frames a second 0.09 s is 5.4 frames, so the points that are 0 to 5 frames old remain:
  // six.
  EXPECT_EQ(trail->PositionCount(), 6);
  trail->SetActive(false);
  trail->GetNode()->SetLocalXY({600, 600});
  trail->SetActive(true);
  // Had the old points survived the switch, a streak would run from (290, 100) to (600, 600).
  EXPECT_THAT(PaintedColors(), ElementsAre(Black));
}

}  // namespace
}  // namespace Velmora
