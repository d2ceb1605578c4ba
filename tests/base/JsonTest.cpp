/*
 * Pins down how JSON trees are parsed, written, shared and read with conversion, then how their
 * compact binary and bzip2 forms behave. Text and bytes are compared exactly, since a round trip
 * alone would miss a changed format. Damaged input must be refused in each form: by an empty
 * result with an error text, by an exception, or by an empty optional.
 */
#include "base/Json.h"

#include <gmock/gmock.h>

#include "base/Bzip2.h"
#include "base/CompactJson.h"

namespace Velmora {
namespace {

using testing::ElementsAre;

TEST(Json, KeepsOrderAndExactNumbersThroughText) {
  // 9007199254740993 is 2^53 + 1, which a double cannot hold, so whole numbers must not pass
  // through one.
  const std::string text =
      R"({"z":9007199254740993,"a":[1.5,-2,null,true],"m":{"한":"\"\\\n\u001F"}})";
  EXPECT_EQ(Json::Parse(text).Dump(), text);
  EXPECT_EQ(Json::Array({0.1f, 2.0, 1e300, NAN, "\xFF"}).Dump(), "[0.1,2,1e+300,null,\"\uFFFD\"]");
  // Equality ignores the order of members and how a number was written, but a null member still
  // differs by its name.
  EXPECT_EQ(Json::Parse(R"({"a":1,"b":2.0})"), Json::Object({{"b", 2}, {"a", 1}}));
  EXPECT_NE(Json::Parse(R"({"a":null})"), Json::Parse(R"({"b":null})"));
}

TEST(Json, RefusesMalformedAndBottomlessText) {
  const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  EXPECT_TRUE(Json::TryParse(nested(Json::MaxDepth)));
  // 1e999 is beyond a double. The 100,000 levels would exhaust the stack if the depth were checked
  // only after the recursion.
  for (const std::string& text : std::vector<std::string>{
           "", "{", "[1,]", "1 2", "1e999", nested(Json::MaxDepth + 1), nested(100'000)}) {
    std::string error;
    EXPECT_FALSE(Json::TryParse(text, &error)) << text.substr(0, 20);
    EXPECT_NE(error, "");
  }
}

TEST(Json, CopiesShareTheirNodeAndClonesDoNot) {
  const Json root = Json::Parse(R"({"list":[1]})");
  const Json clone = root.Clone();
  // The copy is a handle to the same node, so adding through it changes even the const root.
  Json list = root["list"];
  list.Add(2);
  EXPECT_EQ(root.Dump(), R"({"list":[1,2]})");
  EXPECT_EQ(clone.Dump(), R"({"list":[1]})");
  EXPECT_TRUE(root["absent"][3]["deeper"].IsNull());
  EXPECT_TRUE(root["list"][-1].IsNull());
}

TEST(Json, GettersConvertEveryKindOfMember) {
  // Numbers out of range clamp, as 1e12 does to INT_MAX, and the number 0 still reads as true. The
  // text "12.5" gives 12 as an int but 0 as a long. GetString leaves escapes as written, so a\"b
  // keeps its backslash.
  const struct {
    const char* member;
    int asInt;
    int64_t asLong;
    float asFloat;
    bool asBool;
    const char* asText;
  } cases[] = {
      {"-12.5", -12, -12, -12.5f, true, "-12.5"},
      {"0", 0, 0, 0, true, "0"},
      {"1e12", INT_MAX, 1'000'000'000'000, 1e12f, true, "1000000000000"},
      {R"("12.5")", 12, 0, 12.5f, true, "12.5"},
      {R"("False")", 0, 0, 0, false, "False"},
      {R"("")", 0, 0, 0, false, ""},
      {R"("a\"b")", 0, 0, 0, true, R"(a\"b)"},
      {"true", 0, 0, 0, true, "true"},
      {"null", 0, 0, 0, false, "null"},
      {"[1, 2]", 0, 0, 0, false, "[1,2]"},
  };
  for (const auto& expected : cases) {
    SCOPED_TRACE(expected.member);
    const Json node = Json::Object({{"key", Json::Parse(expected.member)}});
    EXPECT_EQ(node.GetInt("key", 7), expected.asInt);
    EXPECT_EQ(node.GetLong("key", 7), expected.asLong);
    EXPECT_EQ(node.GetFloat("key", 7), expected.asFloat);
    // The fallback is the opposite of what is expected, so a getter that wrongly falls back fails.
    EXPECT_EQ(node.GetBool("key", !expected.asBool), expected.asBool);
    EXPECT_EQ(node.GetString("key", "7"), expected.asText);
  }
}

TEST(Json, GettersFallBackOnlyForWhatIsAbsent) {
  const Json node = Json::Parse(R"({"mixed":["a\"",1.5,true,null,{}],"text":"1,x,3"})");
  EXPECT_EQ(Json().GetInt("key", 7), 7);
  EXPECT_EQ(node.GetString("absent", "kept"), "kept");
  EXPECT_THAT(node.GetIntList("text", {4}), ElementsAre(4));
  // Unlike GetString, the list form resolves escapes and writes True with a capital.
  EXPECT_THAT(node.GetStringList("mixed"), ElementsAre("a\"", "1.5", "True", "null", ""));
  EXPECT_THAT(node.GetIntList("text", "", ','), ElementsAre(1, 0, 3));
  EXPECT_THAT(node.GetFloatList("absent", "", ','), ElementsAre(0));
}

