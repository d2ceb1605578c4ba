// Whole matches of the real game against the computer, from the home screen and back.
#include <gmock/gmock.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <set>

#include "driver/ScreenProbe.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/app/DroppedMatch.h"
#include "game/app/sns/Sns.h"
#include "game/combat/bullets/BulletController.h"
#include "game/combat/waves/PopupRandomBossItem.h"
#include "game/combat/waves/WaveSystem.h"
#include "game/data/records/ShopRecords.h"
#include "game/data/rewards/RewardTypes.h"
#include "game/events/UserDataManager.h"
#include "game/framework/config/GameConfig.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/lobby/LobbyMain.h"
#include "game/match/Match3.h"
#include "game/match/ai/AISystem.h"
#include "game/popups/rewards/RewardData.h"
#include "game/realtime/RelayNotices.h"
#include "game/server/ResponseData.h"
#include "game/server/ServerModel.h"
#include "game/skills/EBlockSkillType.h"
#include "platform/rooms/RelayNetwork.h"
#include "protocol/MatchRules.h"
#include "support/PlayTest.h"

namespace Lumaris {
namespace {

int CountNodes(const Node& root) {
  int count = 1;
  for (const Node* child : root.ChildList()) count += CountNodes(*child);
  return count;
}

class MatchFlowTest : public PlayTest {
 protected:
  /// As the backend has it.
  Json Stored(std::string_view path) {
    return Post(path, Json::Object({{"token", ServerModel::Instance()->Token()}}));
  }

  static Ref<GameManager> Game() { return GameManager::Instance(); }
  static const Models::PvpStatistics& Record() { return Me().Match.Statistics.Pvp; }

