// From the end of a match to the lobby.

#include "base/Log.h"
#include "base/Numbers.h"
#include "engine/Time.h"
#include "engine/scene/Scene.h"
#include "engine/tasks/Task.h"
#include "engine/tasks/Wait.h"
#include "game/app/GameManager.h"
#include "game/app/LoadingView.h"
#include "game/app/MatchClaim.h"
#include "game/app/UserTokenManager.h"
#include "game/combat/waves/WaveSystem.h"
#include "game/events/tutorial/TutorialManager.h"
#include "game/framework/config/GameConfig.h"
#include "game/framework/events/ObserverManager.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/framework/sound/SoundManager.h"
#include "game/framework/tasks/TaskExtension.h"
#include "game/lobby/ELobbyType.h"
#include "game/lobby/LobbyMain.h"
#include "game/match/Groupable.h"
#include "game/match/Match3.h"
#include "game/match/Match3Config.h"
#include "game/match/Match3Pool.h"
#include "game/match/ai/AISystem.h"
#include "game/match/board/BlockStableController.h"
#include "game/match/flow/FlowSystem.h"
#include "game/match/flow/Match3PvP.h"
#include "game/match/input/BlockTouchController.h"
#include "game/popups/PopupBase.h"
#include "game/popups/PopupManager.h"
#include "game/presentation/hud/Match3Camera.h"
#include "game/presentation/hud/Match3Ui.h"
#include "game/presentation/hud/TowerInfoController.h"
#include "game/realtime/RelayNotices.h"
#include "game/realtime/RelayServer.h"
#include "game/realtime/events/RelayMatch3Events.h"
#include "game/realtime/sync/SharedObjectSyncSystem.h"
#include "game/server/Server.h"
#include "game/ui/SpriteAtlasFontManager.h"

