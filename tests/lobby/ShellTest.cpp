#include "LobbyTest.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/app/DroppedMatch.h"
#include "game/data/records/StaticSystem.h"
#include "game/data/statics/Statics.h"
#include "game/events/UserDataManager.h"
#include "game/events/tutorial/TutorialManager.h"
#include "game/framework/config/VmGameConfig.h"
#include "game/framework/events/ObserverManager.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/lobby/rewards/RewardEffect.h"
#include "game/lobby/shell/LobbyTopUi.h"
#include "game/lobby/shell/TabSlider.h"
#include "game/popups/PopupManager.h"
#include "game/popups/rewards/RewardManager.h"

namespace Lumaris {
namespace {

using enum ELobbyType;
using Popups = std::vector<std::string>;

class ShellTest : public LobbyTest {
 protected:
  /// Comes back from a versus match that changed the currencies by `diff`.
  void Arrive(bool won, std::string_view diff) { Arrive(diff, won); }

  /// Home from a match that paid `diff`, whose result the screen showed as `won`; from a dropped
  /// one with none, as a return that failed comes home.
  void Arrive(std::string_view diff, std::optional<bool> won) {
    const Ref<LobbyMain> lobby = LobbyMain::Instance();
    lobby->HideLobby();
    Do("wait 0.1");
    const Json gains = Json::Parse(diff);
    Me().Attr.Currency.Trophy += gains.GetInt("trophy");
    Me().Attr.Currency.Gold += gains.GetInt("gold");
    Receive(R"({"diff":{"attr":{"currency":)" + std::string(diff) + "}}}");
    if (won) UserDataManager::Instance()->SetPvpResult(*won, 0);
    lobby->ShowLobby(Home);
    lobby->OnLobbyPostEnable();
    lobby->OnLobbyEnable(false);
  }

