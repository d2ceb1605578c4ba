// The tutorials: their scripts, the newcomer's way through them by touch, and what is recorded.
#include "base/Numbers.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Ui.h"
#include "game/app/GameManager.h"
#include "game/data/store/DataSaver.h"
#include "game/events/tutorial/TutorialData.h"
#include "game/events/tutorial/TutorialManager.h"
#include "game/lobby/LobbyMain.h"
#include "game/lobby/deck/LobbyDeck.h"
#include "game/lobby/home/LobbyHome.h"
#include "game/match/Match3.h"
#include "game/match/board/BusyIndexController.h"
#include "game/match/finding/HintFinder.h"
#include "game/match/input/Match3SwapManager.h"
#include "game/match/stage/StageData.h"
#include "support/HomeTest.h"

namespace Lumaris {
namespace {

using ETutorialType = TutorialManager::ETutorialType;

TutorialDataTouch TouchOf(std::string_view json) {
  return *TutorialDataTouch::Parse(Json::Parse(json));
}

TEST(TutorialScriptTest, SwapPairNeedsExactlyTwoNumbers) {
  const std::vector<std::pair<std::string_view, std::pair<int, int>>> cases{
      {R"({"swap_index":"12,13"})", {12, 13}}, {R"({"swap_index":"12"})", {-1, -1}},
      {R"({"swap_index":12})", {-1, -1}},      {R"({"swap_index":"1,2,3"})", {-1, -1}},
      {R"({"swap_index":"a,13"})", {0, 13}},   {R"({})", {-1, -1}},
  };
  for (const auto& [json, pair] : cases) EXPECT_EQ(TouchOf(json).SwapIndex, pair) << json;
}

TEST(TutorialScriptTest, SectionsTakeTheirDefaults) {
  const auto scene = TutorialSceneData::Parse(Json::Parse(
      R"({"text":{"contents":30,"pos":{"type":6}},"dimmed":{"target":7,"index":"3,4"}})"));
  EXPECT_FALSE(scene->Touch || scene->NextScene || scene->Arrow || scene->Bubble);
  EXPECT_EQ(scene->Text->Contents, "30");
  // An offset that the script leaves out is not zero.
  EXPECT_EQ(scene->Text->Position->RelativePos, std::make_pair(-1, -1));
  // Every cell, whatever the index says.
  EXPECT_EQ(scene->Dimmed->Indexes, TutorialDataDimmed::GetAllBlockIndexes());
  EXPECT_EQ(std::ssize(scene->Dimmed->Indexes), StageData::BlockTotal);
  EXPECT_EQ(TouchOf("{}").GetIndexToTouch(), -1);

  const auto empty = TutorialSceneData::Parse(Json::Parse("{}"));
  EXPECT_FALSE(empty->Touch || empty->Text || empty->Dimmed || empty->CustomAction);
  EXPECT_FALSE(TutorialImporter::ImportSceneData(Json::Parse(R"({"version":2})"), true));
}

class TutorialTest : public HomeTest {
 protected:
  Json TutorialEntry() {
    const Json reply = Post("/kv/get", Json::Object({{"token", Me().Token}, {"path", "tutorial"}}));
    return reply["kv"]["tutorial"];
  }

  void SetEntry(Json tutorial) {
    Post("/kv/put",
         Json::Object({{"token", Me().Token},
                       {"payload", Json::Object({{"tutorial", std::move(tutorial)}}).Dump()}}));
  }

  /// The first scenes of the newcomer's match, up to the swap that makes the first tower.
  void PlayFirstSwap() {
    Do("tap btnStartPvPMode\nuntil txtTutorialText\nwait 1\ntap 360 300\nwait 1");
    Do("drag 320 980 320 1060\nwait 3");
  }

  static Ref<TutorialManager> Tutorials() { return TutorialManager::Instance(); }