TEST(CompactJson, WritesTheFixedBytes) {
  const auto hexOf = [](const Json& tree) { return ToHex(CompactJson::ToNodeBytes(tree)); };
  EXPECT_EQ(hexOf(Json::Parse(R"({"a":[1,true]})")),
            "02010000000161010200000004000000000000f03f0601");
  EXPECT_EQ(hexOf(Json::Parse(R"([{},"",null])")), "01030000000200000000030005");
  // A text's length goes seven bits to a byte, low bits first: 300 is 2 * 128 + 44, so 44 with the
  // high bit set gives ac, then 02.
  EXPECT_EQ(hexOf(std::string(300, 'x')).substr(0, 8), "03ac0278");
}

TEST(CompactJson, CompressedFormIsBlockSizeNineAndReadsBack) {
  const Json tree =
      Json::Object({{"한", Json::Array({-0.25, std::string(128, 'x'), false, nullptr})}});
  const std::string text = CompactJson::ToCompressedForm(tree);
  EXPECT_TRUE(AsText(*FromBase64(text)).starts_with("BZh9"));
  EXPECT_EQ(CompactJson::FromCompressedForm(text), tree);
  // Cutting eight characters keeps whole groups of four, so the Base64 still decodes and the cut
  // bzip2 stream has to be noticed.
  EXPECT_THROW(CompactJson::FromCompressedForm(text.substr(0, text.size() - 8)),
               CompactJson::Error);
  EXPECT_THROW(CompactJson::FromCompressedForm("not Base64!"), CompactJson::Error);
}

TEST(CompactJson, RefusesDamagedAndHostileNodes) {
  std::string bottomless;
  // Each round opens a list of one item, so the closing 05, a null, lies 10,000 levels deep.
  for (int i = 0; i < 10'000; ++i) bottomless += "0101000000";
  for (const std::string& hex :
       std::vector<std::string>{"", "07", "0400", "01ffffff7f05", "02ffffffff", "03ffffffff0f",
                                "03808080808080", bottomless + "05"}) {
    // Some counts promise far more than follows, as 01ffffff7f05 claims 2147483647 items and holds
    // one; a reader must not reserve room on their word.
    EXPECT_THROW(CompactJson::FromNodeBytes(*FromHex(hex)), CompactJson::Error)
        << hex.substr(0, 20);
  }
}

TEST(Bzip2, StopsAtItsOutputCap) {
  const Bytes data(100'000, 7);
  const Bytes stream = Bzip2::Compress(data);
  EXPECT_EQ(Bzip2::Decompress(stream, data.size()), data);
  // One byte over the cap refuses the whole result rather than cutting it short.
  EXPECT_FALSE(Bzip2::Decompress(stream, data.size() - 1));
  EXPECT_EQ(Bzip2::Decompress(Bzip2::Compress({})), Bytes());
  EXPECT_FALSE(Bzip2::Decompress({}));
}

}  // namespace
}  // namespace Velmora
