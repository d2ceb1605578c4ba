#include "game/app/GameManager.h"

#include "base/Numbers.h"
#include "base/ScopeGuard.h"
#include "engine/Time.h"
#include "engine/scene/Node.h"
#include "engine/tasks/Task.h"
#include "engine/tasks/Wait.h"
#include "game/app/LoadingView.h"
#include "game/combat/bullets/BulletController.h"
#include "game/combat/enemies/Match3EnemyController.h"
#include "game/combat/road/LineUtil.h"
#include "game/combat/waves/WaveSystem.h"
#include "game/data/records/StaticSystem.h"
#include "game/data/statics/Statics.h"
#include "game/data/statics/StaticsExtensions.h"
#include "game/events/UserDataManager.h"
#include "game/events/solo/SoloModeManager.h"
#include "game/events/tutorial/TutorialManager.h"
#include "game/framework/config/GameConfig.h"
#include "game/framework/sound/SoundManager.h"
#include "game/framework/tasks/TaskExtension.h"
#include "game/lobby/LobbyMain.h"
#include "game/match/Groupable.h"
#include "game/match/Match3.h"
#include "game/match/Match3Config.h"
#include "game/match/Match3Pool.h"
#include "game/match/RelayMatch3Starter.h"
#include "game/match/SyncRandom.h"
#include "game/match/ai/AISystem.h"
#include "game/match/board/IndexUtil.h"
#include "game/match/flow/FlowSystem.h"
#include "game/match/flow/Match3PvP.h"
#include "game/match/stage/StageData.h"
#include "game/match/stage/StageDataManager.h"
#include "game/popups/PopupManager.h"
#include "game/popups/matchmaking/MatchAnalytics.h"
#include "game/presentation/hud/Match3Camera.h"
#include "game/presentation/hud/Match3Ui.h"
#include "game/realtime/RelayHelper.h"
#include "game/realtime/RelayServer.h"
#include "game/realtime/RelayWrapper.h"
#include "game/realtime/sync/SharedObjectSyncSystem.h"
#include "game/server/ResponseData.h"
#include "game/server/Server.h"
#include "game/server/ServerModel.h"
#include "game/skills/Match3BlockSkillController.h"
#include "platform/rooms/RelayNetwork.h"
#include "protocol/MatchRules.h"

