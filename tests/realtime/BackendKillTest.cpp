// The backend dies without warning at any moment of a game's boot, or of a match against the
// computer, and comes back on its store.
#include <gmock/gmock.h>

#include "base/Text.h"
#include "support/BackendProcess.h"
#include "support/Enrolment.h"
#include "support/GameProcess.h"
#include "support/TemporaryFolder.h"
#include "support/WaitBound.h"

namespace Lumaris {
namespace {

/// A backend, and the profile of a player enrolled on it, which the test kills and starts again.
class KilledBackend : public testing::Test {
 protected:
  void SetUp() override { EnrolReturningPlayer(place / "profile", url, "Kestrel"); }

  /// On the ports that the game was told of, and on its store.
  void StartAgain() {
    const std::string scheme = "http://";
    ASSERT_TRUE(url.starts_with(scheme)) << url;
    backend =
        std::make_unique<BackendProcess>(folder.Path(), false, url.substr(scheme.size()), rooms);
  }

  const Testing::TemporaryFolder folder;
  std::unique_ptr<BackendProcess> backend = std::make_unique<BackendProcess>(folder.Path());
  const std::string url = backend->Url, rooms = backend->RoomsAddress;
  const std::filesystem::path place = folder.Path() / "player";
};

/// Game seconds from the launch to the kill: at the terms, in the sign-in, the sheets, the lobby.
class BackendKill : public KilledBackend, public testing::WithParamInterface<double> {};

TEST_P(BackendKill, LeavesAProfileThatBootsOnceTheBackendIsBack) {
  {
    GameProcess game(place, url, rooms);
    // A command a line, each answered before the next goes.
    for (const char* command :
         {"until PopupTermsPrivacy 60", "wait 0.5", "tap tglAgreeAll", "tap btnAgree"}) {
      ASSERT_TRUE(game.Do(command).GetBool("ok")) << command << "\n" << game.Log();
    }
    game.Do(Format("wait {0}", GetParam()));
    backend.reset();
    // The game meets the missing backend, and is then killed too.
    game.Do("wait 3");
    game.Kill();
  }

  StartAgain();
  GameProcess game(place, url, rooms);
  for (const char* command :
       {"until PopupServiceShutDown 60", "wait 0.5", "tap PopupServiceShutDown/btnOk", "wait 1"}) {
    const Json reply = game.Do(command);
    ASSERT_TRUE(reply.GetBool("ok")) << command << " => " << reply.Dump() << "\n"
                                     << game.Do("state").Dump() << "\n"
                                     << game.Log();
  }
  const Json state = game.Do("state");
  EXPECT_EQ(state.GetText("status"), "Lobby") << game.Log();
  EXPECT_EQ(state.GetInt("errors", -1), 0) << game.Log();
}

INSTANTIATE_TEST_SUITE_P(Moments, BackendKill, testing::Values(0.0, 0.3, 1.0, 3.0));

/// The match as the driver describes it: boards, enemies, points, hearts and the wave.
std::string MatchOf(GameProcess& game) { return game.Do("state")["match"].Dump(); }

std::string StatusOf(GameProcess& game) { return game.Do("state").GetText("status"); }

// Once the game finds the network gone it covers a match against the computer with the loading
// view and an alert, and the player can do nothing: neither may the computer or the waves. The
// match stands still until the backend is back and the alert answered, and then goes on.
using BackendKillInAMatch = KilledBackend;

TEST_F(BackendKillInAMatch, LeavesAMatchAgainstTheComputerStandingStillUntilItIsBack) {
  GameProcess game(place, url, rooms);
  const auto run = [&](const std::string& script) {
    for (const std::string& line : Split(script, '\n')) {
      const Json reply = game.Do(line);
      if (!reply.GetBool("ok")) {
        throw std::runtime_error(Format("{0} => {1}\n{2}", line, reply.Dump(), game.Log()));
      }
    }
  };
  run("until PopupTermsPrivacy 60\nwait 0.5\ntap tglAgreeAll\ntap btnAgree");
  run("until PopupServiceShutDown 60\nwait 0.5\ntap PopupServiceShutDown/btnOk\nwait 1");
  for (int presses = 0; game.Do("state")["popups"].Count() > 0; ++presses) {
    ASSERT_LT(presses, 10) << game.Do("state").Dump();
    run("back\nwait 0.5");
  }
  // Nobody else searches, so the computer steps in.
  run("tap btnStartPvPMode\nuntil PopupMatchReady\nwait 0.5\ntap btnPlayQuick");
  for (Testing::WaitBound bound = Testing::WaitBound::OfPlay(100, 0.25);
       StatusOf(game) != "InGamePlaying";) {
    ASSERT_FALSE(bound.IsSpent()) << "The computer is never offered\n" << game.Log();
    run("wait 0.25");
  }
  // Enemies on both roads, towers shooting them, the computer moving.
  run("wait 10");

  backend.reset();
  // By its link to the room service, which the transport times out on the wall's clock.
  for (Testing::WaitBound bound = Testing::WaitBound::OfPlay(20, 0.25);
       StatusOf(game) == "InGamePlaying";) {
    ASSERT_FALSE(bound.IsSpent()) << "The game never finds the backend gone\n" << game.Log();
    run("wait 0.25");
  }
  // What was under way when the network went comes to rest: a move's cascade, however long it
  // takes, and then the tracers that its merge sends.
  for (int turn = 0; !game.Do("state")["match"].GetBool("stable"); ++turn) {
    ASSERT_LT(turn, 80) << "the boards never come to rest\n" << game.Do("state").Dump();
    run("wait 0.25");
  }
  run("wait 2");
  EXPECT_EQ(StatusOf(game), "InGamePause");
  const std::string held = MatchOf(game);
  run("wait 15");
  EXPECT_EQ(MatchOf(game), held) << "the match went on under the loading view";

  StartAgain();
  // Every alert that the gone backend left is answered as the player would, until play goes on.
  for (Testing::WaitBound bound = Testing::WaitBound::OfPlay(30, 0.5);
       StatusOf(game) != "InGamePlaying";) {
    ASSERT_FALSE(bound.IsSpent()) << game.Do("state").Dump() << "\n" << game.Log();
    const Json popups = game.Do("state")["popups"];
    if (popups.Count() > 0 && popups[popups.Count() - 1].AsString() == "PopupAlert") {
      run("tap PopupAlert/btnOk");
    }
    run("wait 0.5");
  }
  run("wait 3");
  EXPECT_EQ(StatusOf(game), "InGamePlaying");
  EXPECT_NE(MatchOf(game), held) << "the match stands still after the return";
  EXPECT_EQ(game.Do("state").GetInt("errors", -1), 0) << game.Log();
}

}  // namespace
}  // namespace Lumaris
