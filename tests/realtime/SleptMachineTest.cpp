// A machine that sleeps for days with the game open: the backend's clock and the device's move on,
// while the game's own clock, which counts only time awake, stands still. The session the game
// holds has run out meanwhile, and nothing told it so.
#include <gmock/gmock.h>
#include <httplib.h>

#include <chrono>
#include <map>
#include <thread>

#include "base/Text.h"
#include "realtime/DrivenClient.h"
#include "support/TemporaryFolder.h"
#include "support/WaitBound.h"

namespace Lumaris {
namespace {

constexpr int Days = 3 * 24 * 3600;
/// Game seconds in one turn of a player; the other is served meanwhile.
constexpr double Turn = 0.25;
/// Game seconds in one turn of a player on the way home.
constexpr double HomewardTurn = 0.5;
/// Turns on the way home in which two games that are back in their match must have played it
/// together to count as on their way.
constexpr int PlayedTogetherTurns = 10;

std::string Texts(DrivenClient& client) {
  std::string texts;
  const Json tree = client.Do("tree");
  for (const Json& node : tree["nodes"].Items()) {
    if (!node["text"].AsString().empty()) texts += node["text"].AsString() + " | ";
  }
  return texts;
}

class SleptMachine : public testing::Test {
 protected:
  void SetUp() override {
    for (DrivenClient* client : {&ann, &bob}) {
      client->Do("until PopupTermsPrivacy 60\nwait 0.5\ntap tglAgreeAll\ntap btnAgree");
      CloseGreetings(*client);
    }
  }

  /// Both games slept as long as the backend's clock moved on.
  void SleepBoth(int seconds) {
    const Json body = Json::Object({{"seconds", seconds}});
    ASSERT_TRUE(httplib::Client(backend.Url).Post("/test/clock", body.Dump(), "application/json"));
    for (DrivenClient* client : {&ann, &bob}) client->Do(Format("skip {0}", seconds));
  }

  /// Steps both in turns until both play, for `seconds` of their clock and as many of the wall's,
  /// which the room service that seats them goes by; a restart on the way ends the test.
  void ExpectBothPlaying(double seconds) {
    for (Testing::WaitBound bound = Testing::WaitBound::OfPlay(seconds, Turn); !bound.IsSpent();) {
      bool bothPlay = true;
      for (DrivenClient* client : {&ann, &bob}) {
        const Json state = client->Do(Format("wait {0}\nstate", Turn));
        const std::string texts = Texts(*client);
        ASSERT_THAT(texts, testing::Not(testing::HasSubstr("The game will restart")))
            << client->Log();
        bothPlay = state.GetText("status").starts_with("InGame") && bothPlay;
      }
      if (bothPlay) return;
    }
    ADD_FAILURE() << "They never met\n" << Texts(ann) << Texts(bob) << ann.Log();
  }

  /// One step of a player on the way home; whether it is there.
  static bool TakeATurnTowardsHome(DrivenClient& client) {
    const Json state = client.Do(Format("wait {0}\nstate", HomewardTurn));
    const std::string texts = Texts(client);
    EXPECT_THAT(texts, testing::Not(testing::HasSubstr("The game will restart"))) << texts;
    if (state.GetText("status") == "Lobby" && state["popups"].Count() == 0) return true;
    const Json popups = state["popups"];
    const std::string top = popups.Count() > 0 ? popups[popups.Count() - 1].AsString() : "";
    if (top == "PopupAlert" || top == "PopupDefenceEnd") {
      client.Do(Format("until {0}/btnOk 10\ntap {0}/btnOk", top));
    } else if (!top.empty() && state.GetText("status") == "Lobby") {
      // What the lobby shows on arrival, a reward say, closes as any popup does.
      client.Do("back");
    }
    return false;
  }

  /// Both in one match that goes on, with no alert over it: the same wave, one of them its master.
  bool ArePlayingTogether() {
    const Json anns = ann.Do("state"), bobs = bob.Do("state");
    for (const Json& state : {anns, bobs}) {
      if (state.GetText("status") != "InGamePlaying" || state["popups"].Count() > 0) return false;
    }
    const Json& a = anns["match"];
    const Json& b = bobs["match"];
    return a.GetBool("master") != b.GetBool("master") && a.GetInt("wave") == b.GetInt("wave");
  }

  const Testing::TemporaryFolder folder;
  const BackendProcess backend{folder.Path(), true};
  DrivenClient ann{folder.Path() / "Annika", backend, {}};
  DrivenClient bob{folder.Path() / "Bertil", backend, {}};
};

TEST_F(SleptMachine, WakesIntoASessionThatMeetsTheNextPlayerWithoutARestart) {
  SleepBoth(Days);
  for (DrivenClient* client : {&ann, &bob}) {
    client->Do("tap btnStartPvPMode\nuntil PopupMatchReady\nwait 0.5\ntap btnPlayQuick\nwait 0.5");
  }
  ExpectBothPlaying(60);
  for (DrivenClient* client : {&ann, &bob}) {
    EXPECT_EQ(client->Do("state").GetInt("errors", -1), 0) << client->Log();
  }
}

// Both machines slept through a match: their links broke, and the backend's clock moved on past
// every session. Each game wakes into a way on: the lobby, or a match it can play.
TEST_F(SleptMachine, ThatSleptThroughAMatchWakesIntoAWayOn) {
  for (DrivenClient* client : {&ann, &bob}) {
    client->Do("tap btnStartPvPMode\nuntil PopupMatchReady\nwait 0.5\ntap btnPlayQuick\nwait 0.5");
  }
  ExpectBothPlaying(60);
  for (DrivenClient* client : {&ann, &bob}) client->Freeze();
  std::this_thread::sleep_for(std::chrono::seconds(7));
  const Json body = Json::Object({{"seconds", Days}});
  ASSERT_TRUE(httplib::Client(backend.Url).Post("/test/clock", body.Dump(), "application/json"));
  for (DrivenClient* client : {&ann, &bob}) {
    client->Thaw();
    client->Do(Format("skip {0}", Days));
  }
  // As players on two machines would, both at once: OK to what is told, the result's OK, back to
  // what the lobby shows on the way in, and home; or back in the match, the two together. Served
  // one after the other, the first waited out every try of its rejoin for a snapshot from the
  // other, whose old link the service still counted while that game, not yet served, had not
  // given it up. A match that goes on may take longer than these turns to end: the other's word
  // of its loading, lost with the links, is waited for, and a snapshot is sent only once the
  // waves have begun.
  // The way is the room service's and the backend's to answer as much as the games': the links
  // that it lets go, and its answers to a rejoin, go by the wall's clock. So both are on their
  // way for a minute of their clocks and of the wall's, at the least.
  std::map<const DrivenClient*, bool> isHome;
  int turnsPlayedTogether = 0;
  for (Testing::WaitBound bound = Testing::WaitBound::OfPlay(60, HomewardTurn);
       !(isHome[&ann] && isHome[&bob]) && !bound.IsSpent();) {
    for (DrivenClient* client : {&ann, &bob}) {
      if (!isHome[client]) isHome[client] = TakeATurnTowardsHome(*client);
    }
    turnsPlayedTogether = ArePlayingTogether() ? turnsPlayedTogether + 1 : 0;
    if (turnsPlayedTogether == PlayedTogetherTurns) return;
  }
  for (DrivenClient* client : {&ann, &bob}) {
    EXPECT_TRUE(isHome[client]) << client->Do("state").GetText("status") << "\n"
                                << Texts(*client) << client->Log();
  }
}

}  // namespace
}  // namespace Lumaris
