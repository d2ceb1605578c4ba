/*
 * Checks how numbers are laid out from digit sprites, and how their glyph renderers move between
 * fonts and the manager's shared pool. The sprite manager and then the font manager are set up
 * before the first font is added. Glyphs are counted under the node of whoever holds them at the
 * time, a font or the manager.
 */
#include "game/ui/SpriteAtlasFont.h"

#include "engine/render/SpriteRenderer.h"
#include "game/framework/assets/SpriteManager.h"
#include "game/ui/SpriteAtlasFontManager.h"
#include "support/GameTest.h"

namespace Lumaris {
namespace {

/// Every shipped digit is 56 by 80.
class SpriteAtlasFontTest : public GameTest {
 protected:
  void SetUp() override {
    Open();
    SpriteManager::Instance()->Init();
    Await(SpriteAtlasFontManager::Instance()->Initialize());
    font = AddFont();
  }

  static Ref<SpriteAtlasFont> AddFont() {
    return Node::Create("number")->AddComponent<SpriteAtlasFont>();
  }
  static auto GlyphsOf(Ref<Component> owner) {
    return owner->GetNode()->GetComponentsInChildren<SpriteRenderer>(true);
  }
  Rect Bounds(int glyph) const { return GlyphsOf(font).at(glyph)->Bounds(); }

  Ref<SpriteAtlasFont> font;
};

TEST_F(SpriteAtlasFontTest, CentresANumberAndOnlyEverShrinksIt) {
  const struct {
    int fontSize, widest;
    float width;
  } cases[] = {{80, 0, 224}, {200, 0, 224}, {20, 0, 56}, {80, 112, 112}, {20, 112, 56}};
  // Four digits of 56 make 224 at size 80. Size 200 does not enlarge them, and size 20 draws them
  // at a quarter, 56. A best fit of 112 halves the full width, but leaves 56 alone because it
  // already fits.
  for (const auto& [fontSize, widest, width] : cases) {
    font->SetFontSize(fontSize);
    font->SetBestFit(widest > 0);
    font->SetBestFitMaxSize(widest);
    font->SetText("1234");
    EXPECT_FLOAT_EQ(Bounds(0).x, -width / 2);
    EXPECT_FLOAT_EQ(Bounds(3).x + Bounds(3).width, width / 2);
  }
}

TEST_F(SpriteAtlasFontTest, DrawsEveryDigitOfEverySet) {
  for (const std::string prefix : {"NotoSans", "NotoSansGp", "NotoSansCri"}) {
    font->SetSpriteAtlasPrefix(prefix);
    EXPECT_EQ(font->FontSize(), 80);
    font->SetText("0123456789");
    for (int digit = 0; const auto& glyph : GlyphsOf(font)) {
      EXPECT_EQ(glyph->GetSprite().Name(), Format("{0}_{1}", prefix, digit++));
    }
  }
  font->SetSpriteAtlasPrefix("Unknown");
  EXPECT_EQ(font->FontSize(), 85);
}

TEST_F(SpriteAtlasFontTest, SharesGlyphsThroughThePool) {
  const Ref<SpriteAtlasFontManager> manager = SpriteAtlasFontManager::Instance();
  font->SetText("12345");
  font->SetText("7");
  // Five glyphs were drawn and one is still in use, so four lie in the pool. The two for "88" come
  // out of those four.
  EXPECT_EQ(GlyphsOf(manager).size(), 4u);
  AddFont()->SetText("88");
  EXPECT_EQ(GlyphsOf(manager).size(), 2u);

  manager->ReleasePool();
  EXPECT_TRUE(GlyphsOf(manager).empty());
  EXPECT_EQ(GlyphsOf(font).size(), 1u);
  // The word NULL counts as no text, so the last glyph goes too.
  font->SetText("NULL");
  EXPECT_EQ(font->Text(), "");
  EXPECT_TRUE(GlyphsOf(font).empty());
}

TEST_F(SpriteAtlasFontTest, AFadeDoesNotFollowAGlyphIntoItsNextNumber) {
  font->SetText("5");
  const Ref<SpriteRenderer> glyph = GlyphsOf(font).at(0);
  font->Fade(0, 0.3f);
  Do("wait 0.1");
  EXPECT_LT(glyph->Alpha(), 1);
  // Clearing in mid-fade hands the glyph back while its fade still has time to run.
  font->Clear();

  const Ref<SpriteAtlasFont> next = AddFont();
  next->SetText("9");
  Do("wait 0.5");
  // Unless the same glyph is reused, the alpha check below would prove nothing. The wait has
  // outlasted the 0.3-second fade.
  ASSERT_EQ(GlyphsOf(next).at(0), glyph);
  EXPECT_EQ(glyph->Alpha(), 1);
}

}  // namespace
}  // namespace Lumaris
