/*
 * Checks the wire format from both sides: values must survive Encode and Decode unchanged, and
 * hand-written frames fix the byte layout and what Decode must refuse. A frame is a four-byte
 * little-endian length, then a body of tagged values; hand-written bodies get their length from
 * one shared helper.
 */
#include "base/WireCodec.h"

#include <gtest/gtest.h>

namespace Velmora {
namespace {

using Frame = std::vector<uint8_t>;

const WireList EveryType{std::monostate(),
                         uint8_t{200},
                         true,
                         int16_t{-2},
                         INT32_MIN,
                         1.5f,
                         Vec2(1, -2),
                         Vec3(3, 4, 5),
                         Quaternion{0, 0, 1, 0},
                         std::string("a\0z", 3),
                         std::vector<uint8_t>{0, 255},
                         std::vector<int16_t>{-1, 301},
                         std::vector<int32_t>{}};

Frame Framed(Frame body) {
  // Fills only the lowest length byte, so a body must stay under 256 bytes.
  body.insert(body.begin(), {static_cast<uint8_t>(body.size()), 0, 0, 0});
  return body;
}

TEST(WireCodec, KeepsEveryValueAndItsExactType) {
  EXPECT_EQ(WireCodec::Decode<WireList>(WireCodec::Encode(EveryType)), EveryType);
  const WireTable table{{"z", uint8_t{1}}, {"a", 1}};
  EXPECT_EQ(WireCodec::Decode<WireTable>(WireCodec::Encode(table)), table);
  EXPECT_EQ(table.FindAs<int>("z"), nullptr);
}

TEST(WireCodec, WritesTheBytesThatOtherBuildsExpect) {
  EXPECT_EQ(WireCodec::Encode(WireList{uint8_t{7}, -2, "hi"}),
            Framed({3, 0, 0, 0, 1, 7, 4, 0xfe, 0xff, 0xff, 0xff, 9, 2, 0, 0, 0, 'h', 'i'}));
}

TEST(WireCodec, RefusesEveryTruncationWhateverItsHeaderSays) {
  const Frame whole = WireCodec::Encode(EveryType);
  for (auto end = whole.begin(); end != whole.end(); ++end) {
    EXPECT_FALSE(WireCodec::Decode<WireList>(Frame(whole.begin(), end)));
    if (end - whole.begin() < 4) continue;
    // With the length rewritten to fit the cut body, the refusal has to come from reading the
    // values.
    EXPECT_FALSE(WireCodec::Decode<WireList>(Framed({whole.begin() + 4, end})));
  }
}

TEST(WireCodec, RefusesMalformedValues) {
  // The last case claims 0x40000001 four-byte elements, 0x100000004 bytes in all; cut to 32 bits
  // that is 4, exactly the bytes that follow.
  const std::pair<const char*, Frame> cases[] = {
      {"unknown tag", {13}},
      {"bool of 2", {2, 2}},
      {"bytes left over", {1, 5, 0}},
      {"text longer than the frame", {9, 0xff, 0xff, 0xff, 0xff, 'a'}},
      {"array whose size overflows", {12, 0x01, 0, 0, 0x40, 1, 2, 3, 4}},
  };
  for (const auto& [name, body] : cases) {
    EXPECT_FALSE(WireCodec::Decode<WireValue>(Framed(body))) << name;
  }
  const WireList tooMany(WireReader::MaxRecords + 1);
  EXPECT_FALSE(WireCodec::Decode<WireList>(WireCodec::Encode(tooMany)));
  // A plain vector, unlike a table read back, can carry the same key twice into the bytes.
  const std::vector<WireTable::Entry> sameKeyTwice{{"k", 1}, {"k", 2}};
  EXPECT_FALSE(WireCodec::Decode<WireTable>(WireCodec::Encode(sameKeyTwice)));
}

}  // namespace
}  // namespace Velmora
