/*
 * Checks how text is wrapped, shrunk, cut, styled and measured. Box widths are mostly taken from
 * TextLayout::Measure on a sample string, so the cases do not depend on the exact widths of the
 * font's glyphs. Results are read back as lines joined by newlines, and as font size, bounds or
 * caret position.
 */
#include "engine/render/TextLayout.h"

#include <gtest/gtest.h>

namespace Velmora {
namespace {

TEST(TextLayout, WrapsEachScriptByItsOwnRules) {
  const TextStyle style{.size = 20, .wrap = true};
  const struct {
    const char *text, *fitting, *lines;
  } cases[] = {
      {"Jumps between enemies", "Jumps between en", "Jumps between\nenemies"},
      {"Critical-damage", "Critical-dam", "Critical-\ndamage"},
      {"가까운 적에게 번개가", "가까운 적에게 번", "가까운 적에게\n번개가"},
      {"近くの敵に雷", "近くの敵", "近くの敵\nに雷"},
      {"連鎖する。次", "連鎖する", "連鎖す\nる。次"},
      {"次の敵「雷」", "次の敵「", "次の敵\n「雷」"},
      {"0000000", "0000", "0000\n000"},
      {"one\n\ntwo", "one two", "one\n\ntwo"},
  };
  for (const auto& [text, fitting, lines] : cases) {
    TextLayout layout;
    // The box is exactly as wide as `fitting`, which often ends where no break is allowed. For
    // "連鎖する。次" four characters fit, but a full stop may not open a line, so "る" moves down with
    // it. An opening bracket may not end a line, Korean breaks at spaces, and a run without a
    // break point is split where it must be.
    layout.Set(text, style, {TextLayout::Measure(fitting, style).x, 0});
    EXPECT_EQ(layout.Lines(), lines);
  }
}

TEST(TextLayout, ShrinksNoFurtherThanItMustOrMay) {
  const TextStyle style{.size = 40, .minSize = 16, .wrap = true};
  const Vec2 natural = TextLayout::Measure("Unbreakable", style);
  TextLayout layout;
  layout.Set("Unbreakable", style, {natural.x, 40});
  EXPECT_EQ(layout.FontSize(), 40);

  layout.Set("Unbreakable", style, {natural.x / 2, 200});
  // The height has room for more lines, yet a single word is shrunk to about half of 40 rather
  // than split.
  EXPECT_EQ(layout.LineCount(), 1);
  EXPECT_NEAR(layout.FontSize(), 19.5, 0.5);

  layout.Set("Unbreakable", style, {10, 10});
  // Nothing fits into 10 by 10, so the size stops at the minimum and the text overflows.
  EXPECT_FLOAT_EQ(layout.FontSize(), 16);
}

TEST(TextLayout, CutsWithDotsOnlyWhatStillOverflowsAtItsSmallestSize) {
  const TextStyle cutting{.size = 20, .minSize = 15, .cuts = true};
  TextStyle wrapping = cutting;
  wrapping.wrap = true;
  // At the smallest size a box shows three quarters of what its width holds unshrunk.
  const auto widthAtSmallest = [&](const char* text) {
    // 15 / 20 = 0.75, the smallest size over the full one.
    return TextLayout::Measure(text, cutting).x * 0.75f;
  };
  const struct {
    const char* text;
    TextStyle style;
    float width;
    const char* lines;
    float fontSize;
  } cases[] = {
      {"WWWWWWWW...", cutting, widthAtSmallest("WWWWW..."), "WWWWW...", 15},
      {"WWWWWWWW...", cutting, widthAtSmallest("WWWWWWWW..."), "WWWWWWWW...", 15},
      {"Ann Lee", cutting, widthAtSmallest("Ann ..."), "Ann...", 15},
      {"닉네임이긴플레이어", cutting, widthAtSmallest("닉네임..."), "닉네임...", 15},
      {"W", cutting, 1, "...", 15},
      {"Ann Lee", cutting, TextLayout::Measure("Ann Lee", cutting).x, "Ann Lee", 20},
      {"WWWWWWWW", {.size = 20, .minSize = 15}, widthAtSmallest("WWWWW..."), "WWWWWWWW", 15},
      {"Ann Lee", wrapping, widthAtSmallest("Ann ..."), "Ann\nLee", 20},
  };
  for (const auto& [text, style, width, lines, fontSize] : cases) {
    TextLayout layout;
    layout.Set(text, style, {width, 0});
    EXPECT_EQ(layout.Lines(), lines) << text << " in " << width;
    EXPECT_FLOAT_EQ(layout.FontSize(), fontSize) << text << " in " << width;
    // The bare dots are left out because they are wider than the box of 1 they stand in. The small
    // tolerance allows for float rounding.
    if (style.cuts && !style.wrap && std::string_view(lines) != "...") {
      EXPECT_LE(layout.Size().x, width + 0.01f) << text << " in " << width;
    }
  }
}

TEST(TextLayout, ObeysTagsOnlyWhenRich) {
  const std::string text = "<color=#ff0000>a</color><size=56>b</size><b></color><size=x>\xff";
  TextLayout layout;
  layout.Set(text, {.size = 28, .rich = true}, {});
  // Known tags vanish, even a stray closing one. An unknown tag and one with a bad value stay as
  // text, and the invalid byte becomes the replacement character.
  EXPECT_EQ(layout.Lines(), "ab<b><size=x>\uFFFD");
  // The largest size on the line sets its height: 56 * 1.25 = 70, against 28 * 1.25 = 35 for the
  // plain text below.
  EXPECT_EQ(layout.Size().y, 70);

  layout.Set("<size=56>b", {.size = 28}, {});
  EXPECT_EQ(layout.Lines(), "<size=56>b");
  EXPECT_EQ(layout.Size().y, 35);
}

TEST(TextLayout, PlacesTheCaretByBytesAndShapesOnlyOnChange) {
  const TextStyle style{.size = 20, .align = ETextAlign::Right};
  TextLayout layout;
  layout.Set("雷雷", style, {100, 25});
  // Two glyphs of 20 end at the right edge of 100, so the text starts at 60. Each character takes
  // three bytes in UTF-8, hence the offsets 0, 3 and 6.
  EXPECT_EQ(layout.CaretAt(0), (Rect{60, 0, 0, 25}));
  EXPECT_EQ(layout.CaretAt(3).x, 80);
  EXPECT_EQ(layout.CaretAt(6).x, 100);

  const int64_t shapings = TextLayout::ShapeCount();
  layout.Set("雷雷", style, {100, 25});
  // Setting the same text, style and box again must not shape anything.
  EXPECT_EQ(TextLayout::ShapeCount(), shapings);
  layout.Set("", style, {100, 25});
  EXPECT_EQ(layout.CaretAt(0).x, 100);
}

}  // namespace
}  // namespace Velmora
