#include "support/MatchTest.h"

#include <algorithm>

#include "base/Text.h"
#include "engine/host/HeadlessHost.h"
#include "game/framework/util/RandomUtil.h"
#include "game/match/ai/AISystem.h"
#include "game/match/arrangement/BlockShuffler.h"
#include "game/match/board/BlockWrapper.h"
#include "game/match/board/BusyIndexController.h"
#include "game/match/board/PeersCopyTrust.h"
#include "game/match/finding/BlockRemovalData.h"
#include "game/match/finding/HintFinder.h"
#include "game/match/finding/HintScore.h"
#include "game/match/finding/MatchFinder.h"
#include "game/match/input/BlockTouchController.h"
#include "game/match/input/Match3SwapManager.h"
#include "game/match/removal/Match3Remover.h"
#include "game/match/spawning/BlockSpawner.h"
#include "game/match/spawning/Match3Spawner.h"
#include "game/match/stage/StageData.h"
#include "game/presentation/board/BlockObject.h"

namespace Lumaris {
namespace {

class LongMatchTest : public MatchTest {
 protected:
  static void PlayAnyMove(int groupId) {
    SetPoints(1'000'000, groupId);
    const auto [tower, galaxy] = AISystem::CheckGalaxyPower(groupId);
    const HintInfo hint =
        tower >= 0 ? HintInfo{tower, galaxy} : Match3::HintFinders[groupId]->FindBest(9);
    if (hint.IsNotNull()) return Match3SwapManager::Swap(groupId, hint.SrcIndex, hint.DstIndex);
    if (!Match3::BlockShufflers[groupId]->IsShuffling)
      Match3::BlockShufflers[groupId]->Shuffle({}, {});
  }

  /// What bosses, the gauge and an impatient peer do to a board, whether it is at rest or not.
  void Disturb(int groupId) {
    const int cell = RandomUtil::GetInt(0, StageData::BlockTotal);
    const auto blocks = Match3::Blocks[groupId];
    const bool isFree = blocks->DataAt(cell) && !Match3::BusyIndex[groupId]->IsBusy(cell);
    switch (RandomUtil::GetInt(0, 8)) {
      case 0: Match3::Removers[groupId]->Remove(cell, EBlockRemovalType::RemoveByMortar); break;
      case 1: Match3::Spawners[groupId]->Block->CreateRainbowBlock(++_galaxyPowerId); break;
      case 2:
        Match3::Spawners[groupId]->Block->CreateRainbowBlockRpc(cell, ++_galaxyPowerId);
        break;
      case 3:
        if (isFree) blocks->SetIceBox(cell, RandomUtil::GetFloat(0, 2));
        break;
      case 4:
        if (isFree) blocks->ChangeBlock(cell, EBlockType::Meteo);
        break;
      default: PlayAnyMove(groupId);
    }
  }

