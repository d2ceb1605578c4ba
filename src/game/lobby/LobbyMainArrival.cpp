// What the lobby does each time the player arrives in it.
#include "game/lobby/LobbyMain.h"

#include <utility>

#include "base/Enum.h"
#include "base/Log.h"
#include "base/Numbers.h"
#include "base/Text.h"
#include "engine/scene/Node.h"
#include "engine/tasks/Wait.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "game/app/GameLoader.h"
#include "game/app/GameManager.h"
#include "game/app/sns/Sns.h"
#include "game/data/records/EventRecords.h"
#include "game/data/rewards/RewardTypes.h"
#include "game/data/statics/Statics.h"
#include "game/data/store/DataSaver.h"
#include "game/data/store/DataSaverKey.h"
#include "game/events/UserDataManager.h"
#include "game/events/solo/SoloModeManager.h"
#include "game/events/tutorial/TutorialManager.h"
#include "game/framework/assets/AssetsKey.h"
#include "game/framework/assets/AssetsUtil.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/framework/util/RandomUtil.h"
#include "game/lobby/events/LobbyEvent.h"
#include "game/lobby/home/LobbyHome.h"
#include "game/lobby/tutorial/LobbyTutorialView.h"
#include "game/match/Match3Config.h"
#include "game/popups/PopupBase.h"
#include "game/popups/PopupManager.h"
#include "game/popups/account/PopupNoticeNewTower.h"
#include "game/popups/account/PopupServiceShutDown.h"
#include "game/popups/common/PopupAlert.h"
#include "game/popups/rewards/RewardManager.h"
#include "game/server/ServerModel.h"
#include "game/ui/CanvasUtil.h"
#include "platform/analytics/Analytics.h"