  /// The body of the alert on screen; empty when there is none.
  std::string AlertText() {
    const Json tree = Do("tree");
    for (const Json& node : tree["nodes"].Items()) {
      const std::string path = node.GetText("path");
      if (Contains(path, "/PopupAlert/") && path.ends_with("/txtContents")) {
        return node.GetText("text");
      }
    }
    return "";
  }
};

TEST_F(MatchFlowTest, OneMatchIsWonAndTheNextLostAndEachIsClaimedOnce) {
  ReachHome();
  StartComputerMatch();
  // The computer's towers fall silent, so that its goal is overrun whatever the balance.
  Do("autoplay on");
  ASSERT_TRUE(RunUntil(
      [] {
        Match3::Bullets[1]->Pause();
        return Game()->HasEnded();
      },
      200));
  Do("autoplay off\nuntil PopupDefenceEnd/btnOk\nwait 0.5");
  const int64_t won = Me().Attr.Currency.Trophy;
  EXPECT_GT(won, 0);
  EXPECT_EQ(TextOf("txtTrophyTotal"), Format("+{0}", won));
  ReturnHome();

  StartComputerMatch();
  AwaitStatus(EStatus::InGameEnd, 200);
  ReturnHome();
  EXPECT_EQ(std::tuple(Record().Played, Record().Win, Record().Lose), std::tuple(2, 1, 1));
  EXPECT_THAT(Stored("/attr/currency").Dump(),
              testing::HasSubstr(Format("\"trophy\":{0}", Me().Attr.Currency.Trophy)));
  EXPECT_FALSE(Match3Config::AiPlay || GameConfig::LocalTest || Match3::Initialized);
}

TEST_F(MatchFlowTest, SurrenderAsksFirstAndNothingReopensTheEndedMatch) {
  ReachHome();
  StartComputerMatch();
  Do("wait 1\ntap btnSurrender\nuntil PopupAlert\nwait 0.5");
  // The computer waits for the answer too.
  EXPECT_EQ(Status(), EStatus::InGamePause);
  Do("tap PopupAlert/btnCancel\nwait 1");
  EXPECT_EQ(Status(), EStatus::InGamePlaying);

  Surrender();
  Game()->PauseGame(false);
  Game()->ResumeGame(false);
  Game()->EndGame(0);
  EXPECT_EQ(Status(), EStatus::InGameEnd);

  // An alert is on top when the lobby becomes ready.
  Do("until PopupDefenceEnd\nwait 0.2");
  PopupManager::Instance()->ShowAlert("POPUP_ALERT_TITLE");
  Do("wait 5\ntap PopupAlert/btnOk");
  ReturnHome();
  EXPECT_EQ(std::tuple(Record().Played, Record().Lose), std::tuple(1, 1));
}

// A match decided while the player reaches for the give-up button, or while its question opens,
// leaves only its result on the screen, and no question about a match that is over.
TEST_F(MatchFlowTest, TheGiveUpQuestionNeverOutlivesItsMatch) {
  ReachHome();
  const std::vector<std::pair<std::string, std::string>> orders{
      {"", "tap btnSurrender\nwait 0.5"},                  // asked once the match has ended
      {"tap btnSurrender", "wait 0.5"},                    // ended while the question opens
      {"tap btnSurrender\nuntil PopupAlert", "wait 0.5"},  // ended under the question
  };
  for (const auto& [before, after] : orders) {
    StartComputerMatch();
    Do("wait 3");
    if (!before.empty()) Do(before);
    Game()->EndGame(1);
    Do(after);
    Do("until PopupDefenceEnd/btnOk\nwait 1");
    EXPECT_EQ(Do("state")["popups"].Dump(), R"(["PopupDefenceEnd"])") << before;
    ReturnHome();
  }
  EXPECT_EQ(Record().Lose, 3);
}

// A boss's roulette sweeps away a give-up question that is up, or still opening, as the phase
// begins: that is no answer, and the match that the question held goes on once the roulette has
// gone, and the player may ask again. An OK tapped as the question goes is the player's answer,
// and gives up: before, it was dropped, and the match went on under a player who had given up.
TEST_F(MatchFlowTest, ARouletteThatSweepsAwayTheGiveUpQuestionTakesOnlyTheOkTappedAsItGoes) {
  ReachHome();
  enum class EQuestion { Up, UpAndOkTapped, Opening };
  for (const EQuestion question : {EQuestion::Up, EQuestion::UpAndOkTapped, EQuestion::Opening}) {
    SCOPED_TRACE(static_cast<int>(question));
    StartComputerMatch();
    Do(question == EQuestion::Opening ? "wait 2\ntap btnSurrender"
                                      : "wait 2\ntap btnSurrender\nuntil PopupAlert\nwait 0.5");
    WaveSystem::Instance()->StartBossProcess(nullptr);
    if (question == EQuestion::UpAndOkTapped) {
      Do("tap PopupAlert/btnOk");
      AwaitStatus(EStatus::InGameEnd, 2);
    } else {
      Do("wait 6");
      EXPECT_EQ(Status(), EStatus::InGamePlaying);
      EXPECT_EQ(Do("state")["popups"].Dump(), "[]");
      Surrender();
    }
    ReturnHome();
  }
  EXPECT_EQ(Record().Lose, 3);
}

TEST_F(MatchFlowTest, AMatchThatEndsAtAnyMomentLeavesNothingBehind) {
  ReachHome();
  const auto endAfter = [this](double seconds) {
    PressPlay();
    Do("tap btnPlayQuick\nautoplay on");
    AwaitStatus(EStatus::InGameReady);
    Do(Format("wait {0}", seconds));
    Await(Game()->EndGame(1));
    UserDataManager::Instance()->ResetSupportAdRewardBoxPercentage();
    ReturnHome();
    PopupManager::Instance()->ClearAllCachedPopups();
    Do("wait 3");
    // The connectivity probe runs every half second and is in flight for part of it, so the
    // fewest tasks over a second is what stays: a task left behind is in each look.
    int tasks = std::numeric_limits<int>::max();
    for (int look = 0; look < 10; ++look) {
      tasks = std::min(tasks, Do("wait 0.1\nstate").GetInt("tasks"));
    }
    // The lobby's lists make cells as the account grows.
    const Json state = Do("state");
    return std::pair(state.GetInt("nodes") - CountNodes(*LobbyMain::Instance()->GetNode()), tasks);
  };
  const auto leftOver = endAfter(20);
  // While it is built, while loading, in the intro, in the roulette, and as its boss flies off.
  for (const double seconds : {0.03, 1.0, 2.5, 5.5, 7.2}) {
    EXPECT_EQ(endAfter(seconds), leftOver) << seconds;
  }
  EXPECT_EQ(Record().Played, 6);
}

TEST_F(MatchFlowTest, TheSameSeedGivesTheSameMatch) {
  const ClientOptions start = options;
  const auto play = [&] {
    const Testing::TemporaryFolder folder;
    options = start;
    options.Launch.ProfileFolder = folder.Path();
    ReachHome();
    StartComputerMatch();
    const std::string match = Do("autoplay on\nwait 25\nstate")["match"].Dump();
    client.reset();
    return match;
  };
  EXPECT_EQ(play(), play());
}

/// What a finger outside the game needs: where a tap lands, and which swap is allowed.
TEST_F(MatchFlowTest, TheDriverShowsWhatIsCoveredAndTheSwapThatPlays) {
  const auto isCovered = [&](std::string_view name) {
    const Json tree = Do("tree");
    for (const Json& node : tree["nodes"].Items()) {
      if (node.GetText("path").ends_with(name)) return node.GetBool("covered");
    }
    throw std::runtime_error(std::string(name) + " is not in the tree");
  };
  ReachHome();
  Do("tap btnSetting\nuntil PopupSetting/btnClose\nwait 1");
  EXPECT_TRUE(isCovered("/btnStartPvPMode"));
  EXPECT_FALSE(isCovered("PopupSetting/body/Panel/btnClose"));
  Do("back\nwait 1");
  EXPECT_FALSE(isCovered("/btnStartPvPMode"));

  StartComputerMatch();
  Json move;
  ASSERT_TRUE(RunUntil([&] { return (move = Do("state")["match"]["move"]).IsArray(); }, 60));
  // A look at the screen alone tells the same screen, without the match.
  Json screen = Do("state screen"), whole = Do("state");
  EXPECT_TRUE(screen["match"].IsNull());
  EXPECT_FALSE(whole["match"].IsNull());
  whole.Remove("match");
  EXPECT_EQ(screen.Dump(), whole.Dump());
  EXPECT_THROW(Do("state boards"), std::runtime_error);
  const Json before = Do("state")["match"]["boards"][0]["types"];
  Do(Format("drag {0} {1} {2} {3}\nwait 1.5", move[0].AsInt(), move[1].AsInt(), move[2].AsInt(),
            move[3].AsInt()));
  EXPECT_NE(Do("state")["match"]["boards"][0]["types"].Dump(), before.Dump());
}

/// The name of the sprite under a result panel's name and trophies.
std::string StripeOf(std::string_view panel) {
  const Ref<Node> stripe = ScreenProbe::Find(Format("{0}/imgStripe", panel)).value().node;
  return stripe->GetComponent<Image>()->GetSprite().Name();
}

TEST_F(MatchFlowTest, CoOpClaimsTheWaveThatWasReached) {
  ReachHome();
  const int64_t keys = Me().Attr.Currency.CoopKey;
  StartComputerMatch(EGameType::CoOp);
  Do("autoplay on");
  ASSERT_TRUE(RunUntil([] { return WaveSystem::Instance()->LastGameWave == 1; }, 90));
  Game()->EndGame(1);
  Do("until PopupDefenceEnd\nwait 0.8");
  EXPECT_EQ(TextOf("txtCoOpWave"), "Wave 2");
  // With the keys that the claim paid for it, as the wallet has them.
  ASSERT_GT(Me().Attr.Currency.CoopKey, keys);
  EXPECT_EQ(TextOf("txtCoOpKeys"), Format("Co-op Key x{0}", Me().Attr.Currency.CoopKey - keys));
  EXPECT_EQ(StripeOf("opponentItem"), StripeOf("userItem")) << "a partner is no rival";

  // OK before the lobby is ready only leaves a spinner.
  Do("tap PopupDefenceEnd/btnOk\nwait 0.5");
  EXPECT_TRUE(IsVisible("PopupDefenceEnd/LoadingEffect"));
  AwaitStatus(EStatus::Lobby);
  EXPECT_EQ(Me().Match.Statistics.Coop.MaxWave, 2);
}

TEST_F(MatchFlowTest, TheVersusResultShowsItsTrophiesOnATouchOrByItself) {
  ReachHome();
  for (const bool touch : {true, false}) {
    StartComputerMatch();
    // No sooner than a real match could end, or the backend refuses the claim: a newcomer owns no
    // ghost tower, so only the wave sheet's own enemies can fell the computer's goal.
    Do("wait 21");
    Game()->EndGame(0);
    Do("until PopupDefenceEnd/btnScreenTouch");
    EXPECT_NE(StripeOf("opponentItem"), StripeOf("userItem"));
    if (touch) Do("tap PopupDefenceEnd/btnScreenTouch");
    Do("wait 1.5");
    EXPECT_FALSE(IsVisible("PopupDefenceEnd/btnOk")) << touch;
    Do("wait 1");
    EXPECT_EQ(IsVisible("PopupDefenceEnd/btnOk"), touch) << touch;
    ReturnHome();
  }
}

TEST_F(MatchFlowTest, TheRouletteStopsOnTheBossItWasGivenAndHandsOnlyThatOneOn) {
  ReachHome();
  StartComputerMatch();
  const Ref<PopupManager> popups = PopupManager::Instance();
  const auto pictures = [&] {
    return popups->PopupCanvas()->GetNode()->GetComponentsInChildren<PopupRandomBossItem>(true);
  };
  // After the intro, and after the match's own roulette if it has begun.
  const auto settle = [&] {
    return RunUntil([&] { return GameProbe::Popups().empty() && pictures().empty(); });
  };
  ASSERT_TRUE(settle());

  for (const EEnemyType boss : {EEnemyType::BossHack, EEnemyType::BossMeteo}) {
    ASSERT_TRUE(settle());
    bool closed = false;
    popups->ShowPopupRandomBoss(boss, [&] { closed = true; });
    ASSERT_TRUE(RunUntil([&] { return closed; }));
    // The strip has gone with its popup; the winner hovers before it flies into the HUD.
    Do("wait 0.2");
    const auto left = pictures();
    ASSERT_EQ(left.size(), 1) << ToInt(boss);
    EXPECT_EQ(left.front()->Type, boss);
    Do("wait 1.5");
    EXPECT_TRUE(pictures().empty());
  }

  ASSERT_TRUE(settle());
  bool closed = false;
  popups->ShowPopupRandomBoss(EEnemyType::BossChill, [&] { closed = true; });
  Do("wait 1");
  popups->CloseAllPopup();
  ASSERT_TRUE(RunUntil([&] { return closed; }));
  Do("wait 0.5");
  EXPECT_TRUE(pictures().empty());
}

// The backend refuses a versus win claimed sooner than the match could have ended, counting the
// intro in which nobody plays; were the game's intro ever shorter than that, honest wins would be
// refused.
TEST_F(MatchFlowTest, TheVersusIntroLastsNoLessThanTheBackendCountsForIt) {
  ReachHome();
  PressPlay();
  Do("tap btnPlayQuick");
  ASSERT_TRUE(RunUntil([] { return IsVisible("PopupDefenceStart"); }, 60));
  const double introFrom = client->GetHost().RealTime();
  AwaitStatus(EStatus::InGamePlaying);
  const double intro = client->GetHost().RealTime() - introFrom;
  EXPECT_GE(intro, MatchRules::VersusIntroSeconds);
  // Nor much longer, or the figure no longer says what the game does: the popups' own opening and
  // closing add about a second and a half.
  EXPECT_LE(intro, MatchRules::VersusIntroSeconds + 2);
}

// The player can do nothing under the loading view, and nor may the computer or the waves: the
// match stands still with it, whether the app went to the background or the network went, and goes
// on once it lifts.
TEST_F(MatchFlowTest, AComputerMatchStandsStillBehindTheLoadingViewAndGoesOnOnceItLifts) {
  struct Cover {
    const char* name;
    const char *hide, *uncover;
  };
  const Cover covers[] = {
      {"the background", "background\nwait 1", "foreground\nwait 2"},
      {"a network gone", "net down\nuntil PopupAlert 20\nwait 1",
       "net ok\nwait 1\ntap PopupAlert/btnOk\nwait 3"},
  };
  ReachHome();
  for (const Cover& cover : covers) {
    SCOPED_TRACE(cover.name);
    StartComputerMatch();
    // Enemies on both roads, towers shooting them, the computer moving.
    Do("wait 10");
    Do(cover.hide);
    EXPECT_TRUE(IsVisible("LoadingView"));
    EXPECT_EQ(Status(), EStatus::InGamePause);
    // What was under way when it was covered comes to rest (a move's cascade, a galaxy block
    // forming), and from then on nothing moves.
    for (int turn = 0; !Do("state")["match"].GetBool("stable"); ++turn) {
      ASSERT_LT(turn, 40) << "the boards never come to rest";
      Do("wait 0.25");
    }
    const std::string held = Do("state")["match"].Dump();
    Do("wait 8");
    EXPECT_EQ(Do("state")["match"].Dump(), held) << "the match went on under the loading view";
    Do(cover.uncover);
    EXPECT_FALSE(IsVisible("LoadingView"));
    EXPECT_EQ(Status(), EStatus::InGamePlaying);
    Do("wait 3");
    EXPECT_NE(Do("state")["match"].Dump(), held) << "the match stands still after the return";
    Surrender();
    ReturnHome();
  }
}

// The give-up question is up as the network goes in a match against the computer: the match is
// held under the loading view with the question over it, live, and its OK gives the match up
// there. The result shows, uncovered, and nothing offers to go back to the match. Before, the
// loading view stayed under the result with "The connection was lost. Tap OK to rejoin the
// match." over it, and its OK took the result's match back under the loading view for a second.
TEST_F(MatchFlowTest, AGiveUpConfirmedAsTheNetworkGoesEndsTheComputerMatchThere) {
  ReachHome();
  StartComputerMatch();
  Do("wait 3\nautoplay off\nwait 0.3");
  Do("tap btnSurrender\nuntil PopupAlert\nwait 0.5\nnet down");
  ASSERT_TRUE(RunUntil([] { return IsVisible("LoadingView"); }, 20));
  Do("wait 0.5");
  EXPECT_THAT(TextOf("PopupAlert/body/panel/txtContents"), testing::HasSubstr("Give up?"));
  Do("tap PopupAlert/btnOk\nwait 1\nnet ok");
  AwaitStatus(EStatus::InGameEnd);
  std::set<std::string> alerts;
  bool isCovered = false;
  RunUntil(
      [&] {
        if (IsVisible("PopupAlert")) alerts.insert(TextOf("PopupAlert/body/panel/txtContents"));
        isCovered |= IsVisible("PopupDefenceEnd") && IsVisible("LoadingView");
        return false;
      },
      8);
  for (const std::string& alert : alerts) {
    EXPECT_THAT(alert, testing::Not(testing::HasSubstr("rejoin"))) << alert;
  }
  EXPECT_FALSE(isCovered) << "the held match's loading view stayed under the result";
  EXPECT_EQ(Status(), EStatus::InGameEnd);
  ReturnHome();
}

TEST_F(MatchFlowTest, NoAlertOfTheGamesOwnLiesOverLivePlay) {
  // Each alert that the game raises of its own accord, asked for in live play, and while the match
  // rests, paused or under the loading view; then play goes on. After no frame of live play is an
  // alert on the stack, and a flow that waited for one goes on as if it had been answered.
  using Raise = std::function<Task<>()>;
  const std::vector<std::pair<const char*, Raise>> raisers = {
      {"a request's error",
       [] { return PopupManager::Instance()->ShowPopupNetworkErrorOneButton("Down"); }},
      {"a request's question",
       []() -> Task<> {
         co_await PopupManager::Instance()->ShowPopupNetworkError(nullptr, "Down");
       }},
      {"the rooms' alert", [] { return RelayNotices::Alert("Down"); }},
      {"the rooms' alert over nothing else", [] { return RelayNotices::AlertAlone("Down"); }},
  };
  struct Rest {
    const char* name;
    std::function<void()> hold, release;
  };
  const std::vector<Rest> rests = {
      {"a pause", [] { Game()->PauseGame(false); }, [] { Game()->ResumeGame(false); }},
      {"the loading view", [] { Game()->ReadyForReset(false); },
       [] { Game()->RejoinOnAiPlay(false); }},
  };
  const auto hasAlert = [] {
    return std::ranges::count(GameProbe::Popups(), std::string("PopupAlert")) > 0;
  };
  int framesWithAnAlertOverPlay = 0;
  const auto watch = [&](double seconds) {
    bool hasStepped = false;
    RunUntil(
        [&] {
          if (std::exchange(hasStepped, true) && Game()->IsLivePlay() && hasAlert()) {
            ++framesWithAnAlertOverPlay;
          }
          return false;
        },
        seconds);
  };
  ReachHome();
  for (const Rest& rest : rests) {
    StartComputerMatch();
    for (const auto& [raiser, raise] : raisers) {
      SCOPED_TRACE(Format("{0}, {1}", raiser, rest.name));
      ASSERT_TRUE(Game()->IsLivePlay());
      Task<> raised = raise();
      watch(0.5);
      EXPECT_FALSE(hasAlert()) << "nothing opens over live play";
      rest.hold();
      Do("wait 0.3");
      // One that was refused is asked for again; one that waited opens now.
      if (!raised.IsRunning()) raised = raise();
      watch(0.5);
      EXPECT_TRUE(hasAlert()) << "it opens while play rests";
      rest.release();
      watch(1.5);
      EXPECT_TRUE(Game()->IsLivePlay());
      EXPECT_FALSE(hasAlert()) << "and goes when play goes on";
      EXPECT_FALSE(raised.IsRunning());
    }
    Surrender();
    ReturnHome();
  }
  EXPECT_EQ(framesWithAnAlertOverPlay, 0);
}

TEST_F(MatchFlowTest, WhatTheLobbyAsksForAsAMatchStartsWaitsUntilThePlayerIsHome) {
  // The lobby's own popups that the game asks for once (a reward answered late, the new class or
  // the new towers on arrival, the ad box, the choice of account), each asked again in every frame
  // from the one the computer steps in, through the loading, into live play, once its last ask has
  // ended: none lies over the loading or the match, and each is shown once the player is home.
  ReachHome();
  const Ref<PopupManager> popups = PopupManager::Instance();
  const RewardData gold{.ContentsType = RewardData::EContentsType::Gold, .Count = 10};
  const auto box = std::make_shared<StaticRewardBox>();
  const auto asking = [](auto shown) -> Task<> { co_await shown; };
  const std::vector<std::pair<std::string, std::function<Task<>()>>> asked = {
      {"PopupReward",
       [&] {
         return asking(popups->ShowPopupRewardBox(BoxRewardType::DailyFree, gold, "Title", ""));
       }},
      {"PopupReward", [&] { return asking(popups->ShowPopupBlockReward({gold})); }},
      {"PopupUserClassUp", [&] { return asking(popups->ShowUserClassLevelUp()); }},
      {"PopupNoticeNewTower", [&] { return asking(popups->ShowPopupNoticeNewTower({1})); }},
      {"PopupRoyalGoods", [&] { return asking(popups->ShowPopupAdBoxGoods(box)); }},
      {"PopupSnsLinkTarget",
       [&] {
         return asking(popups->ShowPopupSnsLinkChoose(Sns::PlatformType::facebook,
                                                      Json::Parse("{}"), Json::Parse("{}")));
       }},
  };
  const auto isLobbys = [&](const std::string& popup) {
    return std::ranges::any_of(asked, [&](const auto& each) { return each.first == popup; });
  };
  std::vector<std::optional<Task<>>> asks(asked.size());
  PressPlay();
  Do("tap btnPlayQuick");
  std::set<std::string> overTheMatch;
  int liveFrames = 0;
  ASSERT_TRUE(RunUntil(
      [&] {
        if (Game()->IsLobby()) return false;
        for (const std::string& popup : GameProbe::Popups()) {
          if (isLobbys(popup)) overTheMatch.insert(popup);
        }
        for (size_t kind = 0; kind < asked.size(); ++kind) {
          if (!asks[kind] || !asks[kind]->IsRunning()) asks[kind] = asked[kind].second();
        }
        // Besides, the tower's upgrade, whose entry gives nothing to wait on.
        popups->ShowPopupTowerLevelUp(EBlockSkillType::Fire);
        if (Game()->IsLivePlay()) ++liveFrames;
        return liveFrames > 60;
      },
      60))
      << "the match is not played: " << Join(GameProbe::Popups(), ", ") << " are up";
  EXPECT_THAT(overTheMatch, testing::IsEmpty());

  Surrender();
  Do("until PopupDefenceEnd/btnOk\nwait 0.7\ntap PopupDefenceEnd/btnOk");
  AwaitStatus(EStatus::Lobby);
  std::set<std::string> atHome;
  RunUntil(
      [&] {
        for (const std::string& popup : GameProbe::Popups()) {
          if (isLobbys(popup)) atHome.insert(popup);
        }
        // Each closes as the player reads it, and the next takes its place.
        if (!GameProbe::Popups().empty()) popups->CloseLastPopup();
        return false;
      },
      10);
  EXPECT_THAT(atHome, testing::UnorderedElementsAre("PopupReward", "PopupUserClassUp",
                                                    "PopupNoticeNewTower", "PopupRoyalGoods",
                                                    "PopupSnsLinkTarget"));
}

TEST_F(MatchFlowTest, ARejoinThatFailsSettlesTheMatchOnceAndEndsAtHome) {
  ReachHome();
  StartComputerMatch();
  const std::string matchId = AISystem::Instance()->RoomName;
  Game()->ReadyForReset(true);
  Game()->Rejoin(matchId, true);
  Game()->Rejoin(matchId, false);
  AwaitStatus(EStatus::Lobby);
  Do("wait 5");
  EXPECT_FALSE(Match3::Initialized || IsVisible("LoadingView"));
  EXPECT_EQ(Record().Played, 1);
}

TEST_F(MatchFlowTest, ARejoinThatFailsShowsAtHomeWhatTheBackendSettledTheMatchAs) {
  ReachHome();
  for (const EGameType type : {EGameType::Pvp, EGameType::CoOp}) {
    StartComputerMatch(type);
    const std::string matchId = AISystem::Instance()->RoomName;
    // The backend hears of a later wave, as from the room, and takes it as far as the time allows.
    Post("/match/relay", Json::Object({{"token", ServerModel::Instance()->Token()},
                                       {"match_id", matchId},
                                       {"events", Json::Parse("[1006, 3]")}}));
    const int64_t trophies = Me().Attr.Currency.Trophy, keys = Me().Attr.Currency.CoopKey;
    Game()->ReadyForReset(true);
    Game()->Rejoin(matchId, true);
    AwaitStatus(EStatus::Lobby);
    Do("until PopupAlert\nwait 0.5");

    const Models::MatchHistory& settled = Me().Match.Histories.at(0);
    ASSERT_EQ(settled.MatchId, matchId);
    std::string result;
    if (type == EGameType::CoOp) {
      ASSERT_GT(Me().Attr.Currency.CoopKey, keys);
      result =
          Format("Wave {0}  Co-op Key x{1}", settled.MaxWave, Me().Attr.Currency.CoopKey - keys);
    } else {
      const int64_t gain = Me().Attr.Currency.Trophy - trophies;
      result = settled.MatchResult == "win"    ? "Win"
               : settled.MatchResult == "draw" ? "Draw"
                                               : "Defeat";
      if (gain != 0) result += Format("  {0}{1}", gain > 0 ? "+" : "", gain);
    }
    EXPECT_EQ(AlertText(), "The match has already ended.\n" + result) << EnumName(type);
    Do("tap PopupAlert/btnOk");
    AwaitHome();
  }
}

class DroppedMatchTest : public GameTest {
 protected:
  void SetUp() override { Open(); }