  /// Taps the tower that the deck tab lifted for the tutorial, and its use button.
  void TapFocusedTower() { Do("tap 274 760\nwait 1.5\ntap btnUse\nwait 1.5"); }

  /// The slot of the blue blocks, which the tutorial has the player replace.
  void TapBlueSlot() { Do("tap 492 280\nwait 2.5"); }
};

TEST_F(TutorialTest, FirstMatchIsTaughtByTouchAndRecordsTheFirstLevel) {
  ReachHome(0);
  ASSERT_TRUE(IsVisible("LobbyTutorialView/txtTutorial"));
  PlayFirstSwap();
  EXPECT_TRUE(TutorialManager::IsFirstGameTutorial());
  // The tower, the coins and the goal are each shown until a touch.
  for (int scene = 0; scene < 3; ++scene) Do("tap 360 300\nwait 1");
  ASSERT_TRUE(RunUntil([] { return !TutorialManager::IsTutorial; }, 10));

  ASSERT_TRUE(RunUntil([this] { return TutorialEntry().GetInt("level", 0) == 1; }, 5));
  EXPECT_EQ(Tutorials()->TutorialLevel, ETutorialType::ChangeDeck);
  EXPECT_EQ(DataSaver::Load(DataSaverKey::TutorialLevel, 0), 1);
  EXPECT_EQ(GameProbe::Status(), "InGamePlaying");
}

TEST_F(TutorialTest, TheGalaxyPowerIsTaughtThroughToItsEndByTouchesAndAutoplay) {
  ReachHome(2);
  Do("tap btnStartPvPMode\nuntil txtTutorialText 60\nwait 1\nautoplay on");
  // Its words wait for touches, its merge for the swap that autoplay makes.
  for (int touch = 0; touch < 20 && TutorialManager::IsTutorial; ++touch)
    Do("tap 360 300\nwait 1.5");
  EXPECT_FALSE(TutorialManager::IsTutorial);
  ASSERT_TRUE(RunUntil([this] { return TutorialEntry().GetInt("level", 0) == 3; }, 10));
}

TEST_F(TutorialTest, SwapOtherThanTheTaughtOneIsRefused) {
  ReachHome(0);
  Do("tap btnStartPvPMode\nuntil txtTutorialText\nwait 1\ntap 360 300\nwait 1");
  Do("drag 480 980 480 1060\nwait 2");
  EXPECT_TRUE(IsVisible("TutorialLayer/txtTutorialText"));
  EXPECT_FALSE(Tutorials()->IsSwappableIndexes(16, 22));
  EXPECT_TRUE(Tutorials()->IsSwappableIndexes(20, 14));
}

TEST_F(TutorialTest, TheOpponentPlaysOnWhileThePlayersHandIsGuided) {
  ReachHome(0);
  PlayFirstSwap();
  // The scenes that wait for a touch pause the match; the last one runs it but allows no swap.
  for (int scene = 0; scene < 3; ++scene) Do("tap 360 300\nwait 1");
  ASSERT_TRUE(TutorialManager::IsTutorial);
  ASSERT_EQ(GameProbe::Status(), "InGamePlaying");
  for (const int board : {0, 1}) {
    const HintInfo hint = Match3::HintFinders[board]->FindBest(-1);
    ASSERT_TRUE(hint.IsNotNull());
    Match3SwapManager::Swap(board, hint.SrcIndex, hint.DstIndex);
    EXPECT_EQ(Match3::BusyIndex[board]->IsBusy(hint.SrcIndex), board == 1) << board;
  }
}

TEST_F(TutorialTest, AutoplayMakesTheSwapThatTheGalaxyPowerSceneAllows) {
  ReachHome(2);
  // The gauge, then the galaxy block that the script makes, each shown until a touch.
  Do("tap btnStartPvPMode\nuntil txtTutorialText\nwait 1\ntap 360 640\nwait 3\ntap 360 640");
  Do("wait 3");
  ASSERT_EQ(Tutorials()->AwaitedSwap(), std::make_pair(15, 16));
  // That scene moves on at the block's merge rather than at the swap itself.
  Do("autoplay on\nwait 8\nautoplay off");
  EXPECT_FALSE(TutorialManager::IsTutorial);
  EXPECT_TRUE(RunUntil([this] { return TutorialEntry().GetInt("level", 0) == 3; }, 5));
}

TEST_F(TutorialTest, AutoplayTapsTheBlocksThatTheSwitchScenesPointAt) {
  // A player who has had every lesson but those of the events.
  Open();
  const Json tutorial = Json::Object({{"level", AllTutorials}, {"events", ""}});
  Post("/kv/put", Json::Object({{"token", Enrol()},
                                {"payload", Json::Object({{"tutorial", tutorial}}).Dump()}}));
  client->Launch();
  AwaitHome();
  Do("tap tabEvent/btnTab\nwait 0.5\ntap btnEventSupportTower\nwait 0.5\ntap btnStartSoloMode");
  Do("until txtTutorialText\nwait 1\ntap 360 640\nwait 2\ntap 360 640\nwait 2\ntap btnSwitch");
  Do("wait 2");
  ASSERT_TRUE(Tutorials()->AwaitedTouch());
  // The block to move, then the cell it goes to: each scene moves on at its tap.
  Do("autoplay on\nwait 8\nautoplay off");
  EXPECT_FALSE(TutorialManager::IsTutorial);
  EXPECT_TRUE(RunUntil([this] { return TutorialEntry().GetText("events").ends_with("201"); }, 5));
}

TEST_F(TutorialTest, MatchThatEndsInMidScriptForgetsItAndTeachesAgain) {
  ReachHome(0);
  PlayFirstSwap();
  Await(GameManager::Instance()->EndGame(1));
  EXPECT_FALSE(TutorialManager::IsTutorial);
  EXPECT_FALSE(IsVisible("TutorialLayer"));
  EXPECT_EQ(TutorialEntry().GetInt("level", 0), 0);

  Launch();
  AwaitHome();
  EXPECT_EQ(Tutorials()->TutorialLevel, ETutorialType::FirstGame);
  EXPECT_TRUE(IsVisible("LobbyTutorialView/txtTutorial"));
}

TEST_F(TutorialTest, BattleButtonThatCouldNotStartTheFirstMatchStaysOnHome) {
  ReachHome(0);
  Do("net 404 1\ntap btnStartPvPMode\nwait 5");
  for (int alert = 0; alert < 2 && !GameProbe::Popups().empty(); ++alert) {
    Do("tap PopupAlert/btnOk\nwait 5");
  }
  ASSERT_EQ(GameProbe::Status(), "Lobby");
  // The tutorial lifted the button above the lobby; it must not float over the other tabs.
  Do("tap tabDeck/btnTab\nwait 2");
  EXPECT_FALSE(IsVisible("btnStartPvPMode"));
  Do("tap tabHome/btnTab\nwait 2\ntap btnStartPvPMode\nwait 3");
  EXPECT_TRUE(TutorialManager::IsFirstGameTutorial());
}

TEST_F(TutorialTest, FirstBattleIsTaughtOnHomeWhenTheLobbyComesBackOnTheEventTab) {
  ReachHome(0);
  // As at the end of an event's match, played while the first battle was still untaught.
  const Ref<LobbyMain> lobby = LobbyMain::Instance();
  lobby->HideLobby();
  lobby->ShowLobby(ELobbyType::Event);
  Await(lobby->OnLobbyEnable(false));
  Do("wait 2");
  EXPECT_EQ(lobby->CurrentLobbyType(), ELobbyType::Home);
  EXPECT_TRUE(IsVisible("LobbyTutorialView/txtTutorial"));
  EXPECT_TRUE(IsVisible("btnStartPvPMode"));
  Do("tap btnStartPvPMode\nwait 3");
  EXPECT_TRUE(TutorialManager::IsFirstGameTutorial());
}

TEST_F(TutorialTest, FirstBattleArrowEndsOnTheBattleButtonAtEveryWindowShape) {
  const std::vector<std::pair<int, int>> shapes{{720, 1280}, {1080, 2400}, {1600, 900}};
  for (const auto& [width, height] : shapes) {
    SCOPED_TRACE(fmt::format("{}x{}", width, height));
    options.Width = width;
    options.Height = height;
    client.reset();
    Open();
    Enrol(0);
    client->Launch();
    Do("until PopupServiceShutDown/btnOk\ntap PopupServiceShutDown/btnOk\nwait 1");
    const auto arrow = ScreenProbe::Find("LobbyTutorialView/arrowEffect/arrow");
    ASSERT_TRUE(arrow);
    const Ref<SpriteRenderer> sprite = arrow->node->GetComponent<SpriteRenderer>();
    const Rect button = LobbyMain::Instance()
                            ->LobbyHome()
                            ->GetButtonPvpMatchTransform()
                            ->GetComponent<RectTransform>()
                            ->WorldRect();
    // Through its whole bob, the tip of the downward arrow stays on the button.
    for (int frame = 0; frame < 8; ++frame) {
      const Rect bounds = sprite->Bounds();
      const Vec2 tip(bounds.Center().x, bounds.Min().y);
      EXPECT_TRUE(button.Contains(tip)) << "tip " << tip.x << " " << tip.y << " frame " << frame;
      Do("wait 0.1");
    }
  }
}

TEST_F(TutorialTest, CompletionNeverLowersTheServersLevel) {
  ReachHome(2);
  // As after a first read that failed: this run still believes in the first level.
  Tutorials()->TutorialLevel = ETutorialType::FirstGame;
  Tutorials()->TutorialType = ETutorialType::FirstGame;
  Await(Tutorials()->SetTutorialDone());
  EXPECT_EQ(TutorialEntry().GetInt("level", 0), 2);
  EXPECT_EQ(Tutorials()->TutorialLevel, ETutorialType::GalaxyPower);
}

TEST_F(TutorialTest, EventTutorialIsAppendedAndLeavesTheLevel) {
  ReachHome();
  SetEntry(Json::Object({{"level", 3}, {"events", "202"}}));
  Tutorials()->TutorialType = ETutorialType::EventSupportTower;
  Await(Tutorials()->SetTutorialDone());
  EXPECT_EQ(TutorialEntry().GetText("events"), "202,201");
  EXPECT_EQ(TutorialEntry().GetInt("level", 0), 3);
  EXPECT_EQ(DataSaver::Load(DataSaverKey::TutorialEvents, ""), "202,201");
}

TEST_F(TutorialTest, DeckChangeSurvivesAFailedRequestAndEndsAtHome) {
  Open();
  Enrol(1);
  client->Launch();
  Do("until PopupServiceShutDown/btnOk\ntap PopupServiceShutDown/btnOk");
  // The reward box comes first, and its closing points the way to the deck tab.
  Do("until PopupReward/btnOpen\nwait 0.5\ntap PopupReward/btnOpen\nwait 2");
  Do("tap tabDeck/btnTab\nwait 3");
  TapFocusedTower();
  // The change fails: the view closes, and the tutorial points at the tower again.
  Do("net 500 1");
  TapBlueSlot();
  Do("tap PopupAlert/btnOk\nwait 1");
  EXPECT_TRUE(TutorialManager::IsDeckChangeTutorial());
  TapFocusedTower();
  TapBlueSlot();
  Do("tap 360 640\nwait 2");

  EXPECT_FALSE(TutorialManager::IsTutorial);
  EXPECT_EQ(TutorialEntry().GetInt("level", 0), 2);
  EXPECT_EQ(LobbyMain::Instance()->CurrentLobbyType(), ELobbyType::Home);
}

}  // namespace
}  // namespace Lumaris