namespace Lumaris {
namespace {

using ETutorialType = TutorialManager::ETutorialType;

constexpr double DeckTutorialDelaySeconds = 0.2;
constexpr float LinkNoticeSeconds = 3;

const Models::Attr& Attr() { return ServerModel::Instance()->UserInit.Attr; }

// The manager is taken by value, because the coroutine can outlive the caller's own reference
// while it waits. With no alert open it goes on without waiting.
PopupManager::Shown<PopupServiceShutDown> ShowServiceNoticeBehindAlerts(Ref<PopupManager> popups) {
  const auto isClear = [popups] { return !popups->HasSameTypePopup<PopupAlert>(); };
  if (!isClear()) co_await WaitFor(isClear);
  co_return co_await popups->ShowPopupServiceShutDown();
}

}  // namespace

void LobbyMain::OnLobbyPostEnable() { RewardManager::Instance()->ReadyForCurrencyReward(); }

// Takes the popups of an arrival one after another: the service notice, then the nickname at
// start-up or the last match's rewards on a return, then either the notices or the tutorial. The
// waits between them keep one step from opening over the last.
Task<> LobbyMain::OnLobbyEnable(bool appLoaded) {
  GameManager::Instance()->Status = GameManager::EStatus::Lobby;
  // The start's notices belong to the start's own arrival. A start that went straight back into
  // a match has had its start: the arrival at that match's end is a return, and opens neither.
  co_await AwaitServiceNotice();
  // Only the chosen task is ever created, so a start shows no match rewards and a return never
  // asks for a name.
  co_await (appLoaded ? AskForFirstNickname() : DisplayLastMatchRewards());

  const Ref<RewardManager> rewards = RewardManager::Instance();
  // Rewards still pending after the last match's own display take off here, before any notice or
  // tutorial.
  if (rewards->HasLazyUpdateReward()) rewards->DisplayCurrencyRewards();

  const ETutorialType level = TutorialManager::Instance()->TutorialLevel;
  // On these two levels the arrival leads into the tutorial and skips DisplayNotices, and with it
  // the maintenance and version checks and the renewal of LastTrophyCount.
  if (level != ETutorialType::FirstGame && level != ETutorialType::ChangeDeck) {
    co_await DisplayNotices(appLoaded);
    co_await TellOfNewLink();
    co_return;
  }

  // Raised before the delay, so the tutorial counts as loading from here on. DisplayTutorial
  // lowers it if the view cannot be made.
  TutorialManager::IsLoadingTutorial = true;
  if (level == ETutorialType::ChangeDeck) co_await WaitSeconds(DeckTutorialDelaySeconds);
  Analytics::LogEvent("lobby_tuto1_battle_victory_box");
  Attribution::SendEvent("start_tutorial", {{"tutorial", "ChangeDeck"}});
  // Not awaited: the arrival ends while the tutorial's view may still be loading.
  DisplayTutorial();
}

void LobbyMain::OpenServiceNotice() {
  // It waits its turn behind an alert that came home with the player.
  const Ref<PopupManager> popups = PopupManager::Instance();
  // The task is kept rather than awaited, so that the arrival can pick it up in
  // AwaitServiceNotice.
  _serviceNotice = popups->Insist<PopupServiceShutDown>(
      [popups] { return ShowServiceNoticeBehindAlerts(popups); });
}

Task<> LobbyMain::AwaitServiceNotice() {
  // The start's notice came first: the name, the rewards, the checks and the new towers of this
  // arrival all wait until it has gone, never opening beside it.
  const std::optional<Ref<PopupServiceShutDown>> notice = co_await Outcome(_serviceNotice);
  // There is nothing to wait for if the task had no outcome, if it gave no popup, or if the popup
  // has already closed.
  if (notice && *notice && PopupManager::Instance()->HasOpenedSamePopup(*notice)) {
    co_await PopupBase::AwaitClosed(*notice);
  }
}

Task<> LobbyMain::AskForFirstNickname() {
  if (!IsNullOrEmpty(ServerModel::Instance()->UserInit.Account.Profile.Nickname)) co_return;
  // The callback holds a copy that shares its state with this one, so setting it there ends the
  // wait below.
  const Completion<> answered;
  PopupManager::Instance()->ShowPopupNickname(false, [answered] { answered.Set(); });
  co_await answered;
}

// Goes by the type of the last game. A single game flies a reward only for the SupportTower event,
// a co-op game flies its keys, and anything else is treated as PvP. The rewards start from the
// play button of the mode just played.
Task<> LobbyMain::DisplayLastMatchRewards() {
  const Ref<RewardManager> rewards = RewardManager::Instance();
  const Ref<UserDataManager> lastMatch = UserDataManager::Instance();

  if (lastMatch->LastGameType == EGameType::Single) {
    const int eventType = Match3Config::EventGameTypeToEventType();
    if (eventType != ToInt(StaticEvents::EventType::SupportTower)) co_return;
    rewards->DisplaySoloModeRewardEffect(SoloModeManager::Instance()->GetLastEventModeScoreDiff(
                                             StaticEvents::EventType::SupportTower),
                                         lobbyEvent->PlayButtonPosition());
    co_return;
  }
  if (lastMatch->LastGameType == EGameType::CoOp) {
    const Vec3 start = lobbyHome->CoOpPlayButton()->Position();
    rewards->DisplayCurrencyRewards(CurrencyRewardType::CoopKey, start, true);
    co_return;
  }
  // Stops before LastPvpGameWin is read: while a result is still awaited, it could pass for a
  // defeat and bring up the ad box.
  if (lastMatch->WasLastGameWithFriend || lastMatch->IsLastPvpResultAwaited) co_return;

  if (lastMatch->LastPvpGameWin) {
    const Vec3 start = lobbyHome->PvpPlayButton()->Position();
    rewards->DisplayCurrencyRewards(CurrencyRewardType::Trophy, start, true);
    rewards->DisplayCurrencyRewards(CurrencyRewardType::Gold, start, true);
    co_await CongratulateOnNewClass();
  } else if (Attr().Ads.AdBox.DailyCount > 0 &&
             RandomUtil::GetInt(0, 100) < lastMatch->SupportAdRewardBoxCountPercent) {
    // Reached without a win, while the daily count is above 0 and the draw from 0 to 99 is below
    // the percentage: 30 lets 0 to 29 through, 0 lets nothing through and 100 everything.
    co_await DisplayAdBox();
  }
}

Task<> LobbyMain::CongratulateOnNewClass() {
  const int level = Attr().Currency.Lv();
  // LastTrophyCount still holds the count of the previous arrival, because DisplayNotices renews
  // it only after this method has run.
  const int levelAtLastArrival =
      Statics::Instance()->GetUserLevelByTrophy(UserDataManager::Instance()->LastTrophyCount);
  if (level <= DataSaver::LoadIfStored(DataSaverKey::HighestClassLevel, 1)) co_return;
  // With nothing stored, the highest level counts as 1, so a player at level 7 passes the test
  // above. An unchanged level since the last arrival stops the popup here.
  if (level == levelAtLastArrival) co_return;

  Analytics::LogEvent("level_up", {{"level", ToText(level)}});
  // The win's trophies and gold fly to the top bar through where the popup's title stands: they
  // land first.
  co_await RewardManager::Instance()->AwaitLanding();
  const Ref<PopupBase> popup = co_await PopupManager::Instance()->ShowUserClassLevelUp();
  // A class is celebrated the first time it is reached: one fallen from and won back is not new.
  if (popup) DataSaver::Save(DataSaverKey::HighestClassLevel, level);
  // The level was saved before this wait, so quitting while the popup stands does not bring the
  // same celebration back.
  co_await PopupBase::AwaitClosed(popup);
}

Task<> LobbyMain::DisplayAdBox() {
  const auto box = Statics::Instance()->GetRewardBoxByType(BoxRewardType::SupportAd);
  if (!box) co_return;
  Analytics::LogEventToBoth("lobby_battle_quick_match_defeat_ad_chest");

  const Hashtable results =
      co_await PopupBase::AwaitClosed(co_await PopupManager::Instance()->ShowPopupAdBoxGoods(box));
  // A popup closed without the claim leaves no such entry, which counts as false and gives no
  // reward.
  if (!results.Get("ad_claimed", false)) co_return;
  co_await RewardManager::Instance()->DisplayBoxReward(BoxRewardType::SupportAd, "");
}

Task<> LobbyMain::DisplayNotices(bool appLoaded) {
  // Renewed only now, after CongratulateOnNewClass has compared against the old count. A count too
  // large for an int is clamped rather than wrapped.
  UserDataManager::Instance()->LastTrophyCount = SaturateToInt(Attr().Currency.Trophy);
  // Failing either this check or the version check ends the notices, so neither the new towers nor
  // the button animation follows.
  if (!GameManager::Instance()->CheckAppMaintenanceTime()) co_return;
  if (!GameLoader::CheckMinVersion()) {
    GameLoader::DisplayInduceUpdatePopup(false);
    co_return;
  }
  if (appLoaded) {
    const std::vector<int> newTowers = PopupNoticeNewTower::NewTowerNoticeRequired();
    // Awaited, so that the buttons animate only after the notice is done.
    if (!newTowers.empty()) co_await PopupNoticeNewTower::DisplayNewTowerNotice(newTowers);
  }
  lobbyHome->DisplayButtonActiveAnimation();
}

Task<> LobbyMain::TellOfNewLink() {
  using Velmora::Sns;
  // Tested before the wait, so an arrival without a new link ends at once.
  if (Sns::JustLinked == Sns::PlatformType::NotDefined) co_return;
  // The app starts again after a link is made, and the start has notices of its own: the word
  // that the link worked comes after them, not over them.
  co_await PopupManager::Instance()->AwaitAllPopupClosed();
  // Taken and cleared in one step, so the link is told of once. The value is tested again because
  // another call may have taken it during the wait.
  const Sns::PlatformType linked = std::exchange(Sns::JustLinked, Sns::PlatformType::NotDefined);
  if (linked == Sns::PlatformType::NotDefined) co_return;
  const bool isApple = linked == Sns::PlatformType::apple;
  PopupManager::Instance()->ShowNotification(
      LocaleUtil::ToLocale(isApple ? "POPUP_SETTING_SNS_APPLE_LINKED"
                                   : "POPUP_SETTING_SNS_FB_LINKED"),
      LinkNoticeSeconds);
}

Task<> LobbyMain::DisplayTutorial() {
  const auto made = co_await AssetsUtil::InstantiateAsync<LobbyTutorialView>(
      AssetsKey::LobbyTutorialCanvas, GetNode());
  if (!made.Data) {
    // Lowered again, since no tutorial will start to follow the flag raised in OnLobbyEnable.
    TutorialManager::IsLoadingTutorial = false;
    Log::Error("[LobbyMain] DisplayTutorial => AA::InstantiateAsync Error");
    co_return;
  }
  // Stored before the tutorial starts, so that HideTutorialView and DestroyTutorialView can reach
  // the view from its first step.
  _lobbyTutorialView = made.Data;
  const Ref<Node> node = made.Data->GetNode();
  // CollectCanvases and SetResolution ran before this canvas existed, so it is given its camera
  // and screen match here.
  node->GetComponent<Canvas>()->SetCamera(targetCamera);
  CanvasUtil::SetScreenMatch(node->GetComponent<CanvasScaler>(), GetMatchWidthOrHeight());
  // The canvas is fitted before the tutorial starts, so that its first step already finds the
  // final layout.
  Canvas::FitAll();
  _lobbyTutorialView->StartTutorial();
}

}  // namespace Lumaris
