// A versus result whose title tells how the backend settled the match, where that is not what the
// screen saw: the room service, not the screen, decides who left first.
#include <gmock/gmock.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "base/Enum.h"
#include "base/Text.h"
#include "engine/Time.h"
#include "game/app/GameManager.h"
#include "game/app/MatchClaim.h"
#include "game/framework/sound/SoundManager.h"
#include "game/server/ServerModel.h"
#include "support/InterceptedTest.h"

namespace Lumaris {
namespace {

using EStatus = GameManager::EStatus;

class SettledResultTest : public InterceptedTest {
 protected:
  static bool IsAlertUp() {
    const std::vector<std::string> popups = GameProbe::Popups();
    return std::ranges::find(popups, "PopupAlert") != popups.end();
  }

  /// Launches the game, and from home plays a quick match of the mode that `button` starts, until
  /// it is under way.
  void StartQuickMatch(const char* button) {
    LaunchIntercepted();
    AwaitHome();
    Do(Format("tap {0}\nuntil PopupMatchReady\nwait 0.5\ntap btnPlayQuick", button));
    ASSERT_TRUE(
        RunUntil([] { return GameManager::Instance()->Status == EStatus::InGamePlaying; }, 60));
  }

  /// Plays a quick versus and gives it up.
  void StartAndGiveUp() {
    ASSERT_NO_FATAL_FAILURE(StartQuickMatch("btnStartPvPMode"));
    Do("wait 1\ntap btnSurrender\nuntil PopupAlert\nwait 0.5\ntap PopupAlert/btnOk");
  }

  /// Plays a quick versus, gives up and waits for the result to open.
  void PlayAndGiveUp() {
    ASSERT_NO_FATAL_FAILURE(StartAndGiveUp());
    Do("until PopupDefenceEnd 60");
  }

  /// The co-op keys that the backend holds, asked of it directly.
  int64_t KeysHeld() {
    const Json body = Json::Object({{"token", ServerModel::Instance()->Token()}});
    return Json::Parse(client->EmbeddedServer()
                           .Handle("POST", "/attr/currency", body.Dump())
                           .Body)["currency"]
        .GetLong("coop_key");
  }

  /// The result sound that plays: its outcome's name, or empty.
  static std::string ResultSoundPlaying() {
    std::string playing;
    for (const char* outcome : {"victory", "defeat", "coop"}) {
      const std::string clip = Format("sfx_result_{0}", outcome);
      if (SoundManager::GetPlayingAudioCount(Audio::AudioType::Sound, clip) > 0) {
        playing += playing.empty() ? outcome : Format(" {0}", outcome);
      }
    }
    return playing;
  }