  /// The claim's answer, routed into the session's model as the request pipeline routes it.
  static ResponseData Answered(std::string_view body) {
    return {
        .Success = true,
        .ResponseModels = ServerModel::Instance()->ParseServerData(EServerApi::MatchClaimDc, body)};
  }
};

TEST_F(DroppedMatchTest, IsReadFromItsOwnRecordWhereverTheHistoryListsIt) {
  // A match that began later was settled first, and stands above the dropped one.
  const ResponseData claim = Answered(R"({"match":{"histories":[
      {"match_id":"later","match_type":"pvp","match_result":"win"},
      {"match_id":"dropped","match_type":"pvp","match_result":"draw","trophy_gain":-10},
      {"match_id":"coop","match_type":"coop","max_wave":4},
      {"match_id":"friends","match_type":"pvp_friend","match_result":"lose","trophy_gain":0},
      {"match_id":"partners","match_type":"coop_friend","max_wave":7}]},
      "diff":{"attr":{"currency":{"coop_key":12}}}})");
  const DroppedMatch dropped = DroppedMatch::From(claim, "dropped");
  EXPECT_EQ(std::tuple(dropped.Result, dropped.Trophies, dropped.CoopKeys),
            std::tuple("draw", -10, 0));
  const DroppedMatch coop = DroppedMatch::From(claim, "coop");
  EXPECT_EQ(std::tuple(coop.Wave, coop.CoopKeys), std::tuple(4, 12));
  // A match between friends keeps its own kind, and is read as one of that mode all the same.
  EXPECT_EQ(DroppedMatch::From(claim, "friends").Result, "lose");
  EXPECT_EQ(DroppedMatch::From(claim, "partners").Wave, 7);
  const DroppedMatch unknown = DroppedMatch::From(claim, "gone");
  EXPECT_TRUE(unknown.IsClaimed);
  EXPECT_EQ(std::tuple(unknown.Result, unknown.Wave), std::tuple("", 0));
  // A refused claim took nothing, whatever the history holds.
  EXPECT_FALSE(DroppedMatch::From(ResponseData{}, "dropped").IsClaimed);
  EXPECT_EQ(DroppedMatch::From(ResponseData{}, "dropped").Result, "");
}

