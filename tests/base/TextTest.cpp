/*
 * Pins down the text helpers: formatting and parsing of numbers, edge arithmetic, Unicode
 * conversion, enum names, the ordered map and dates. Most cases sit where a plain C++ conversion
 * would round otherwise, overflow or split a character. Parsers answer bad input with an empty
 * optional, while Format leaves a placeholder it cannot fill in the text as it stands.
 */
#include "base/Text.h"

#include <gmock/gmock.h>

#include "base/DateTime.h"
#include "base/OrderedMap.h"

namespace Velmora {
namespace {

using testing::ElementsAre;

enum class ESparse { None = -1, First = 1, Meteor = 301, Boss = 1101, Far = 50'000 };
// No test calls this by name; it tells the enum helpers of a member that lies far from the others.
constexpr auto FarEnumValues(ESparse) { return std::array{ESparse::Far}; }
enum class ESmall : uint8_t { Low = 0, High = 250 };

TEST(Format, FillsPlaceholdersAndLeavesBadOnesAlone) {
  EXPECT_EQ(Format("{1} {0} {1}", "a", 2), "2 a 2");
  EXPECT_EQ(Format("{{{0}}} {1} {2}", ESparse::Boss, true, 0.1f), "{Boss} True 0.1");
  // The number after the comma is a width, to the right when positive and to the left when
  // negative; the pattern applies first, so 7 becomes 07 and then gains a space.
  EXPECT_EQ(Format("[{0,3}|{0,-3:00}]", 7), "[  7|07 ]");
  // 26 hours are a day and two hours, and hh shows only the two.
  EXPECT_EQ(Format(R"({0:hh\:mm\:ss})", TimeSpan(26, 3, 4)), "02:03:04");
  for (const char* bad :
       {"{", "}", "{0", "{1}", "{-1}", "{x}", "{}", "{0,99999999}", "{99999999999}"}) {
    EXPECT_EQ(Format(bad, 7), bad);
  }
}

TEST(Numbers, FormatByPattern) {
  // Halves round away from zero by the decimal digits: 2.675 gives 2.68 though its double lies
  // slightly below. A value that rounds to zero loses its minus sign, and an unknown pattern gives
  // the plain number.
  const struct {
    double value;
    const char* pattern;
    const char* text;
  } cases[] = {
      {1234567, "N0", "1,234,567"},
      {-999.5, "N0", "-1,000"},
      {0, "#,##0", "0"},
      {1200, "#,##0.00", "1,200.00"},
      {5, "00", "05"},
      {123, "00", "123"},
      {0.25, "F1", "0.3"},
      {2.675, "0.00", "2.68"},
      {-0.001, "0.00", "0.00"},
      {1.5, "0.##", "1.5"},
      {2, "0.##", "2"},
      {1e-9, "F2", "0.00"},
      {1e20, "F0", "100000000000000000000"},
      {0.125, "0.0%", "12.5%"},
      {1.5, "?", "1.5"},
  };
  for (const auto& [value, pattern, text] : cases) EXPECT_EQ(FormatNumber(value, pattern), text);
  // The magnitude of INT64_MIN does not fit an int64_t, so it cannot simply be negated first.
  EXPECT_EQ(FormatNumber(INT64_MIN, "N0"), "-9,223,372,036,854,775,808");
  EXPECT_EQ(FormatNumber(-7, "D3"), "-007");
  EXPECT_EQ(FormatNumber(10, "x2"), "0a");
  EXPECT_EQ(NumberText(160 / 3.f), "53.33333");
}

TEST(Numbers, ParseOnlyWholeTexts) {
  EXPECT_EQ(ParseInt(" +12 "), 12);
  EXPECT_EQ(ParseFloat("-.5e1"), -5);
  // 2147483648 is INT_MAX + 1, which is refused rather than clamped.
  for (const char* text : {"", "-", "1.5", "1x", "+-1", "0x10", "2147483648"})
    EXPECT_FALSE(ParseInt(text)) << text;
  for (const char* text : {".", "nan", "-inf", "1,5", "1e99"})
    EXPECT_FALSE(ParseFloat(text)) << text;
}

TEST(Numbers, ArithmeticIsDefinedAtTheEdges) {
  // Halves go to the even neighbour here, unlike in FormatNumber.
  EXPECT_EQ(RoundToInt(2.5), 2);
  EXPECT_EQ(RoundToInt(-3.5), -4);
  EXPECT_EQ(TruncateToInt(-1.9), -1);
  EXPECT_EQ(TruncateToInt(NAN), 0);
  // 2^63 is one more than INT64_MAX, and a bare cast of it would be undefined.
  EXPECT_EQ(TruncateToLong(0x1p63), INT64_MAX);
  EXPECT_EQ(FloorToInt(-INFINITY), INT_MIN);
  EXPECT_EQ(SaturatingAdd(INT_MAX, 1), INT_MAX);
  EXPECT_EQ(SaturatingSubtract(0, INT_MIN), INT_MAX);
  EXPECT_EQ(SaturatingMultiply(INT_MAX, -2), INT_MIN);
  EXPECT_EQ(WrappingAdd(INT_MAX, 1), INT_MIN);
}

TEST(Text, SplitsAndEscapes) {
  EXPECT_THAT(Split("a,,b,", ','), ElementsAre("a", "", "b", ""));
  // The replacement is not searched again: the first two letters become one, and the third stays.
  EXPECT_EQ(Replace("aaa", "aa", "a"), "aa");
  EXPECT_EQ(Join(std::vector<std::string>{"", "b"}, "::"), "::b");
  // The word null counts as empty in any case of letters.
  EXPECT_TRUE(IsNullOrEmpty("NuLL"));
  // A lone quotation mark is both the first and the last character, and must be taken off only
  // once.
  EXPECT_EQ(TrimQuotation("\""), "");
  EXPECT_EQ(PercentEncode("a b&é~"), "a%20b%26%C3%A9~");
  EXPECT_EQ(PercentDecode("%C3%a9%zz%4"), "é%zz%4");
}

TEST(Text, CountsAndHashesUtf16Units) {
  EXPECT_EQ(ToUtf16("a한😀"), u"a한😀");
  EXPECT_EQ(ToUtf8(std::u16string_view(u"a한😀")), "a한😀");
  // A sequence cut short gives one replacement character for each of its bytes.
  EXPECT_EQ(ToUtf32("a\xE2\x82"), U"a\uFFFD\uFFFD");
  // The first character takes one unit and the emoji two, so a cut at two units would split the
  // pair; the emoji is dropped whole.
  EXPECT_EQ(TruncateUtf16("한😀", 2), "한");
  EXPECT_TRUE(IsLetter(U'あ') && IsDigit(U'３') && !IsLetterOrDigit(U'😀'));
  // The Hangul fillers are letters that show nothing.
  for (const char32_t letter : std::u32string_view(U"あ한Ωß７")) {
    EXPECT_TRUE(IsShownLetterOrDigit(letter)) << uint32_t{letter};
  }
  for (const char32_t filler : std::u32string_view(U"\u115F\u1160\u3164\uFFA0")) {
    EXPECT_TRUE(IsLetter(filler) && !IsShownLetterOrDigit(filler)) << uint32_t{filler};
  }
  // Stored file names depend on this value.
  EXPECT_EQ(TextHash("foobar"), static_cast<int32_t>(0xbf9cf968));
}

TEST(Enum, FindsSparseMembers) {
  using enum ESparse;
  EXPECT_THAT(EnumValues<ESparse>(), ElementsAre(None, First, Meteor, Boss, Far));
  EXPECT_THAT(EnumValues<ESmall>(), ElementsAre(ESmall::Low, ESmall::High));
  EXPECT_EQ(EnumName(static_cast<ESparse>(2)), "2");
  EXPECT_EQ(fmt::format("{}", Far), "Far");
  EXPECT_EQ(EnumFromInt<ESparse>(301), Meteor);
  // 256 narrowed to uint8_t would be 0 and pass for Low, so the range must be checked before the
  // cast.
  EXPECT_FALSE(EnumFromInt<ESmall>(256));
  EXPECT_FALSE(EnumFromName<ESparse>("boss"));
  EXPECT_EQ(EnumFromName<ESparse>("boss", true), Boss);
}

TEST(OrderedMap, KeepsItsOrderThroughChangesAndCopies) {
  OrderedMap<int, int> map{{3, 0}, {1, 0}, {2, 0}};
  map[3] = 9;
  // Add refuses a key that is present, so the 9 set above stays; setting it did not move the key
  // either.
  EXPECT_FALSE(map.Add(3, 5));
  auto copy = map;
  // Removing and adding again moves the key to the end of the copy, while the original keeps its
  // order.
  copy.Remove(1);
  copy.Add(1, 4);
  EXPECT_THAT(map.Keys(), ElementsAre(3, 1, 2));
  EXPECT_THAT(copy.Values(), ElementsAre(9, 0, 4));
}

TEST(DateTime, ReadsTheUsualFormsOnly) {
  for (const char* text : {"2028-02-29T21:30:00Z", "2028-02-29 21:30", "2028/2/29 21:30:00.0004",
                           "2/29/2028 9:30:00 pm", "2028-03-01T06:30:00+09:00"}) {
    // The last form is nine hours ahead, so 06:30 on 1 March is 21:30 on 29 February; the .0004 is
    // less than a millisecond and is dropped.
    EXPECT_EQ(DateTime::Parse(text), DateTime::FromUnixSeconds(1835472600)) << text;
  }
  for (const char* text :
       {"", "soon", "2027-02-29", "2028-13-01", "2028-01-01 24:00", "2028-01-01 x"}) {
    EXPECT_FALSE(DateTime::Parse(text)) << text;
  }
}

TEST(DateTime, ReachesYearOneAndStopsAtItsEnds) {
  EXPECT_EQ(DateTime().ToIso8601(), "0001-01-01T00:00:00Z");
  EXPECT_EQ(DateTime().AddDays(-1), DateTime());
  EXPECT_EQ(DateTime().AddDays(1e300).ToIso8601(), "9999-12-31T23:59:59.999Z");
  const DateTime beforeEpoch = DateTime::FromUnixMilliseconds(-1);
  EXPECT_EQ(beforeEpoch.ToString("yy.MM.dd h:mm tt"), "69.12.31 11:59 PM");
  // Seconds round down: one millisecond before the epoch belongs to second -1, not 0.
  EXPECT_EQ(beforeEpoch.UnixSeconds(), -1);
  EXPECT_EQ(beforeEpoch.DayOfWeek(), 3);
  // Month 13 carries into January 2027, so the second date is a day and two hours later.
  EXPECT_EQ((DateTime(2026, 12, 31) - DateTime(2026, 13, 1, 2)).ToString(), "-1.02:00:00");
}

}  // namespace
}  // namespace Velmora
