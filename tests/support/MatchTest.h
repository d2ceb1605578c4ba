// A fixture with a local match on the headless host: the real scene, sheets and art, but no login
// and no lobby. Nothing walks or shoots until `StartWaves`.
//
//   StartMatch(EGameType::Pvp);
//   SetBoard("r r b r . .");
//   Swap(3, 2);
//   EXPECT_EQ(Block(2).Level, 1);
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "game/match/Match3.h"
#include "game/match/board/BlockWrapper.h"
#include "support/GameTest.h"

namespace Lumaris {

class MatchTest : public GameTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  /// A two-board match is one against the computer, which does not move until `StartWaves`.
  void StartMatch(EGameType type = EGameType::Single);
  void StartEvent(ESingleGameType event, int rows = 9, int columns = 6);
  /// Rebuilds the match that was last started from `Match3::RejoinData`.
  void RejoinMatch();
  /// Runs the intro, up to the first wave.
  void StartWaves();
  /// As the game does after the result.
  void DisposeMatch();
  /// A versus match built anew at each window shape that the game is played at, a phone's, a tall
  /// one's and a wide window's, with `check` run in each.
  void AtEveryWindowShape(const std::function<void(int width, int height)>& check,
                          EGameType type = EGameType::Pvp);

  /// A kind of match with roads and a HUD of its own. Against the computer a versus or a co-op is
  /// the same match as against a peer.
  struct Mode {
    const char* name;
    EGameType type;
    ESingleGameType event = ESingleGameType::None;
  };
  /// Starts a match of that kind anew.
  void StartMode(const Mode& mode);
  /// Versus, co-op and the two solo events, each built anew at each window shape, the small
  /// phone's too, with `check` run in each.
  void InEveryModeAtEveryWindowShape(const std::function<void(const Mode& mode)>& check);

  /// Lays blocks out by cell, between spaces: a letter of "rygbpx" (the colours), "G" (galaxy
  /// power) or "M" (meteor), and then a tower's level. Cells that are "." or not listed get a
  /// pattern of green, blue and purple that has no move.
  static void SetBoard(std::string_view layout, int groupId = 0);
  /// The next blocks that fall into each column of any board, in `SetBoard`'s letters.
  static void SetRefills(std::vector<std::string_view> columns);
  static BlockData& Block(int cell, int groupId = 0);
  static void SetPoints(int points, int groupId = 0);

  /// Swaps, and runs until the board has settled.
  void Swap(int from, int to, int groupId = 0);
  /// Runs until no cell of any board has been busy for a few frames.
  void Settle();
  void Step(int frames = 1);
  void RunFor(double seconds);
  /// The board is full and at rest, with unique ids, its views equal to its records, and exactly
  /// its towers registered to shoot.
  static void ExpectSound(int groupId = 0);

  /// The skills of the five colours, by group; set them before the match starts.
  std::vector<EBlockSkillType> decks[2];
  /// Makes the next match one against a peer, for a fixture that has put the client in a room.
  bool isNetworked = false;

 private:
  void BuildMatch(bool rejoin);
};

}  // namespace Lumaris