TEST_F(MatchFlowTest, ARejoinThatEndsWithoutAClaimCountsNoWinFromAnOlderOne) {
  ReachHome();
  const auto session = UserDataManager::Instance();
  // An older claim's trophies are still the session's last difference.
  ServerModel::Instance()->Diff.ParseData(Json::Parse(R"({"attr":{"currency":{"trophy":30}}})"));
  session->LastGameType = EGameType::Pvp;
  // Without a room name there is nothing to rejoin, and nothing is claimed.
  Testing::ExpectError("room name is empty");
  const Task<> rejoin = Game()->Rejoin("", false);
  ASSERT_TRUE(RunUntil([&] { return !rejoin.IsRunning(); }, 60));
  EXPECT_FALSE(session->LastPvpGameWin);
  EXPECT_FALSE(IsVisible("LoadingView"));
}

TEST_F(MatchFlowTest, ASearchCanBeCancelledAtAnyMomentAndBegunAgain) {
  ReachHome();
  PressPlay();
  for (const char* cancel : {"back", "wait 0.6\ntap btnCancel", "wait 5.2\nback"}) {
    Do(Format("tap btnPlayQuick\nuntil PopupMatchWaitForOpponent\n{0}\nwait 12", cancel));
    EXPECT_THAT(GameProbe::Popups(), testing::ElementsAre("PopupMatchReady")) << cancel;
    EXPECT_FALSE(RelayNetwork::InRoom());
  }
  Do("tap btnPlayQuick");
  AwaitStatus(EStatus::InGamePlaying);
}