namespace Lumaris {
namespace {

/// The result stays up at least this long while the lobby comes back behind it.
constexpr int LobbyLoadSeconds = 2;

Task<Ref<PopupBase>> ShowEndPopup(bool won) {
  const Ref<PopupManager> popups = PopupManager::Instance();
  if (Match3Config::IsSingleSupportTower()) return popups->ShowPopupSoloSupportTowerEnd();
  if (Match3Config::IsSingleChallengeMode()) return popups->ShowPopupEventChallengeModeEnd();
  return popups->ShowPopupDefenceEnd(won);
}

template <typename... Singletons>
void DestroyExisting() {
  ((Singletons::Existing() ? Singletons::Existing()->DestroyNode() : void()), ...);
}

}  // namespace

bool GameManager::IsDecided() const {
  return HasEnded() || RelayMatch3Events::IsSurrenderAlertUp();
}

Task<> GameManager::EndGame(int winnerGroupId) {
  if (HasEnded() || (!Match3::Initialized && !_isBuilding)) co_return;
  const bool won = winnerGroupId == Match3Config::LocalUserGroupId;
  // The other's give-up decided the match, and its alert ends it as this player's win once taken.
  // A goal that falls under the alert, at the word of an opponent that gave up and played on,
  // ended it as a defeat: claimed so, and the alert shut.
  if (!won && RelayMatch3Events::IsSurrenderAlertUp()) co_return;
  Status = EStatus::InGameEnd;
  if (_isBuilding) co_await WaitFor([this] { return !_isBuilding; });

  // A tutorial that the match cut short must not carry over into the lobby.
  TutorialManager::Instance()->OnMatchEnded();
  Match3::Touch->SetTouchEnable(false);
  Match3::TowerInfo->HideTowerInfo();
  PopupManager::Instance()->CloseAllPopup();
  RelayNotices::WithdrawPartnerTells();
  WaveSystem::Instance()->Pause();
  GroupableObject::ForEachGroup([](int groupId) { Match3::GetInstance(groupId)->StopGame(); });

  Log::Info("[GameManager] EndGame => {0}", won ? "win" : "defeat");
  co_await Outcome(ClaimMatchResult(won));
  ObserverManager::Instance()->NotifyByValue(EObserverKey::DefenceGameEnd, winnerGroupId);
  if (const Ref<AISystem> ai = AISystem::Existing()) ai->Stop();
  for (int groupId = 0; groupId < Match3Config::PlayerCount; ++groupId) {
    if (const auto board = Match3::Stables[groupId]) co_await Outcome(board->AwaitStable());
  }
  StopMatchSystems();

  const Ref<PopupBase> popup = co_await ShowEndPopup(won);
  if (popup) {
    popup->OnPopupOpened.Subscribe(this, [this, popup] { LoadLobby(popup); });
  } else {
    Log::Error("[GameManager] popup == null");
    LoadLobby(nullptr);
  }
}

void GameManager::StopMatchSystems() {
  TaskExtension::CancelAll();
  SharedObjectSyncSystem::Instance()->Dispose();
  WaveSystem::Instance()->Dispose();
  // A tutorial's or a popup's global dimmer must not outlive the match it covered.
  PopupManager::Instance()->SetSystemDimmed(false);
}

Task<> GameManager::LoadLobby(Ref<PopupBase> endPopup) {
  const double start = Time::RealSinceStart();
  Server::Instance()->Relay->LeaveRoom(true);
  UserTokenManager::Instance()->RequestNewToken();
  LobbyMain::Instance()->ShowLobby(Match3Config::IsSoloEvent() ? ELobbyType::Event
                                                               : ELobbyType::Home);
  SoundManager::Instance()->LoadLobbySounds();

  co_await DisposeMatch3();
  if (Match3Config::IsMultiGame() && Match3Config::AiPlay) {
    Match3Config::AiPlay = false;
    GameConfig::LocalTest = false;
  }
  co_await ReleaseUnusedResources();
  const int remainingSeconds = LobbyLoadSeconds - RoundToInt(Time::RealSinceStart() - start);
  if (remainingSeconds > 0) co_await WaitSeconds(remainingSeconds);
  LobbyMain::Instance()->OnLobbyPostEnable();

  // The end popup itself, even under another popup: else its OK button would spin for good.
  if (auto* closable = dynamic_cast<IPopupNotifyClosable*>(endPopup.Get())) {
    closable->NotifyClosable();
    co_await WaitFor([endPopup] { return !endPopup; });
  }
  co_await Outcome(TakeInAWaitingSettlement());
  EnterLobby();
  if (const std::string refusal = TakeEventClaimRefusal(); !refusal.empty()) {
    co_await Outcome(PopupManager::Instance()->ShowPopupNetworkErrorOneButton(
        refusal, LocaleUtil::ToLocale("POPUP_BTN_OK")));
  }
}

Task<> GameManager::RefuseMatch(std::string reason) {
  Log::Error("[GameManager] The match could not be built, and is refused: {}", reason);
  Match3::Initialized = false;
  // Nothing of it is claimed: no move was made, and a peer sees an opponent who left.
  Status = EStatus::InGameEnd;
  StopMatchSystems();
  if (!GameConfig::LocalTest) Server::Instance()->Relay->LeaveRoom(true);
  co_await DisposeMatch3();
  if (Match3Config::IsMultiGame() && Match3Config::AiPlay) {
    Match3Config::AiPlay = false;
    GameConfig::LocalTest = false;
  }
  LobbyMain::Instance()->ShowLobby(Match3Config::IsSoloEvent() ? ELobbyType::Event
                                                               : ELobbyType::Home);
  SoundManager::Instance()->LoadLobbySounds();
  LobbyMain::Instance()->OnLobbyPostEnable();
  co_await NextFrame();
  LoadingView::Instance()->Hide();
  PopupManager::Instance()->ShowAlert("UNKNOWN_ERROR");
  EnterLobby();
}

void GameManager::EnterLobby() {
  SoundManager::LoadAndPlayBgm("LocalSounds/Bgm/bgm_lobby", "bgm_lobby");
  LobbyMain::Instance()->OnLobbyEnable(false);
}

Task<> GameManager::DisposeMatch3() {
  Match3Pool::Instance()->Clear();
  co_await NextFrame();

  for (const Ref<Match3>& board : Scene::FindAll<Match3>()) {
    board->Dispose();
    board->DestroyNode();
  }
  co_await NextFrame();

  if (const Ref<Match3Ui> hud = Match3Ui::Existing()) hud->Dispose();
  DestroyExisting<Match3Camera, Match3PvP>();
  SoundManager::Instance()->ReleaseSoundsByGroup(AudioPlace::InGame);
  Match3Pool::Instance()->Dispose();
  SpriteAtlasFontManager::Instance()->ReleasePool();
  DestroyExisting<FlowSystem, AISystem>();
}

}  // namespace Lumaris
