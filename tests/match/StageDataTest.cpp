/*
 * Stage text goes through the importer, and for one stage through the exporter and back, to pin
 * down what partly unreadable or absent input turns into. Missing spawnable types and spawners are
 * filled with defaults, so even damaged text gives a stage. The later tests check that a match
 * keeps nothing of an earlier event's layout, and how skill text is split.
 */
#include "support/MatchTest.h"

#include "game/match/BlockInfoSystem.h"
#include "game/match/arrangement/BlockArranger.h"
#include "game/match/defence/DefenceData.h"
#include "game/match/stage/BlockSpawnerData.h"
#include "game/match/stage/FileExporter.h"
#include "game/match/stage/FileImporter.h"
#include "game/match/stage/StageDataManager.h"

namespace Lumaris {
namespace {

using enum EBlockType;
using StageDataTest = MatchTest;

TEST_F(StageDataTest, SpawnableTypesFallBackToTheFiveColours) {
  const std::vector five{NormalRed, NormalYellow, NormalGreen, NormalBlue, NormalPurple};
  // One unreadable or unknown entry discards the whole list, so "3,x" gives the five colours and
  // not just green, while a trailing comma is ignored.
  const std::pair<const char*, std::vector<EBlockType>> cases[] = {
      {"{}", five},
      {R"({"spawnable_types":"3,1,"})", {NormalGreen, NormalRed}},
      {R"({"spawnable_types":"3,x"})", five},
      {R"({"spawnable_types":"3,77"})", five},
  };
  for (const auto& [map, types] : cases) {
    EXPECT_EQ(FileImporter::ImportByJsonData(map, false)->SpawnableTypes, types) << map;
  }
  Testing::ExpectError("cannot be read");
  EXPECT_EQ(FileImporter::ImportByJsonData("damaged", true)->BlockSpawnerData.Count(), 6);
}

TEST_F(StageDataTest, AStageSurvivesExportAndImport) {
  const auto stage = FileImporter::ImportByJsonData(
      R"({"name":"Intro","blocks":[0,"4"],"defence_data":{"initial_point":7,"4match_bonus_point":1.5},
          "spawner_data":{"type":1,"data":[{"index":1002,"direction":4,"blocks":"3,-1,5"}]}})",
      false);
  const std::string path = profile.Path() / "stage";
  ASSERT_TRUE(FileExporter::Export(*stage, path));
  for (const std::string& file : {path, path + "_compressed"}) {
    const auto copy = FileImporter::ImportByFilePath(file);
    EXPECT_EQ(copy->StageName, "\"Intro\"");
    EXPECT_EQ(copy->GetBlockTypeAt(1), NormalBlue);
    EXPECT_EQ(copy->DefenceData->InitialPoint, 7);
    EXPECT_EQ(copy->DefenceData->Match4GalaxyPowerExp, 1.5f);
    EXPECT_EQ(copy->BlockSpawnerData.Count(), 6);
    BlockSpawnerData& spawner = copy->BlockSpawnerData[1002].at(0);
    // The list is handed out in order, with -1 as NotDefined, and once it is used up the last type
    // repeats.
    for (const EBlockType type : {NormalGreen, NotDefined, NormalPurple, NormalPurple}) {
      EXPECT_EQ(spawner.GetNextType(), type);
    }
  }
}

TEST_F(StageDataTest, AMatchAfterASoloEventIsLaidOutAtItsOwnSize) {
  StartEvent(ESingleGameType::ChallengeMode, 9, 9);
  DisposeMatch();
  Match3Config::SetGameType(EGameType::Pvp);
  Match3::ReadyForMatch3();
  EXPECT_EQ(BlockArranger().ArrangeV2().size(), 30u);
  EXPECT_EQ(StageDataManager::Current().BlockSpawnerData.Count(), 6);
}

TEST(BlockInfoSystemTest, ReadsTheLinesOfTheSkillPopup) {
  // An entry without a value becomes an empty one instead of being dropped; likewise "x" becomes
  // 0, so 7 keeps its place.
  const std::vector<BlockSkillInfo> lines{{"damage", "", 3}, {"range", "percent", 5}, {}};
  EXPECT_EQ(BlockInfoSystem::GetBlockSkillInfos("damage:3,range:5:percent,odd"), lines);
  EXPECT_EQ(BlockInfoSystem::GetGalaxyInfos("2,x,7"), std::vector({2, 0, 7}));
}

}  // namespace
}  // namespace Lumaris