TEST_F(MatchFlowTest, AHostSharesTheNumberOfARoomThatEndsWithItsPopup) {
  ReachHome();
  PressPlay();
  Do("tap btnPlayWithFriend\nwait 0.5\ntap btnCreateRoom\nuntil txtRoomNo\nwait 0.5\ntap "
     "btnCopyCode");
  const std::string number = TextOf("txtRoomNo");
  EXPECT_EQ(client->GetHost().Clipboard(), number);
  Do("tap btnCancel\nwait 3");
  EXPECT_FALSE(RelayNetwork::InRoom());

  Do("tap btnJoinRoom\nwait 0.5\ntap btnCopyCode");
  EXPECT_EQ(TextOf("txtInfRoomNo"), number);
  Do("back\nwait 0.5");

  // Leaving while the room is being made waits for it.
  Do("tap btnCreateRoom\nuntil PopupMatchWithFriendReady\nback\nwait 2");
  EXPECT_EQ(GameProbe::Popups().back(), "PopupMatchWithFriend");
  EXPECT_FALSE(RelayNetwork::InRoom());
}

// A room's number has six digits; typed or pasted, the field keeps no more, so that what a player
// cleans up leaves no tail of an older number behind.
TEST_F(MatchFlowTest, TheRoomNumberFieldKeepsNoMoreDigitsThanARoomsNumberHas) {
  ReachHome();
  PressPlay();
  Do("tap btnPlayWithFriend\nwait 0.5\ntap btnJoinRoom\nwait 0.5");
  Do("tap infRoomNo\ntype 918890456");
  EXPECT_EQ(TextOf("txtInfRoomNo"), "918890");
  Host::Current().SetClipboard("12345678901");
  Do("tap btnCopyCode");
  EXPECT_EQ(TextOf("txtInfRoomNo"), "123456");
}

