/*
 * Takes a built match from its music through the intro to running waves and towers. StartGame
 * suspends while popups and effects play, so it looks at the game's status again after such waits:
 * the match may have ended meanwhile. BeginPlay is the step that turns the status to playing,
 * either as the boss intro's callback or straight after the solo bonus. Rejoin does the same work
 * without waits and picks the waves up where they stood.
 */
#include "game/match/flow/FlowSystem.h"

#include "game/app/GameManager.h"
#include "game/combat/bullets/BulletController.h"
#include "game/combat/waves/WaveSystem.h"
#include "game/events/solo/SoloModeManager.h"
#include "game/events/tutorial/TutorialManager.h"
#include "game/framework/events/ObserverManager.h"
#include "game/framework/sound/SoundManager.h"
#include "game/match/Groupable.h"
#include "game/match/Match3.h"
#include "game/match/Match3Config.h"
#include "game/match/ai/AISystem.h"
#include "game/match/input/BlockTouchController.h"
#include "game/match/spawning/BlockSpawner.h"
#include "game/match/spawning/Match3Spawner.h"
#include "game/popups/PopupManager.h"
#include "game/presentation/hud/Match3Ui.h"
#include "game/realtime/RelayHelper.h"

namespace Lumaris {
namespace {

/// The gauge's own fillings are named by its size, which is never 0.
constexpr int BonusGalaxyPowerId = 0;

void PlayMusic() {
  if (Match3Config::IsSoloEvent()) {
    SoundManager::LoadAndPlayBgm("LocalSounds/Bgm/bgm_solo", "bgm_solo");
  } else if (Match3Config::IsCoOpMode()) {
    SoundManager::LoadAndPlayBgm("LocalSounds/Bgm/bgm_coop", "bgm_coop");
  } else {
    SoundManager::LoadAndPlayBgm("LocalSounds/Bgm/bgm_pvp", "bgm_versus");
  }
}

/// The opponent may give up, or leave, while the intro is still running.
bool HasEnded() { return GameManager::Instance()->Status == GameManager::EStatus::InGameEnd; }

void BeginPlay() {
  // The dimming is lifted before the status is looked at, so a match that ended or was paused
  // during the intro does not stay behind a dimmed screen.
  PopupManager::Instance()->SetSystemDimmed(false);
  if (HasEnded()) return;
  Match3::Touch->SetTouchEnable(true);
  // A pause that came during the intro (the opponent's, or the app's own in the background) holds
  // the waves and enemies until whoever paused resumes; play that began under it would show a
  // running match whose waves never came.
  if (GameManager::Instance()->Status == GameManager::EStatus::InGamePause) return;
  GameManager::Instance()->Status = GameManager::EStatus::InGamePlaying;
}

void RunTowers() {
  GroupableObject::ForEachGroup([](int groupId) { Match3::Bullets[groupId]->Run(); });
}

bool IsFirstLesson() {
  return TutorialManager::IsTutorial &&
         TutorialManager::Instance()->TutorialLevel == TutorialManager::ETutorialType::FirstGame;
}

}  // namespace

Task<> FlowSystem::StartGame() {
  PlayMusic();
  Match3::Touch->SetTouchEnable(true);
  if (Match3Config::IsCoOpMode()) {
    ObserverManager::Instance()->NotifyByValue(EObserverKey::DefenceUpdateWaveId, 0);
  }
  PopupManager::Instance()->SetSystemDimmed(true);
  if (Match3Config::IsPvpMode() && !IsFirstLesson()) {
    co_await PopupManager::Instance()->ShowPopupDefenceStart();
  }
  RelayHelper::SetRoomProperty(RelayHelper::CustomProperty::CurrentPhase, 0, true);

  // The status is read after the popup's wait. A match that ended during it takes the other
  // branch, where BeginPlay lifts the dimming and leaves the ended status alone.
  if (Match3Config::IsPvpMode() && !HasEnded()) {
    co_await WaveSystem::Instance()->StartBossProcess(BeginPlay);
  } else {
    PopupManager::Instance()->SetSystemDimmed(false);
    co_await GrantGalaxyPowerBonus();
    BeginPlay();
  }
  // Ending during the boss intro or the bonus effect stops here, before a wave or a tower has been
  // started.
  if (HasEnded()) co_return;

  WaveSystem::Instance()->StartNormalWave(0);
  if (Match3Config::IsMultiGame() && Match3Config::AiPlay) AISystem::Instance()->Run();
  RunTowers();
}

Task<> FlowSystem::GrantGalaxyPowerBonus() {
  // Outside a solo event this returns at once, so StartGame can await it without asking for the
  // mode.
  if (!Match3Config::IsSoloEvent()) co_return;
  const auto eventType = static_cast<EventType>(Match3Config::EventGameTypeToEventType());
  if (!SoloModeManager::Instance()->HasGalaxyPowerBonus(eventType)) co_return;
  co_await Match3::Ui()->DisplayGalaxyPowerBonusEffect([] {
    Match3::Spawners[Match3Config::LocalUserGroupId]->Block->CreateRainbowBlock(BonusGalaxyPowerId);
  });
  // Cleared after the wait, so the bonus still stands on record while its effect is playing.
  SoloModeManager::Instance()->SetGalaxyPowerBonus(false, eventType, 0);
}

void FlowSystem::Rejoin() {
  PlayMusic();
  Match3::Touch->SetTouchEnable(true);
  PopupManager::Instance()->SetSystemDimmed(true);
  if (Match3Config::IsPvpMode()) WaveSystem::Instance()->SetBossRemainTimeOnRejoin();
  PopupManager::Instance()->SetSystemDimmed(false);
  Match3::Touch->SetTouchEnable(true);
  // The status is playing before the waves and towers are set going again.
  GameManager::Instance()->Status = GameManager::EStatus::InGamePlaying;
  WaveSystem::Instance()->RejoinWave();
  RunTowers();
}

}  // namespace Lumaris