  /// The name of the class icon in the top bar.
  static std::string ClassBadge() {
    const Ref<Node> badge = LobbyMain::Instance()->TopUi()->GetNode()->FindDescendant("imgLevel");
    return badge->GetComponent<Image>()->GetSprite().Name();
  }
};

TEST_F(ShellTest, OnAFirstStartTheNameIsAskedForOnlyOnceTheNoticeHasGone) {
  Open();
  Platform::Preferences().SetInt(PreferenceKey::TermsPrivacyPolicyAgreements, 1);
  LogInAsGuest();  // An account with no name yet.
  client->Launch();
  Do("until PopupServiceShutDown/btnOk 60\nwait 3");
  EXPECT_EQ(GameProbe::Popups(), Popups({"PopupServiceShutDown"}));

  Do("tap PopupServiceShutDown/btnOk\nuntil PopupNickname/btnSubmit\nwait 1");
  EXPECT_EQ(GameProbe::Popups(), Popups({"PopupNickname"}));
}

TEST_F(ShellTest, OnALaterStartTheNewTowersAreAnnouncedOnlyOnceTheNoticeHasGone) {
  Open();
  Enrol();
  client->Launch();
  ASSERT_TRUE(RunUntil([] { return !Statics::Instance()->System.IsEmpty(); }, 60));
  const auto notice = std::make_shared<StaticSystem>();
  notice->Key = StaticSystem::NewTowerNotice;
  notice->Value = R"({"version":")" + VmGameConfig::Version() + R"(","towers":"3"})";
  Statics::Instance()->System.Set(notice->Key, notice);

  Do("until PopupServiceShutDown/btnOk 60\nwait 3");
  EXPECT_EQ(GameProbe::Popups(), Popups({"PopupServiceShutDown"}));

  Do("tap PopupServiceShutDown/btnOk\nuntil PopupNoticeNewTower/btnOk\nwait 1");
  EXPECT_EQ(GameProbe::Popups(), Popups({"PopupNoticeNewTower"}));
}

TEST_F(ShellTest, ALongSwipeChangesTheTabAndStopsAtTheEnd) {
  Start();
  const std::pair<const char*, ELobbyType> steps[] = {
      {"drag 450 560 300 560", Home},  // Too short to take the strip.
      {"drag 600 260 200 260", Home},  // The season pass scrolls instead.
      {"drag 500 560 100 560", Event}, {"tap tabRank/btnTab", Rank},
      {"drag 600 700 100 700", Rank},  {"drag 300 1000 330 400", Rank},  // The ranking scrolls.
      {"drag 100 700 600 700", Event},
  };
  for (const auto& [gesture, tab] : steps) {
    Do(std::string(gesture) + "\nwait 0.5");
    EXPECT_EQ(CurrentTab(), tab) << gesture;
    EXPECT_FALSE(LobbyMain::Instance()->TabSlider()->IsDragging());
  }
}

TEST_F(ShellTest, ASwipeDoesNotPressTheButtonUnderIt) {
  Start();
  Do("drag 690 1060 400 1060\nwait 0.5");
  EXPECT_EQ(CurrentTab(), Event);
  EXPECT_EQ(GameProbe::Popups(), Popups());
}

TEST_F(ShellTest, MoveCallbacksFollowTapsButNotSwipes) {
  Start();
  int calls = 0;
  LobbyMain::Instance()->AddLobbyTabMovedCallback([&] { ++calls; });
  Do("drag 500 560 100 560\nwait 0.5\ntap tabEvent/btnTab\nwait 0.5");
  EXPECT_EQ(calls, 0);
  Do("tap tabHome/btnTab\nwait 0.5");
  EXPECT_EQ(calls, 1);
}

TEST_F(ShellTest, AHiddenLobbyShowsNothing) {
  Start();
  LobbyMain::Instance()->HideLobby();
  Do("wait 0.1");
  EXPECT_FALSE(IsVisible("btnStartPvPMode"));
  LobbyMain::Instance()->ShowLobby(Rank);
  Do("wait 0.1");
  EXPECT_TRUE(IsVisible("btnTabCoop"));
}

// The alert that the network is gone goes by itself as it comes back, and the word that it is
// back comes after it, never beside it.
TEST_F(ShellTest, TheWordThatTheNetworkIsBackWaitsForTheAlertThatItWasGone) {
  Open();
  Enrol();
  client->Launch();
  AwaitHome();
  const auto toast = [this] { return TextOf("notification/container/txtContents"); };
  const std::string lost = LocaleUtil::ToLocale("NETWORK_STATUS_DISCONNECTED");
  const std::string back = LocaleUtil::ToLocale("NETWORK_STATUS_RECONNECTED");
  const auto alert = [this] { return TextOf("PopupAlert/body/panel/txtContents"); };
  Do("net down");
  EXPECT_TRUE(RunUntil([&] { return toast() == lost; }, 5));
  Do("until PopupAlert/btnOk 10");
  EXPECT_EQ(alert(), LocaleUtil::ToLocale("NETWORK_ERROR_BAD_STATUS"));
  const auto isBackTold = [&](double seconds) {
    return RunUntil([&] { return toast() == back; }, seconds);
  };
  Do("net ok");
  EXPECT_TRUE(isBackTold(3));
  EXPECT_EQ(GameProbe::Popups(), Popups({}));

  // Lost again, and answered while it is: the network is not told back.
  Do("wait 3\nnet down\nuntil PopupAlert/btnOk 10\nwait 2");
  Do("tap PopupAlert/btnOk");
  EXPECT_FALSE(isBackTold(1.5));
}

TEST_F(ShellTest, AWinHoldsTheCountersBackUntilItsRewardsArrive) {
  Start();
  const int64_t before = Me().Attr.Currency.Gold;
  Arrive(true, R"({"trophy":30,"gold":40})");
  Do("tap tabRank/btnTab\nwait 0.4");
  EXPECT_EQ(Gold(), ToText(before));
  EXPECT_EQ(CurrentTab(), Home) << "tabs wait for the flight";

  Do("wait 1.5");
  EXPECT_EQ(Gold(), ToText(before + 40));
  EXPECT_EQ(TextOf("txtExp"), "30");
  EXPECT_FALSE(RewardEffect::IsDisplaying);
  EXPECT_EQ(GameProbe::Popups(), Popups());
}

TEST_F(ShellTest, TheTrophyGaugeMeasuresTheClassAndShowsAnyProgressWithBothRoundedEnds) {
  Start();
  const Ref<LobbyTopUi> bar = LobbyMain::Instance()->TopUi();
  const Ref<RectTransform> fill = RectOf(bar->GetNode()->FindDescendant("imgExpSlider"));
  // The first class runs from 0 to 59 trophies; the fill's ends are 12 wide each.
  const std::pair<int, float> widths[] = {
      {0, 0}, {1, 24}, {30, 30 * 252 / 59.f}, {58, 58 * 252 / 59.f}};
  for (const auto& [trophies, width] : widths) {
    bar->UpdateTrophyCount(trophies);
    EXPECT_FLOAT_EQ(fill->Size().x, width) << trophies;
  }
}

TEST_F(ShellTest, ANewClassIsCelebratedOnce) {
  Start({{SetCurrency, Json::Object({{"trophy", 50}})}});
  TutorialManager::Instance()->TutorialLevel = TutorialManager::ETutorialType::Done;
  Arrive(true, R"({"trophy":30})");
  Do("until PopupUserClassUp\nwait 2\ntap PopupUserClassUp/btnClose\nwait 1");
  Arrive(true, R"({"trophy":30})");
  Do("wait 2");
  EXPECT_EQ(GameProbe::Popups(), Popups());
  // Fallen back a class and won it again: reached before, it is not new. (No box is offered
  // after the loss, which would stand in the way.)
  ServerModel::Instance()->UserInit.Attr.Ads.AdBox.DailyCount = 0;
  Arrive(false, R"({"trophy":-60})");
  Do("wait 2");
  EXPECT_EQ(ClassBadge(), "ui_level_icon_1");
  Arrive(true, R"({"trophy":30})");
  Do("wait 2");
  EXPECT_EQ(ClassBadge(), "ui_level_icon_2");
  EXPECT_EQ(GameProbe::Popups(), Popups());
}

TEST_F(ShellTest, AfterAWinTheTrophiesAndGoldArriveBeforeTheNewClassAndTheRestAfterIt) {
  Start({{SetCurrency, Json::Object({{"trophy", 50}})}});
  TutorialManager::Instance()->TutorialLevel = TutorialManager::ETutorialType::Done;
  const int64_t gold = Me().Attr.Currency.Gold;
  Me().Attr.Currency.CoopKey += 2;
  Arrive(true, R"({"trophy":30,"gold":40,"coop_key":2})");
  // The badge is of the class of the trophies counted so far.
  Do("wait 0.3");
  EXPECT_EQ(TextOf("txtExp"), "50");
  EXPECT_EQ(ClassBadge(), "ui_level_icon_1");
  // Landed on their counters before the popup opens over their way.
  Do("until PopupUserClassUp");
  EXPECT_EQ(ClassBadge(), "ui_level_icon_2");
  EXPECT_EQ(TextOf("txtExp"), "80");
  EXPECT_EQ(Gold(), ToText(gold + 40));
  EXPECT_EQ(TextOf("txtCoOpKey"), "0 / 40") << "the keys wait for the new class";

  Do("tap PopupUserClassUp/btnClose\nwait 3");
  EXPECT_EQ(TextOf("txtCoOpKey"), "2 / 40");
  EXPECT_EQ(GameProbe::Popups(), Popups());
}

TEST_F(ShellTest, DefeatsRaiseTheChanceOfAnAdBoxAndAWinEndsIt) {
  Start();
  const Ref<UserDataManager> data = UserDataManager::Instance();
  data->SetPvpResult(true, 0);
  for (int i = 0; i < 9; ++i) data->SetPvpResult(false, 0);
  EXPECT_EQ(data->GetPvpSuccessiveWinDefeatValue(), -9);
  EXPECT_EQ(data->SupportAdRewardBoxCountPercent, 90);

  Arrive(false, "{}");
  Do("until PopupRoyalGoods 2");

  data->SetPvpResult(true, 0);
  EXPECT_EQ(data->GetPvpSuccessiveWinDefeatValue(), 1);
  EXPECT_EQ(data->SupportAdRewardBoxCountPercent, 0);
}

// A versus that its player could not get back to is claimed as dropped, and the backend may settle
// it only later, as the room service sees who left. Home before its record, the lobby counts it
// neither as a win nor as a defeat: it offered a defeat's box for what may be a win, as a claim
// answered unsettled paid no trophies yet. Its record then tells which it was.
TEST_F(ShellTest, ADroppedVersusCountsAtHomeOnlyAsTheBackendSettlesIt) {
  Start();
  const Ref<UserDataManager> data = UserDataManager::Instance();
  // Ten defeats make a box certain after the next.
  for (int i = 0; i < 10; ++i) data->SetPvpResult(false, 0);
  ASSERT_EQ(data->SupportAdRewardBoxCountPercent, 100);
  DroppedMatch{.MatchId = "dropped", .IsClaimed = true}.NoteAsTheLastVersus();
  Arrive("{}", std::nullopt);
  Do("wait 3");
  EXPECT_EQ(GameProbe::Popups(), Popups());
  for (const auto& [result, trophies, isWin] :
       {std::tuple("win", 30, true), std::tuple("lose", -5, false), std::tuple("draw", 0, false)}) {
    DroppedMatch{.MatchId = "dropped", .IsClaimed = true, .Result = result, .Trophies = trophies}
        .NoteAsTheLastVersus();
    EXPECT_FALSE(data->IsLastPvpResultAwaited) << result;
    EXPECT_EQ(data->LastPvpGameWin, isWin) << result;
  }
}

TEST_F(ShellTest, ANewTowerIsCountedUntilItIsSeenAlsoAfterARestart) {
  const auto receiveTowers = [] {
    Receive(R"({"diff":{"tower":{"blocks":[{"id":20,"created":7,"updated":7},
        {"id":21,"created":7,"updated":7},{"id":1,"created":3,"updated":7},{"id":2}]}}})");
    ObserverManager::Instance()->Notify(EObserverKey::LobbyTowerModelUpdated);
  };
  Start();
  // Only news of the towers takes the new ones over.
  Hashtable table;
  Receive(R"({"diff":{"tower":{"blocks":[{"id":20,"created":7,"updated":7}]}}})");
  UserDataManager::Instance()->OnReceive(EObserverKey::LobbyUiEquippedSkillUpdated, table);
  EXPECT_TRUE(UserDataManager::Instance()->NewTowerIds.empty());
  receiveTowers();
  EXPECT_EQ(TextOf("txtNewDeckCount"), "2");
  UserDataManager::Instance()->RemoveNewTowerId(20);
  receiveTowers();
  EXPECT_EQ(TextOf("txtNewDeckCount"), "1");
  Start();
  EXPECT_EQ(UserDataManager::Instance()->NewTowerIds, std::vector{21});
}

TEST_F(ShellTest, TheRankingIsFetchedOnceWhenItsDayIsOver) {
  Start();
  Do("tap tabRank/btnTab\nwait 1\ntap tabHome/btnTab\nwait 1");
  EXPECT_EQ(Sent("/ranking").size(), 0u);
  SkipToNextDay();
  Do("tap tabRank/btnTab\nwait 1\ntap tabHome/btnTab\nwait 1\ntap tabRank/btnTab\nwait 1");
  EXPECT_EQ(Sent("/ranking").size(), 1u);
}

}  // namespace
}  // namespace Lumaris