TEST_F(MatchFlowTest, AGuestWhoseNumberLeadsNowhereMayTryAgain) {
  ReachHome();
  PressPlay();
  Do("tap btnPlayWithFriend\nwait 0.5\ntap btnJoinRoom\nwait 0.5");
  Do("tap PopupMatchWithFriendReady/btnOk\nuntil PopupAlert\nwait 0.5");
  EXPECT_EQ(AlertText(), LocaleUtil::ToLocale("POPUP_MATCH_WITH_FRIEND_GAME_ID_ERROR"));
  EXPECT_FALSE(IsVisible("PopupMatchWithFriendReady/objLoadingEffect"));
  Do("tap PopupAlert/btnOk\nwait 0.5");

  // The server's own answer comes first; then the popup is as it was.
  Do("tap infRoomNo\ntype 999999\ntap PopupMatchWithFriendReady/btnOk\nuntil PopupAlert");
  Do("wait 0.5\ntap PopupAlert/btnOk\nwait 1");
  EXPECT_FALSE(IsVisible("PopupMatchWithFriendReady/objLoadingEffect"));
  EXPECT_EQ(GameProbe::Popups().back(), "PopupMatchWithFriendReady");
  EXPECT_FALSE(RelayNetwork::InRoom());
}

}  // namespace
}  // namespace Lumaris
