/*
 * Checks the text and binary forms in which a match is handed to a returning player. The block
 * tests pin the token of one cell in both directions, character by character, since writer and
 * reader must agree on it. The snapshot tests build one valid snapshot, pass it through encoding
 * and decoding, then damage it in one respect at a time and expect both the decoder and the room's
 * offer check to refuse it.
 */
#include <gtest/gtest.h>

#include "base/Bzip2.h"
#include "base/WireCodec.h"
#include "game/realtime/rejoin/BlockRejoinData.h"
#include "game/realtime/rejoin/Match3RejoinData.h"
#include "protocol/MatchRules.h"

namespace Lumaris {
namespace {

using namespace BlockRejoinData;

// Gives a board of 30 cells, the token in cell 0 and "0", an empty cell, in the other 29. A comma
// follows the last cell too.
std::string BoardWith(std::string firstToken) {
  for (int cell = 1; cell < 30; ++cell) firstToken += ",0";
  return firstToken + ",";
}

// Built anew at each call, so a test may spoil its copy, and two calls compare equal.
Match3RejoinData Snapshot() {
  const Match3RejoinData::Texts texts{{1, "a"}, {2, ""}};
  return {{{{1, BoardWith("57-3-2:1-4.5\n")}, {2, BoardWith("0")}},
           texts,
           texts,
           texts,
           texts,
           texts,
           {{1, {{26, "state"}}}, {2, {}}},
           3,
           {{1, std::vector(6, 40)}, {2, std::vector(12, 0)}},
           {std::vector(6, 10001), std::vector(6, 20001)}}};
}

TEST(BlockRejoinData, WritesOnlyWhatABlockHas) {
  BlockData block{.BlockId = 57, .Level = 2, .Type = EBlockType::NormalGreen, .HasIceBox = true};
  // Id 57, type 3, level 2, then box entry 1 with its 4.5 seconds. The 9 for the hacked box is
  // dropped, as the block has none.
  EXPECT_EQ(EncodeToken(block, 4.5f, 9), "57-3-2:1-4.5\n");
  // A minus sign, even an exponent's, would make the entry unreadable.
  EXPECT_EQ(EncodeToken(block, -0.2f, 0), "57-3-2:1-0\n");
  EXPECT_EQ(EncodeToken(block, 1e-6f, 0), "57-3-2:1-0\n");

  block = {.BlockId = 8, .GalaxyPower = 3, .Type = EBlockType::NormalRed, .GaugeInfo = 4};
  // The power 3 follows the level, but the gauge of 4 is left out while the block has no skill.
  EXPECT_EQ(EncodeToken(block, 0, 0), "8-1-0-3");
  block.SkillType = EBlockSkillType::Solar;
  block.HasHacked = true;
  EXPECT_EQ(EncodeToken(block, 0, 2), "8-1-0-3:2-4\n:3-2\n");
  // Every kind carries its level: a meteor or a galaxy power block keeps that of its block.
  EXPECT_EQ(EncodeToken({.BlockId = 3, .Type = EBlockType::Meteo}, 0, 0), "3-301-0");
  EXPECT_EQ(
      EncodeToken({.BlockId = 4, .Level = 3, .GalaxyPower = 2, .Type = EBlockType::GalaxyPower}, 0,
                  0),
      "4-11-3-2");
}

TEST(BlockRejoinData, ReadsATokenBack) {
  EXPECT_EQ(DecodeToken(0, "0"), nullptr);
  EXPECT_EQ(DecodeToken(0, ""), nullptr);
  // Entry 9 is of no known kind and "3-1-1" has a field too many: both are skipped without
  // spoiling the entries before them, so HasHacked stays false.
  const BlockDataPtr block = DecodeToken(7, "12-5-4-3:1-2.5\n:2-6\n:9-1\n:3-1-1\n");
  EXPECT_EQ(std::tuple(block->Index, block->BlockId, block->Type, block->Level, block->GalaxyPower),
            std::tuple(7, 12, EBlockType::NormalPurple, 4, 3));
  EXPECT_EQ(std::tuple(block->HasIceBox, block->IceBoxInitialFrozenTime, block->GaugeInfo,
                       block->HasHacked),
            std::tuple(true, 2.5f, 6, false));
}

TEST(Match3RejoinData, SurvivesItsEncoding) {
  const Bytes bytes = Snapshot().Encode();
  // The digit after "BZh" is bzip2's block size in units of 100,000 bytes.
  EXPECT_TRUE(AsText(bytes).starts_with("BZh3"));
  const auto decoded = Match3RejoinData::Decode(bytes);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->Fields(), Snapshot().Fields());
  // The two actors may be named in either order.
  EXPECT_TRUE(decoded->IsFor(2, 1));
  EXPECT_FALSE(decoded->IsFor(1, 3));
}

TEST(Match3RejoinData, RefusesASnapshotThatNoMatchCouldHaveMade) {
  using Data = Match3RejoinData;
  // Each case breaks one rule and leaves the rest valid, so a refusal points to that rule.
  const std::pair<const char*, void (*)(Data&)> cases[] = {
      {"short board", [](Data& data) { data.BlockData[1] = "0,0,"; }},
      {"unknown block", [](Data& data) { data.BlockData[1] = BoardWith("1-99"); }},
      {"level 8", [](Data& data) { data.BlockData[2] = BoardWith("1-1-8"); }},
      {"missing actor", [](Data& data) { data.EnemyData.erase(2); }},
      {"third actor", [](Data& data) { data.SkillData[3] = {}; }},
      {"unknown skill", [](Data& data) { data.SkillData[1][51] = ""; }},
      {"endless catching up", [](Data& data) { data.RandomBlockDataTick[2][0] = INT32_MAX; }},
      {"negative tick", [](Data& data) { data.RandomBossTick = -1; }},
      {"missing column", [](Data& data) { data.BlockIdTick[1].pop_back(); }},
      {"unpacks hugely", [](Data& data) { data.EnemyData[1] = std::string(300'000, '0'); }},
  };
  // Nor does the room service count it as the offer of the match, which would make a returner that
  // waited for one in vain the one who left.
  const auto isOffer = [](const Bytes& packed, int actor, int other) {
    return RejoinSnapshot::IsOfferFor({uint8_t{MatchRules::RejoinSnapshotEventKind}, packed}, actor,
                                      other);
  };
  for (const auto& [name, spoil] : cases) {
    // A fresh copy for each case keeps one case's damage out of the next.
    Data data = Snapshot();
    spoil(data);
    EXPECT_FALSE(Data::Decode(data.Encode())) << name;
    EXPECT_FALSE(isOffer(data.Encode(), 1, 2)) << name;
  }

  // The unspoiled snapshot is accepted, which shows that the refusals above come from the damage.
  const Bytes whole = Snapshot().Encode();
  EXPECT_TRUE(isOffer(whole, 1, 2));
  EXPECT_TRUE(isOffer(whole, 2, 1));
  EXPECT_FALSE(isOffer(whole, 1, 3));
  EXPECT_FALSE(Data::Decode({}));
  EXPECT_FALSE(Data::Decode(ByteView(whole).first(whole.size() - 1)));
  // Unpacks and decodes as a wire value, but a text is not the shape of a snapshot.
  EXPECT_FALSE(Data::Decode(Bzip2::Compress(WireCodec::Encode(std::string("no snapshot")))));
}

}  // namespace
}  // namespace Lumaris