namespace Lumaris {
namespace {

using Step = LoadingView::ELoadingStep;

/// Gives the loading view a frame to draw it.
Task<> ShowStep(Step step) {
  LoadingView::Instance()->UpdateStep(step);
  co_await NextFrame();
}

void InitServices(bool rejoin) {
  if (!rejoin) SoundManager::Instance()->ReleaseSoundsByGroup(AudioPlace::Lobby);
  SoundManager::Instance()->LoadInGameSounds();

  if (rejoin) StageDataManager::Instance()->InitStageData(EStageDataType::Normal);
  StageDataManager::Instance()->UpdateDataByStatic();
  if (Match3Config::IsSoloEvent()) {
    const auto solo = SoloModeManager::Instance();
    Match3Config::UpdateBoardSize(solo->BoardSizeRow, solo->BoardSizeCol);
  } else {
    Match3Config::UpdateBoardSize(Match3Config::DefaultRowCount, Match3Config::DefaultColCount);
  }

  rejoin ? SyncRandom::Reinit() : SyncRandom::Init();
  Match3Pool::Instance()->Init(rejoin);
  IndexUtil::Init();
  LineUtil::Init();
  TaskExtension::Reset();
  Match3Camera::Instance()->Init();
}

void BuildBoards() {
  SharedObjectSyncSystem::Instance()->Init();
  WaveSystem::Instance()->Init();
  if (!Match3Config::IsSingleMode()) return Match3PvP::Instance()->Init();
  Match3::First()->Init(Match3Config::LocalUserGroupId, false);
  Match3::First()->GetNode()->SetLocalPosition({0, 0, 0});
}

Task<> RebuildBoards() {
  SharedObjectSyncSystem::Instance()->InitByRejoin();
  WaveSystem::Instance()->Rejoin();
  co_await Match3PvP::Instance()->Rejoin();
}

}  // namespace

void GameManager::InitRelayMatch3Starter() {
  RelayMatch3Starter::Instantiated = false;
  if (RelayNetwork::IsMasterClient()) RelayNetwork::Instantiate(RelayMatch3Starter::TemplateName);
}

Task<> GameManager::PlayWithAi(std::string roomId) {
  const Ref<PopupManager> popups = PopupManager::Instance();
  popups->ShowLoading(false);
  if (roomId.empty()) {
    roomId = co_await Server::Instance()->Relay->GetTmpRoomNumber();
    if (roomId.empty()) co_return popups->HideLoading();
  } else {
    Server::Instance()->Relay->LeaveRoom(true);
  }

  const ResponseData response = co_await Server::Instance()->MatchAi(
      ServerModel::Instance()->Token(), roomId, Match3Config::IsPvpMode() ? "pvp" : "coop",
      TutorialManager::IsTutorial);
  if (!response.Success) popups->HideLoading();
  popups->CloseAllPopup();
  if (response.Success) AISystem::Play(roomId);
}

Task<> GameManager::PlayMultiGame() { return _start = StartMultiGame(); }

Task<> GameManager::StartMultiGame() {
  {
    const ScopedFlag atStart(_isAtStart);
    const std::optional<float> buildSeconds = co_await BuildNewMatch();
    if (!buildSeconds) co_return;
    RelayWrapper::LoadMatch3Complete();
    co_await WaitForOpponentLoadComplete(*buildSeconds);
  }
  if (!co_await BeginMatch()) co_return;

  if (TutorialManager::IsTutorial) TutorialManager::Instance()->StartTutorial();
  RelayHelper::SetRoomProperty(RelayHelper::CustomProperty::RoomStatus,
                               RelayHelper::RoomState::Playing, true);
  LogMatchStep(Match3Config::IsGameWithFriend ? "friends_ingame" : "quick_match_ingame");
}

Task<> GameManager::PlaySoloMode() {
  if (!co_await BuildNewMatch()) co_return;
  SoloModeManager::Instance()->OnInGameInitialized();
  if (!co_await BeginMatch()) co_return;

  if (TutorialManager::IsTutorial) {
    TutorialManager::Instance()->StartTutorial();
  } else {
    SoloModeManager::Instance()->OnInGameBegin();
  }
}

Task<std::optional<float>> GameManager::BuildNewMatch() {
  const ScopedFlag building(_isBuilding);
  // What the build kept of the room is read by nothing once it is done, held or not.
  const ScopeGuard kept(RelayHelper::ForgetRoomKeptForBuild);
  Status = EStatus::InGameReady;
  co_await LoadingView::Instance()->Show();
  LobbyMain::Instance()->HideLobby();
  const double start = Time::RealSinceStart();
  // A deck or a sheet that the match cannot be built from; it is never played half-built.
  std::string failure;
  try {
    co_await InitInGame(false);
  } catch (const std::exception& error) {
    failure = error.what();
  }
  if (!failure.empty()) {
    co_await RefuseMatch(std::move(failure));
    co_return std::nullopt;
  }
  co_return static_cast<float>(Time::RealSinceStart() - start);
}

Task<> GameManager::InitInGame(bool rejoin) {
  co_await NextFrame();
  co_await ShowStep(Step::LoadUtilities);
  InitServices(rejoin);

  co_await ShowStep(Step::LoadControllers);
  if (rejoin) {
    co_await RebuildBoards();
  } else {
    BuildBoards();
  }
  if (!rejoin && TutorialManager::IsTutorial) {
    co_await TutorialManager::Instance()->LoadTutorialData();
  }

  co_await ShowStep(Step::LoadUi);
  co_await Match3Ui::Build(rejoin);
  Server::Instance()->Relay->CheckMasterStatus();
}

// The backend counts on the loading's least time in the soonest end of a match, and on the wait
// for the opponent's load in when play began.
static_assert(GameConfig::LoadingViewExistMaxTime * 1000 == MatchRules::LeastLoadingMs);
static_assert(GameManager::OpponentLoadWaitSeconds * 1000 == MatchRules::OpponentLoadWaitMs);

Task<> GameManager::WaitForOpponentLoadComplete(float buildSeconds) {
  LoadingView::Instance()->UpdateStep(Step::WaitForOpponentLoad);
  const double start = Time::RealSinceStart();
  const Ref<RelayServer> relay = Server::Instance()->Relay;
  if (GameConfig::LocalTest) relay->OnOpponentMatch3LoadCompleteByAiSystem();
  const auto hasEnded = [] { return Instance()->HasEnded(); };
  // An opponent that never says it has loaded, whether it stalled or means to, would otherwise
  // hold this player on the loading screen for ever. The bound stands while the match is held for
  // a rejoin: nothing of the other's can be heard then, and the rejoin settles who goes on from
  // which match. Counted on, it ran out under the alert of the broken link, and the match began
  // alone, out of the room.
  double left = OpponentLoadWaitSeconds;
  double lookedAt = start;
  co_await WaitFor([relay, hasEnded, &left, &lookedAt] {
    const double now = Time::RealSinceStart();
    const bool isHeld = relay->IsMatchHeld();
    if (!isHeld) left -= now - lookedAt;
    lookedAt = now;
    // Nor does a held match begin on the other's word: the rejoin settles first whether it goes
    // on from its start or takes the other's match.
    return hasEnded() || (!isHeld && (relay->OpponentMatch3LoadComplete() ||
                                      relay->HasOpponentBeenSeenToLeave() || left <= 0));
  });
  if (!relay->OpponentMatch3LoadComplete() && !relay->HasOpponentBeenSeenToLeave() && !hasEnded()) {
    Log::Warning("[GameManager] The opponent did not finish loading; the match goes on without it");
    relay->CountOpponentAsLeft();
  }

  const double shown = buildSeconds + Time::RealSinceStart() - start;
  if (shown < GameConfig::LoadingViewExistMaxTime) {
    co_await WaitSeconds(RoundToInt((GameConfig::LoadingViewExistMaxTime - shown) * 1000) / 1000.0);
  }
}

Task<bool> GameManager::BeginMatch() {
  const Ref<GameManager> manager = Instance();
  UserDataManager::Instance()->ReadyForInGame();
  PopupManager::Instance()->ClearAllCachedPopups();
  co_await ReleaseUnusedResources();
  LoadingView::Instance()->Hide();
  // The opponent may have given up while this side was loading.
  if (manager->HasEnded() || manager->IsLobby()) co_return false;
  co_await FlowSystem::Instance()->StartGame();
  co_return !manager->HasEnded();
}

// Assets and destroyed objects are freed at the end of the frame in which they are let go.
Task<> GameManager::ReleaseUnusedResources() {
  co_await NextFrame();
  co_await NextFrame();
}

void GameManager::PauseGame(bool tellPeer, EPause pause) {
  // A late pause from the peer must not pull an ended or dismantled match back out of its end.
  if (HasEnded() || !Match3::Initialized) return;
  Status = EStatus::InGamePause;
  if (tellPeer) RelayWrapper::PauseGame();
  WaveSystem::Instance()->Pause();
  GroupableObject::ForEachGroup([pause](int groupId) {
    Match3::Bullets[groupId]->Pause();
    Match3::Enemies[groupId]->Pause();
    Match3::Skills[groupId]->Pause();
    if (pause == EPause::Match) Match3::Skills[groupId]->StandClock();
  });
}

void GameManager::ResumeGame(bool tellPeer) {
  // Likewise for a late resume.
  if (HasEnded() || !Match3::Initialized) return;
  // A match held at its start goes back to waiting for the other's build: it is played once its
  // intro is over.
  Status = _isAtStart ? EStatus::InGameReady : EStatus::InGamePlaying;
  if (tellPeer) RelayWrapper::ResumeGame();
  WaveSystem::Instance()->Resume();
  GroupableObject::ForEachGroup([](int groupId) {
    Match3::Bullets[groupId]->Resume();
    Match3::Enemies[groupId]->Resume();
    Match3::Skills[groupId]->Resume();
    Match3::Skills[groupId]->RunClock();
  });
}

bool GameManager::IsLivePlay() const {
  if (!Match3::Initialized || Status != EStatus::InGamePlaying) return false;
  const Ref<LoadingView> loading = LoadingView::Existing();
  return !loading || !loading->ActiveSelf();
}

bool GameManager::CheckAppMaintenanceTime() {
  const std::string notice = StaticsExtensions::GetSystem(StaticSystem::AppMaintenance, "normal");
  if (!notice.starts_with("maintenance")) return true;
  PopupManager::Instance()->ShowPopupMaintenance(notice);
  return false;
}

}  // namespace Lumaris