 private:
  int _galaxyPowerId = 0;
};

class FrameRateTest : public LongMatchTest, public testing::WithParamInterface<int> {};

TEST_P(FrameRateTest, TheBoardAlwaysSettlesFull) {
  dynamic_cast<HeadlessHost&>(client->GetHost()).SetFrameRate(GetParam());
  StartMatch(EGameType::Pvp);
  for (int turn = 0; turn < 150 && !HasFailure(); ++turn) {
    SCOPED_TRACE(turn);
    PlayAnyMove(0);
    PlayAnyMove(1);
    for (int disturbance = 0; disturbance < 2; ++disturbance) {
      RunFor(RandomUtil::GetFloat(0, 0.4f));
      Disturb(1);
    }
    Settle();
    ExpectSound(0);
    ExpectSound(1);
    EXPECT_TRUE(Match3::MatchFinders[0]->GetMatchedBlockInfo().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(, FrameRateTest, testing::Values(30, 60, 144),
                         testing::PrintToStringParamName());

TEST_F(LongMatchTest, ABoardTornDownInMotionLeavesNothingBehind) {
  // The first match makes the singletons that last.
  std::optional<std::pair<int, int>> idle;
  for (int frames = 1; frames < 60; frames += 4) {
    StartMatch(EGameType::Pvp);
    Match3::Touch->SetSwitchMode(true);
    for (const int cell : {0, 29}) Match3::Touch->Switch(cell);
    ASSERT_TRUE(Match3::BusyIndex[0]->IsBusy(29)) << "the switch is under way";
    PlayAnyMove(0);
    Match3::BlockShufflers[1]->Shuffle({}, {});
    Match3::Spawners[0]->Block->CreateRainbowBlock(1);
    Match3::Blocks[0]->SetIceBox(29, 5);
    Step(frames);
    DisposeMatch();
    Step();
    const std::pair alive(Scene::NodeCount(), TaskState::AliveCount());
    EXPECT_EQ(alive, idle.value_or(alive)) << frames;
    EXPECT_TRUE(Scene::FindAll<BlockObject>().empty());
    idle = alive;
  }
}

TEST_F(LongMatchTest, AutoplayAndTheComputerBothBuildTowers) {
  StartMatch(EGameType::Pvp);
  StartWaves();
  Do("autoplay on\nwait 15");
  const Json boards = Do("state")["match"]["boards"];
  ASSERT_EQ(boards.Count(), 2);
  for (const Json& board : boards.Items())
    EXPECT_GT(std::ranges::max(board.GetIntList("levels")), 0);
  EXPECT_EQ(boards[0]["cells"][0], Json::Array({160, 820}));
}

// What an honest board does in one swap or two, with every match and cascade that follows, is
// mostly no more than a copy that missed them takes of its word: its own match and two more. A
// longer cascade builds more, and the copy then takes its word with the highest towers first, and
// the levels beyond the allowance are no more than the owner's next word brings back. Played on
// board 0 over many matches, with the word of the board before each swap given to board 1 as the
// copy that missed what came after.
TEST_F(LongMatchTest,
       ACopyThatMissedAnHonestBoardsSwapsTakesItsWordAndAtWorstTheNextBringsTheRest) {
  int words = 0, whole = 0;
  for (int match = 0; match < 40 && !HasFailure(); ++match) {
    StartMatch(EGameType::Pvp);
    std::vector<BlockStatus> atRest{Match3::Blocks[0]->GetCurrentBlockStatus(true)};
    for (int swap = 0; swap < 60 && !HasFailure(); ++swap) {
      PlayAnyMove(0);
      Settle();
      atRest.push_back(Match3::Blocks[0]->GetCurrentBlockStatus(true));
      for (int missed = 1; missed <= 2 && missed < std::ssize(atRest); ++missed) {
        SCOPED_TRACE(Format("match {0}, swap {1}, {2} missed", match, swap, missed));
        const BlockStatus& word = atRest.back();
        const auto copy = Match3::Blocks[1];
        copy->UpdateBlockStatus(atRest[atRest.size() - 1 - missed]);
        PeersCopyTrust trust;
        for (int each = 0; each < missed; ++each) {
          trust.OnMatchedReplay();
          trust.OnReplay(false);
        }
        const BlockStatus taken = trust.Believe(word, *copy);
        EXPECT_EQ(taken.Types, word.Types);
        EXPECT_EQ(taken.GalaxyPowers, word.GalaxyPowers);
        int shortOf = 0;
        for (size_t cell = 0; cell < word.Levels.size(); ++cell) {
          EXPECT_LE(taken.Levels[cell], word.Levels[cell]) << cell;
          shortOf += word.Levels[cell] - taken.Levels[cell];
        }
        EXPECT_LE(shortOf, PeersCopyTrust::LevelsAMissedSwapBuilds);
        ++words;
        whole += shortOf == 0 ? 1 : 0;
      }
    }
    DisposeMatch();
  }
  // Of 4,760 words, 4,735 were taken whole: 23 of 2,400 single swaps built more than three
  // levels, by six at most, and 2 of 2,360 pairs more than six.
  EXPECT_GE(whole * 100, words * 98) << whole << " of " << words;
}

}  // namespace
}  // namespace Lumaris
