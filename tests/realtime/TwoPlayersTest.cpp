// Two games, each its own process, meet on one orbitile-backend as players would.
#include <gmock/gmock.h>

#include "base/Text.h"
#include "support/BackendProcess.h"
#include "support/Enrolment.h"
#include "support/GameProcess.h"
#include "support/TemporaryFolder.h"
#include "support/WaitBound.h"

namespace Lumaris {
namespace {

/// Game seconds in one turn of a player; the other is served meanwhile.
constexpr double Turn = 0.25;

class TwoPlayers : public testing::Test {
 protected:
  struct Player {
    std::string Name;
    std::unique_ptr<GameProcess> Game;
  };

  void SetUp() override {
    for (Player* player : {&ann, &bob}) {
      const std::filesystem::path place = folder.Path() / player->Name;
      EnrolReturningPlayer(place / "profile", backend.Url, player->Name);
      player->Game = std::make_unique<GameProcess>(place, backend.Url, backend.RoomsAddress);
    }
  }

  /// Neither game may have logged an error on the way.
  void TearDown() override {
    for (Player* player : {&ann, &bob}) {
      EXPECT_EQ(player->Game->Do("state").GetInt("errors", -1), 0) << player->Name << "\n"
                                                                   << player->Game->Log();
    }
  }

  /// Runs the commands one by one; the first that fails ends the test.
  void Do(Player& player, std::string_view script) {
    for (const std::string& command : Split(std::string(script), '\n')) {
      const Json reply = player.Game->Do(command);
      ASSERT_TRUE(reply.GetBool("ok"))
          << player.Name << ": " << command << " => " << reply.Dump() << "\n"
          << player.Game->Log();
    }
  }

  /// Both through the terms and the boot's notices to the choice of a match; in turns, so that
  /// neither stalls the other.
  void WelcomeBoth(std::string_view modeButton = "btnStartPvPMode") {
    for (const std::string_view step :
         {"until PopupTermsPrivacy\nwait 0.5\ntap tglAgreeAll\ntap btnAgree",
          "until PopupServiceShutDown\nwait 0.5", "tap PopupServiceShutDown/btnOk\nwait 2"}) {
      for (Player* player : {&ann, &bob}) ASSERT_NO_FATAL_FAILURE(Do(*player, step));
    }
    for (Player* player : {&ann, &bob}) {
      for (int presses = 0; player->Game->Do("state")["popups"].Count() > 0; ++presses) {
        ASSERT_LT(presses, 10) << player->Name << ": the home screen keeps a popup";
        Do(*player, "back\nwait 0.5");
      }
      ASSERT_NO_FATAL_FAILURE(
          Do(*player, Format("tap {0}\nuntil PopupMatchReady\nwait 0.5", modeButton)));
    }
  }

  /// The visible texts, a line each, as "path = text".
  std::string Texts(Player& player) {
    std::string texts;
    const Json tree = player.Game->Do("tree");
    for (const Json& node : tree["nodes"].Items()) {
      texts += node["path"].AsString() + " = " + node["text"].AsString() + "\n";
    }
    return texts;
  }

  /// In a match the screen names both players, from their cards; the lobby names only its own.
  bool ShowsBothCards(Player& player) {
    bool hasAnn = false, hasBob = false;
    for (const std::string& line : Split(Texts(player), '\n')) {
      hasAnn = hasAnn || line.ends_with("= " + ann.Name);
      hasBob = hasBob || line.ends_with("= " + bob.Name);
    }
    return hasAnn && hasBob;
  }

  /// Steps both in turns until each shows a match with both players' cards, for `seconds` of their
  /// clock and as many of the wall's, which the room service that seats them goes by.
  bool BothSeeTheirMatch(double seconds = 60) {
    for (Testing::WaitBound bound = Testing::WaitBound::OfPlay(seconds, Turn); !bound.IsSpent();) {
      bool bothSeeIt = true;
      for (Player* player : {&ann, &bob}) {
        player->Game->Do(Format("wait {0}", Turn));
        const bool inMatch = player->Game->Do("state")["status"].AsString().starts_with("InGame");
        bothSeeIt = inMatch && ShowsBothCards(*player) && bothSeeIt;
      }
      if (bothSeeIt) return true;
    }
    return false;
  }

  Testing::TemporaryFolder folder;
  BackendProcess backend{folder.Path()};
  Player ann{"Annika"}, bob{"Bertil"};
};

class QuickMatch : public TwoPlayers, public testing::WithParamInterface<const char*> {};

TEST_P(QuickMatch, BringsTheTwoTogetherAndEachHoldsTheOthersCard) {
  ASSERT_NO_FATAL_FAILURE(WelcomeBoth(GetParam()));
  Do(ann, "tap btnPlayQuick\nwait 0.5");
  Do(bob, "tap btnPlayQuick\nwait 0.5");
  EXPECT_TRUE(BothSeeTheirMatch()) << Texts(ann) << Texts(bob);
}

INSTANTIATE_TEST_SUITE_P(Modes, QuickMatch, testing::Values("btnStartPvPMode", "btnStartCoOpMode"),
                         [](const auto& info) {
                           return std::string_view(info.param).ends_with("CoOpMode") ? "CoOp"
                                                                                     : "Versus";
                         });

TEST_F(TwoPlayers, MeetByTheNumberThatTheHostPassesOn) {
  ASSERT_NO_FATAL_FAILURE(WelcomeBoth());
  Do(ann, "tap btnPlayWithFriend\nwait 0.5\ntap btnCreateRoom\nuntil txtRoomNo\nwait 0.5");
  std::string number;
  const Json tree = ann.Game->Do("tree");
  for (const Json& node : tree["nodes"].Items()) {
    if (node["path"].AsString().ends_with("txtRoomNo")) number = node["text"].AsString();
  }
  ASSERT_EQ(number.size(), 6u) << Texts(ann);

  Do(bob, "tap btnPlayWithFriend\nwait 0.5\ntap btnJoinRoom\nwait 0.5\ntap infRoomNo");
  Do(bob, "type " + number + "\ntap PopupMatchWithFriendReady/btnOk");
  EXPECT_TRUE(BothSeeTheirMatch()) << Texts(ann) << Texts(bob);
}

}  // namespace
}  // namespace Lumaris