  /// The title over the player's own panel of the result, in English; empty while it shows none.
  std::string OwnTitle() {
    const Json tree = Do("tree");
    for (const Json& node : tree["nodes"].Items()) {
      const std::string path = node.GetText("path");
      if (Contains(path, "PopupDefenceEnd/") && Contains(path, "/userItem/") &&
          path.ends_with("/images") && !node.GetText("text").empty()) {
        return node.GetText("text");
      }
    }
    return "";
  }
};

/// How the backend settled the match, and the title and the sound that tell it.
struct Settled {
  const char* result;
  const char* title;
  const char* sound;
  /// Or answered before the backend settled the match, whose record comes with a later ask.
  bool isInTheClaimsAnswer;
};

TEST_F(SettledResultTest, TheTitleTellsTheResultThatTheBackendSettled) {
  const auto settleAs = [](const char* result) {
    return [result](Json answer) {
      for (const Json& record : answer["match"]["histories"].Items()) {
        Json(record).Set("match_result", result);
        Json(record).Set("trophy_gain", 0);
      }
      return answer;
    };
  };
  // The player gives up, and the screen's own result is the defeat.
  for (const Settled& settled :
       {Settled{"draw", "Draw", "coop", true}, Settled{"win", "VICTORY", "victory", true},
        Settled{"lose", "DEFEAT", "defeat", true}, Settled{"draw", "Draw", "coop", false},
        Settled{"win", "VICTORY", "victory", false}}) {
    const std::string what = Format("{0} {1}", settled.result, settled.isInTheClaimsAnswer);
    if (settled.isInTheClaimsAnswer) {
      Rewrite("/match/claim/pvp", settleAs(settled.result));
    } else {
      Rewrite("/match/claim/pvp", [](Json answer) {
        Json(answer["match"]).Set("histories", Json::Array());
        return answer;
      });
      Rewrite("/match/histories", settleAs(settled.result));
    }
    PlayAndGiveUp();
    EXPECT_EQ(ResultSoundPlaying(), settled.isInTheClaimsAnswer ? settled.sound : "defeat") << what;
    Do("until PopupDefenceEnd/btnScreenTouch 60\nwait 0.5");
    EXPECT_EQ(OwnTitle(), settled.isInTheClaimsAnswer ? settled.title : "DEFEAT") << what;
    // The reward view tells it once it is known, with the figures that the backend paid, and a
    // result that the record turns round sounds as the title now tells it.
    Do("tap PopupDefenceEnd/btnScreenTouch");
    if (!settled.isInTheClaimsAnswer) {
      ASSERT_TRUE(RunUntil([&] { return OwnTitle() == settled.title; }, 30)) << what;
      EXPECT_EQ(ResultSoundPlaying(), settled.sound) << what;
    }
    Do("until PopupDefenceEnd/btnOk 30\nwait 4");
    EXPECT_EQ(OwnTitle(), settled.title) << what;
    EXPECT_EQ(TextOf("txtTrophyTotal"), "+0") << what;
  }
}

/// A co-op result shows the wave that the backend paid to, which is the last that the player was in
/// the room for, and the keys that it paid: at once where the claim's answer holds the record, and
/// else once the record has come (a spinner stands where the keys go meanwhile: a look). A claim
/// settled while its answer waited, in another request, is answered with the record and an empty
/// diff: its keys are what the account's grew by, where it once showed "Co-op Key x0".
TEST_F(SettledResultTest, ACoOpResultShowsTheWaveAndTheKeysThatTheBackendPaid) {
  enum class EAnswer { WithTheRecord, SettledWhileItWaited, BeforeTheRecord, PaidBeforeTheRecord };
  const auto paidTo = [](int wave) {
    return [wave](Json answer) {
      for (const Json& record : answer["match"]["histories"].Items()) {
        Json(record).Set("max_wave", wave);
      }
      return answer;
    };
  };
  for (const EAnswer answered : {EAnswer::WithTheRecord, EAnswer::SettledWhileItWaited,
                                 EAnswer::BeforeTheRecord, EAnswer::PaidBeforeTheRecord}) {
    const bool isInTheClaimsAnswer =
        answered == EAnswer::WithTheRecord || answered == EAnswer::SettledWhileItWaited;
    if (answered == EAnswer::WithTheRecord) {
      Rewrite("/match/claim/coop", paidTo(3));
    } else if (answered == EAnswer::SettledWhileItWaited) {
      Rewrite("/match/claim/coop", [&](Json answer) {
        Json(answer["diff"]["attr"]).Set("currency", Json::Object());
        return paidTo(3)(answer);
      });
    } else if (answered == EAnswer::PaidBeforeTheRecord) {
      // The pay in its diff and the account, but a record cut short of the match, which comes
      // later: the keys are the diff's, the account having held them since the answer. They once
      // showed none, what the keys grew by after it.
      Rewrite("/match/claim/coop", [](Json answer) {
        Json(answer["match"]).Set("histories", Json::Array());
        return answer;
      });
      Rewrite("/match/histories", paidTo(3));
    } else {
      // Answered as a claim that waits: the account as it stood, no record of the match.
      Rewrite("/match/claim/coop", [](Json answer) {
        Json(answer["match"]).Set("histories", Json::Array());
        answer.Remove("currency");
        answer.Remove("diff");
        return answer;
      });
      Rewrite("/match/histories", paidTo(3));
    }
    ASSERT_NO_FATAL_FAILURE(StartQuickMatch("btnStartCoOpMode"));
    const int64_t keysBefore = KeysHeld();
    // Nobody moves, and the waves overrun the goal.
    Do("until PopupDefenceEnd/btnOk 900\nwait 0.7");
    const auto keysShown = [this] { return TextOf("/txtCoOpKeys"); };
    if (!isInTheClaimsAnswer) {
      EXPECT_EQ(keysShown(), "") << "no keys before the record";
      EXPECT_NE(TextOf("txtCoOpWave"), "Wave 3");
      Do("wait 3");
    }
    const int64_t paid = ServerModel::Instance()->UserInit.Attr.Currency.CoopKey - keysBefore;
    EXPECT_GT(paid, 0) << EnumName(answered);
    EXPECT_EQ(TextOf("txtCoOpWave"), "Wave 3") << EnumName(answered);
    EXPECT_EQ(keysShown(), Format("Co-op Key x{0}", paid)) << EnumName(answered);
  }
}

/// A claim that the backend carried out but whose answer failed on its way back, with a status
/// that bears no refusal of the game server's or one that nobody could read: only the record of
/// matches tells what it paid, and the result waits for it as for a claim answered unsettled,
/// where it showed nothing won ("+0", no keys) over what the backend had paid. One that the game
/// server refused paid nothing, and shows so at once; one that never reached the backend shows
/// nothing won once the record has been asked for and lacks it.
TEST_F(SettledResultTest, AResultWhoseClaimsAnswerFailedAfterThePayShowsWhatTheRecordSays) {
  // The record's word for what the defeat took.
  Rewrite("/match/histories", [](Json answer) {
    for (const Json& record : answer["match"]["histories"].Items()) {
      Json(record).Set("trophy_gain", -7);
    }
    return answer;
  });
  for (const Failure& failure : EveryRequestFailure) {
    SCOPED_TRACE(failure.what);
    Fail("/match/claim/pvp", failure);
    ASSERT_NO_FATAL_FAILURE(StartAndGiveUp());
    // The failure is told, and the result comes after.
    DismissAlert();
    Do("until PopupDefenceEnd/btnScreenTouch 60\nwait 0.5\ntap PopupDefenceEnd/btnScreenTouch");
    Do("until PopupDefenceEnd/btnOk 30\nwait 4");
    EXPECT_EQ(TextOf("txtTrophyTotal"), failure.IsCarriedOut() ? "-7" : "+0");
    EXPECT_EQ(OwnTitle(), "DEFEAT");
    EXPECT_FALSE(IsAlertUp());
  }

  Fail("/match/claim/coop", {"500", 500});
  ASSERT_NO_FATAL_FAILURE(StartQuickMatch("btnStartCoOpMode"));
  const int64_t keysBefore = KeysHeld();
  // Nobody moves, and the waves overrun the goal.
  Do("until PopupAlert 900");
  DismissAlert();
  Do("until PopupDefenceEnd/btnOk 60\nwait 4");
  const int64_t paid = KeysHeld() - keysBefore;
  EXPECT_GT(paid, 0);
  EXPECT_EQ(TextOf("/txtCoOpKeys"), Format("Co-op Key x{0}", paid));
}

/// A co-op claim answered 500 after the pay, while keys came to the account from elsewhere before
/// its record was looked at (its other device): the result shows the keys that the claim paid, as
/// its answer kept under its key tells, where it showed all that the keys had grown by since.
TEST_F(SettledResultTest,
       ACoOpResultWhoseClaimsAnswerFailedShowsItsOwnKeysThoughKeysCameMeanwhile) {
  constexpr int64_t Elsewhere = 100;
  ASSERT_NO_FATAL_FAILURE(StartQuickMatch("btnStartCoOpMode"));
  Fail("/match/claim/coop", {"500", 500});
  const int64_t keysBefore = KeysHeld();
  bool isGiven = false;
  Rewrite("/match/histories", [&](Json answer) {
    if (std::exchange(isGiven, true)) return answer;
    Post("/test/attr/currency/update", Json::Object({{"token", ServerModel::Instance()->Token()},
                                                     {"coop_key", KeysHeld() + Elsewhere}}));
    return answer;
  });
  // Nobody moves, and the waves overrun the goal.
  Do("until PopupAlert 900");
  DismissAlert();
  Do("until PopupDefenceEnd/btnOk 60\nwait 4");
  EXPECT_TRUE(isGiven);
  const int64_t paid = KeysHeld() - keysBefore - Elsewhere;
  EXPECT_GT(paid, 0);
  EXPECT_EQ(TextOf("/txtCoOpKeys"), Format("Co-op Key x{0}", paid));
}

/// A versus claim settled while its answer waited, in another request, answered with the record and
/// a difference of nothing, while trophies came to the account from elsewhere too: the lobby's
/// arrival flies in the trophies that the record says the match paid, where it flew in all that
/// the trophies had grown by over the claim.
TEST_F(SettledResultTest,
       AVersusSettledElsewhereCreditsTheRecordsTrophiesThoughTrophiesCameMeanwhile) {
  constexpr int64_t Paid = 12;
  constexpr int64_t Elsewhere = 50;
  int64_t trophiesBefore = 0;
  Rewrite("/match/claim/pvp", [&](Json answer) {
    for (const Json& record : answer["match"]["histories"].Items()) {
      Json(record).Set("match_result", "win");
      Json(record).Set("trophy_gain", Paid);
    }
    Json(answer["currency"]).Set("trophy", trophiesBefore + Paid + Elsewhere);
    answer.Set("diff", Json::Object());
    return answer;
  });
  ASSERT_NO_FATAL_FAILURE(StartQuickMatch("btnStartPvPMode"));
  trophiesBefore = ServerModel::Instance()->UserInit.Attr.Currency.Trophy;
  Do("wait 1\ntap btnSurrender\nuntil PopupAlert\nwait 0.5\ntap PopupAlert/btnOk");
  Do("until PopupDefenceEnd 60");
  ASSERT_EQ(ServerModel::Instance()->UserInit.Attr.Currency.Trophy,
            trophiesBefore + Paid + Elsewhere);
  ASSERT_TRUE(VersusSettled().has_value());
  EXPECT_EQ(ServerModel::Instance()->Diff.GetCurrencyDiff(Models::Diff::Type::Trophy), Paid);
}

/// A co-op claim answered before its settlement, whose room then undoes the match, nobody having
/// played it: the result tells that it paid nothing, as a versus result shows nothing won, where it
/// waited for a record that never comes for as long as it was up; and home looks for none.
TEST_F(SettledResultTest, ACoOpResultOfAMatchThatItsRoomUndidTellsThatItPaidNothing) {
  Rewrite("/match/claim/coop", [](Json answer) {
    Json(answer["match"]).Set("histories", Json::Array());
    answer.Remove("currency");
    answer.Remove("diff");
    return answer;
  });
  Rewrite("/match/histories", [](Json answer) {
    Json match = answer["match"];
    Json undone = Json::Array();
    for (const Json& record : match["histories"].Items()) {
      undone.Add(Json::Object({{"match_id", record["match_id"]}}));
    }
    match.Set("histories", Json::Array());
    match.Set("undone", undone);
    return answer;
  });
  ASSERT_NO_FATAL_FAILURE(StartQuickMatch("btnStartCoOpMode"));
  Do("until PopupDefenceEnd/btnOk 900\nwait 0.7");
  EXPECT_EQ(TextOf("/txtCoOpKeys"), "") << "nothing is known before the history is asked";
  ASSERT_TRUE(RunUntil([this] { return TextOf("/txtCoOpKeys") == "Co-op Key x0"; }, 10));
  EXPECT_FALSE(IsSettlementAwaited());
  Do("tap PopupDefenceEnd/btnOk");
  ASSERT_TRUE(RunUntil([] { return GameManager::Instance()->IsLobby(); }, 30));
  EXPECT_FALSE(IsMatchRecordOwed());
}

/// The result's wait for a record and the look for it at home are one watch: one ask at a time, on
/// one schedule that the result begins soon, and that home goes on with where the result left it.
TEST_F(SettledResultTest, TheResultAndHomeAskForTheRecordOnOneSchedule) {
  Rewrite("/match/claim/pvp", [](Json answer) {
    Json(answer["match"]).Set("histories", Json::Array());
    return answer;
  });
  std::vector<double> asks;
  double recordFrom = 1e9;
  Rewrite("/match/histories", [&](Json answer) {
    asks.push_back(Time::Now(EClock::Unscaled));
    if (asks.back() < recordFrom) Json(answer["match"]).Set("histories", Json::Array());
    return answer;
  });
  PlayAndGiveUp();
  Do("until PopupDefenceEnd/btnScreenTouch 60\nwait 0.5\ntap PopupDefenceEnd/btnScreenTouch");
  const double resultAt = Time::Now(EClock::Unscaled);
  Do("wait 50\ntap PopupDefenceEnd/btnOk");
  ASSERT_TRUE(RunUntil([] { return GameManager::Instance()->IsLobby(); }, 30));
  const double homeAt = Time::Now(EClock::Unscaled);
  Do("wait 40");
  recordFrom = Time::Now(EClock::Unscaled);
  Do("wait 16");

  const auto atHome = std::ranges::find_if(asks, [&](double ask) { return ask >= homeAt - 0.5; });
  ASSERT_GE(std::distance(asks.begin(), atHome), 5);
  ASSERT_GE(std::distance(atHome, asks.end()), 3);
  // Sooner at first, from the result's wait (which begins as its panel has moved, about 0.5 s
  // after the tap): 1 s, then twice as long each time up to 15 s.
  EXPECT_NEAR(asks[0] - resultAt, 1.5, 0.2);
  for (const auto& [k, gap] :
       std::vector<std::pair<int, double>>{{1, 2}, {2, 4}, {3, 8}, {4, 15}}) {
    EXPECT_NEAR(asks[k] - asks[k - 1], gap, 0.2) << k;
  }
  // Home asks once as it comes, for what the claim's answer lacked, and then every 15 s: never
  // two asks closer than the schedule has come to.
  EXPECT_NEAR(*atHome - homeAt, 0, 0.5);
  for (auto ask = atHome + 1; ask != asks.end(); ++ask) {
    EXPECT_NEAR(*ask - *(ask - 1), 15, 0.2) << std::distance(asks.begin(), ask);
  }
  EXPECT_EQ(asks.back(), *std::ranges::find_if(asks, [&](double ask) { return ask >= recordFrom; }))
      << "the record ends the watch";
}

// The game asks for the record of a held claim again and again, over the result and then at home:
// a server that cannot give it for a while has no alert put over either, and the record comes.
TEST_F(SettledResultTest, AHeldClaimsRecordThatCannotBeHadForAWhilePutsNoAlertOverAnything) {
  const std::pair<const char*, HttpResponse> failures[] = {
      {"a time-out", HttpResponse::Failure(HttpError::Timeout)},
      {"a server error", HttpResponse::Answer(500, R"({"error":{"code":8}})")},
      {"an answer that cannot be read", Ok("<html>")},
  };
  for (const auto& [what, failure] : failures) {
    SCOPED_TRACE(what);
    Rewrite("/match/claim/pvp", [](Json answer) {
      Json(answer["match"]).Set("histories", Json::Array());
      return answer;
    });
    // An unreadable answer is asked again at once, under its key.
    Script("/match/histories", std::vector<HttpResponse>(8, failure));
    ASSERT_NO_FATAL_FAILURE(PlayAndGiveUp());
    Do("until PopupDefenceEnd/btnScreenTouch 60\nwait 0.5");
    Do("tap PopupDefenceEnd/btnScreenTouch\nuntil PopupDefenceEnd/btnOk 30");
    EXPECT_FALSE(RunUntil(IsAlertUp, 20)) << "over the result";
    ASSERT_GE(Sent("/match/histories").size(), 3u);
    Do("tap PopupDefenceEnd/btnOk");
    const auto isRecorded = [] {
      return !ServerModel::Instance()->UserInit.Match.Histories.empty();
    };
    EXPECT_TRUE(RunUntil([&] { return IsAlertUp() || isRecorded(); }, 180));
    EXPECT_FALSE(IsAlertUp()) << "at home";
    EXPECT_TRUE(isRecorded());
  }
}

}  // namespace
}  // namespace Lumaris
