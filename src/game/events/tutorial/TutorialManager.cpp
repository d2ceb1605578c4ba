/*
 * Takes one tutorial from its script to its record on the server. ReadyForTutorial() loads the
 * script and LoadTutorialData() the overlay; StartTutorial() then shows the first scene. A scene
 * arms what its script waits for, be it a flag, a timer or an observer key, and when that fires
 * MoveNextScene() follows, until the last scene leads to CloseTutorial() and SetTutorialDone().
 * Spawned scene waits belong to _sceneWork, which Clear() replaces, and IsTutorial tells late
 * callers that the run is over.
 */
#include "game/events/tutorial/TutorialManager.h"

#include <algorithm>
#include <utility>

#include "base/CompactJson.h"
#include "base/Log.h"
#include "base/Numbers.h"
#include "base/Text.h"
#include "engine/scene/Node.h"
#include "engine/tasks/Wait.h"
#include "game/app/GameManager.h"
#include "game/app/InviteReward.h"
#include "game/combat/points/Match3PointController.h"
#include "game/data/store/DataSaver.h"
#include "game/data/store/DataSaverKey.h"
#include "game/events/solo/SoloModeManager.h"
#include "game/events/tutorial/TutorialData.h"
#include "game/events/tutorial/TutorialLayer.h"
#include "game/framework/assets/AssetsKey.h"
#include "game/framework/assets/AssetsUtil.h"
#include "game/lobby/tutorial/LobbyTutorial.h"
#include "game/match/Match3.h"
#include "game/match/Match3Config.h"
#include "game/match/board/BlockStableController.h"
#include "game/match/input/BlockTouchController.h"
#include "game/presentation/board/Match3Layer.h"
#include "game/presentation/hud/Match3Ui.h"
#include "game/server/Server.h"
#include "game/server/ServerModel.h"
#include "platform/analytics/Analytics.h"

namespace Lumaris {
namespace {

using enum EObserverKey;
using ETutorialType = TutorialManager::ETutorialType;
using ESceneTrigger = TutorialManager::ESceneTrigger;

constexpr int Local = Match3Config::LocalUserGroupId;
constexpr const char* KvEntry = "tutorial";
constexpr const char* ScriptKeyFormat = "{0}/Data/Tutorial/ingame_tuto_{1}.json";
constexpr int CoOpStartDelayMs = 2000;
// Matches the 0.3 seconds over which TutorialLayer fades its shade, so that the overlay is
// destroyed only once the shade is gone.
constexpr int CloseFadeMs = 300;
constexpr int PointUnregisterDelayMs = 100;

// Rounds instead of cutting: 0.35 as a float is slightly less than 0.35, so cutting would give 349
// and not 350.
int Milliseconds(float seconds) { return RoundToInt(seconds * 1000.0); }

const char* LevelName(ETutorialType type) {
  switch (type) {
    case ETutorialType::FirstGame: return "FirstGame";
    case ETutorialType::ChangeDeck: return "ChangeDeck";
    case ETutorialType::GalaxyPower: return "GalaxyPower";
    default: return "Done";
  }
}

std::string Token() { return ServerModel::Instance()->Token(); }

/// Of the read and of the write that record a finished step, and the pause between two.
constexpr int RecordAttempts = 3;
constexpr double RecordRetrySeconds = 1;

}  // namespace

TutorialManager::TutorialManager() : _sceneWork(MakeOwned<Owner>()) {}

TutorialManager::~TutorialManager() = default;

Task<> TutorialManager::Initialize() {
  // Only a finished course is taken from the local save, which spares the request. Any lower level
  // is asked of the server, and if that fails TutorialLevel stays as it was.
  if (DataSaver::Exists(DataSaverKey::TutorialLevel) &&
      DataSaver::Load(DataSaverKey::TutorialLevel, 0) == ToInt(ETutorialType::Done)) {
    TutorialLevel = ETutorialType::Done;
    co_return;
  }
  const ResponseData response = co_await Server::Instance()->KvGet(Token(), KvEntry);
  if (!response.Success || !response.ResponseModels.Has("kv")) co_return;
  const Json kv = response.ResponseModels["kv"];
  TutorialLevel = static_cast<ETutorialType>(kv[KvEntry].GetInt("level", 0));
}

// Answers true even when the script could not be loaded: the scene list is empty then, and
// ShowFirstScene() refuses to start.
Task<bool> TutorialManager::ReadyForTutorial(ETutorialType type) {
  IsTutorial = true;
  _waitForSwap = _waitForTouch = _isScreenTouchable = false;
  TutorialType = type;

  const std::string key = Format(ScriptKeyFormat, "Assets/Orbitile/AA/Local", ToInt(type));
  const TextAsset text = co_await AssetsUtil::LoadAsset<TextAsset>(key);
  const Json root = text ? CompactJson::FromCompressedForm(*text) : Json();
  if (!text) Log::Error("[TutorialManager] The tutorial script {} cannot be loaded", key);
  Version = root.GetInt("version", 1);
  _customData = root["custom_data"].IsObject() ? root["custom_data"] : Json();
  _sceneData = TutorialImporter::ImportSceneData(root, true).value_or(TutorialScenes{});

  // Registered once for the whole script, since a scene that waits for a swap only raises
  // _waitForSwap. The other keys are registered by the scenes that need them.
  ListenFor(Match3StartSwapBlock);
  co_return true;
}

Task<> TutorialManager::LoadTutorialData() {
  const auto made = co_await AssetsUtil::InstantiateAsync<Node>(
      AssetsKey::TutorialLayer, Match3::GetInstance(Local)->Layer()->GetNode());
  if (!made.Data) {
    Log::Error("[TutorialManager] The tutorial layer cannot be loaded");
    co_return;
  }
  _tutorialLayer = made.Data->GetComponent<TutorialLayer>();
  if (!_tutorialLayer) {
    Log::Error("[TutorialManager] The tutorial layer has no TutorialLayer");
    made.Data->Destroy();
    co_return;
  }
  made.Data->SetLocalPosition({0, 0, -250});
  // Hidden until ShowFirstScene(), so that nothing of the overlay shows while the arrow is
  // loading.
  made.Data->SetActive(false);
  co_await _tutorialLayer->Init();
}

void TutorialManager::StartTutorial() {
  Spawn(*_sceneWork, [this] { return ShowFirstScene(); });
}

Task<> TutorialManager::ShowFirstScene() {
  // A script cannot run without its overlay or without scenes; the match goes on untaught.
  if (!_tutorialLayer || _sceneData.empty()) {
    Log::Error("[TutorialManager] The tutorial {} cannot start", ToInt(TutorialType));
    co_return;
  }
  _tutorialLayer->SetActive(true);
  _currentSceneIndex = 0;
  _currentSceneData = _sceneData.front();
  if (Match3Config::IsCoOpMode() && TutorialLevel == ETutorialType::GalaxyPower) {
    co_await WaitSeconds(CoOpStartDelayMs / 1000.0);
  }
  DisplayCurrentScene();
}

void TutorialManager::DisplayCurrentScene() {
  const TutorialSceneData& scene = *_currentSceneData;
  // Tested before the scene changes anything, so that a skipped scene neither pauses the game nor
  // alters the touch state. MoveNextScene() comes back here, so several scenes in a row can be
  // skipped, and skipping the last one closes the tutorial.
  if (ToInt(scene.Skip) > 0 && CheckSkipSceneRequired(ToInt(scene.Skip))) return MoveNextScene();

  const Ref<GameManager> game = GameManager::Instance();
  // A scene without EnemyStop resumes the game, which also ends the pause of the scene before.
  scene.EnemyStop ? game->PauseGame(false, GameManager::EPause::TutorialTalk)
                  : game->ResumeGame(false);
  if (scene.Touch) SetTouchData(*scene.Touch);
  if (scene.Dimmed) {
    // Goes through the pointer because `scene` is const and the overlay may add cells to the data.
    // Dimming comes before text, arrow and bubble, whose positions can depend on it.
    _tutorialLayer->SetDimmed(*_currentSceneData->Dimmed);
  } else {
    _tutorialLayer->SetDimmed(false);
  }
  if (scene.Text) _tutorialLayer->SetText(*scene.Text);
  if (scene.Arrow) _tutorialLayer->SetArrow(*scene.Arrow);
  // The trigger is armed before the custom action runs, so that an event raised by the action
  // finds its listener.
  if (scene.NextScene) SetNextSceneTriggerData(*scene.NextScene);
  if (scene.CustomAction) SetCustomActionData(*scene.CustomAction);
  if (scene.Bubble) _tutorialLayer->SetBubble(*scene.Bubble);
}

void TutorialManager::MoveNextScene() {
  // A wait or an event that arrives after the end passes without effect.
  if (!IsTutorial || !_tutorialLayer) return;
  _waitForSwap = _waitForTouch = false;
  _tutorialLayer->ClearLastScene();
  if (++_currentSceneIndex >= std::ssize(_sceneData)) {
    // With 3 scenes, moving on from index 2 gives 3 and ends here. The closing is not spawned on
    // _sceneWork, because its own Clear() replaces that owner.
    CloseTutorial();
    return;
  }
  _currentSceneData = _sceneData[_currentSceneIndex];
  DisplayCurrentScene();
}

bool TutorialManager::CheckSkipSceneRequired(int skip) const {
  if (skip != ToInt(TutorialSceneData::ESkipType::SwitchTutorial)) return false;
  return SoloModeManager::Instance()->HasSwitchTutorialDone();
}

void TutorialManager::SetTouchData(const TutorialDataTouch& touch) {
  if (Match3::Touch) Match3::Touch->SetTouchEnable(touch.Enable);
  // Gates OnScreenTouched() and the queries about awaited input. MoveNextScene() does not reset
  // it, so it carries over into scenes without a touch section.
  _isScreenTouchable = touch.Enable;
  if (touch.EnableAfter > 0) {
    const int delay = Milliseconds(touch.EnableAfter);
    Spawn(*_sceneWork, [this, delay] { return EnableTouchAfter(delay); });
  }
}

Task<> TutorialManager::EnableTouchAfter(int milliseconds) {
  co_await WaitSeconds(milliseconds / 1000.0);
  if (Match3::Touch) Match3::Touch->SetTouchEnable(true);
  _isScreenTouchable = true;
}

// There are three ways of waiting: Swap and Touch raise a flag, Delay starts a timer, and the rest
// register an observer key for HandleReceive(). None arms nothing.
void TutorialManager::SetNextSceneTriggerData(const TutorialDataNextScene& next) {
  switch (next.Trigger) {
    case ESceneTrigger::None: return;
    case ESceneTrigger::Swap: _waitForSwap = true; return;
    case ESceneTrigger::Touch: _waitForTouch = true; return;
    case ESceneTrigger::Delay: {
      const int delay = Milliseconds(next.Delay);
      Spawn(*_sceneWork, [this, delay] { return WaitDelayAndMoveNextScene(delay); });
      return;
    }
    case ESceneTrigger::OnGalaxyPowerUiUnlocked: return ListenFor(TutorialUnlockGalaxyPower);
    case ESceneTrigger::OnGalaxyPowerGaugeUp: return ListenFor(DefenceUpdateRainbowGauge);
    case ESceneTrigger::OnGalaxyPowerCreated: return ListenFor(Match3GalaxyPowerBlockCreated);
    case ESceneTrigger::OnPrevGalaxyPowerMerge: return ListenFor(Match3PreMergeGalaxyPower);
    case ESceneTrigger::OnShuffleButtonClicked: return ListenFor(Match3ShuffleItemUsed);
    case ESceneTrigger::OnBlockShuffled: return ListenFor(Match3ShuffleCompleteByItem);
    case ESceneTrigger::OnCoinCollected: return ListenFor(DefenceUpdatePoint, Local);
    case ESceneTrigger::OnSwitchBlockUiTouched: return ListenFor(Match3ChangeBlockItemUsed, Local);
    case ESceneTrigger::OnSwitchBlockFirstBlockTouched:
      return ListenFor(Match3SwitchFirstBlockTouched, Local);
    case ESceneTrigger::OnSwitchBlockSecondBlockTouched:
      return ListenFor(Match3BlockPreSwitch, Local);
  }
  throw std::out_of_range(Format("Unknown tutorial trigger {0}", ToInt(next.Trigger)));
}

void TutorialManager::SetCustomActionData(const TutorialDataCustomAction& action) {
  using EType = TutorialDataCustomAction::ECustomActionType;
  const Ref<Match3Ui> hud = Match3::Ui();
  if (action.Type == EType::UnlockGalaxyPower) return hud->DisplayUnlockGalaxyPower();
  if (action.Type == EType::CreateGalaxyPower) return hud->CreateGalaxyPowerByTutorial();
  throw std::out_of_range(Format("Unknown tutorial action {0}", ToInt(action.Type)));
}

void TutorialManager::ListenFor(EObserverKey key, int groupId) {
  ObserverManager::Instance()->Register(this, key, groupId);
}

Task<> TutorialManager::WaitDelayAndMoveNextScene(int milliseconds) {
  co_await WaitSeconds(milliseconds / 1000.0);
  MoveNextScene();
}

Task<> TutorialManager::WaitStableAndMoveNextScene() {
  // Touch goes off first, since _waitForSwap stays raised until MoveNextScene() and a second swap
  // would start a second wait. It is not turned on again here; that is up to the next scene's
  // touch section.
  if (Match3::Touch) Match3::Touch->SetTouchEnable(false);
  if (_tutorialLayer) {
    // The overlay is taken down before the wait, so that the player sees the board settle without
    // it; clearing it again in MoveNextScene() does no harm.
    _tutorialLayer->ClearLastScene();
    _tutorialLayer->SetDimmed(false);
  }
  if (const Ref<BlockStableController> stable = Match3::Stables[Local]) {
    co_await stable->AwaitStable();
  }
  MoveNextScene();
}

void TutorialManager::OnScreenTouched() {
  // Both are needed: without the second, a tap during the EnableAfter delay would already move the
  // scene on.
  if (_waitForTouch && _isScreenTouchable) MoveNextScene();
}

void TutorialManager::OnReceive(EObserverKey key, Hashtable&) {
  Spawn(*_sceneWork, [this, key] { return HandleReceive(key); });
}

Task<> TutorialManager::HandleReceive(EObserverKey key) {
  if (!IsTutorial || !_currentSceneData) co_return;
  switch (key) {
    case Match3StartSwapBlock: {
      const auto& next = _currentSceneData->NextScene;
      // This key is listened for throughout the script, so the flag and the current trigger have
      // to agree.
      if (_waitForSwap && next && next->Trigger == ESceneTrigger::Swap) {
        co_await WaitStableAndMoveNextScene();
      }
      co_return;
    }
    case Match3PreMergeGalaxyPower: co_await WaitStableAndMoveNextScene(); co_return;
    case DefenceUpdatePoint: {
      const auto& next = _currentSceneData->NextScene;
      // An update counts only once the total reaches the number in Data: with "50", a total of 30
      // is passed over and 50 moves on.
      if (!next || Match3::Points[Local]->Point < ToInt(next->Data)) co_return;
      MoveNextScene();
      co_await UnregisterPointsLater();
      co_return;
    }
    case TutorialUnlockGalaxyPower:
    case DefenceUpdateRainbowGauge:
    case Match3GalaxyPowerBlockCreated:
    case Match3ShuffleItemUsed:
    case Match3ShuffleCompleteByItem:
    case Match3ChangeBlockItemUsed:
    case Match3SwitchFirstBlockTouched:
    case Match3BlockPreSwitch: MoveNextScene(); co_return;
    default: co_return;
  }
}

Task<> TutorialManager::UnregisterPointsLater() {
  co_await WaitSeconds(PointUnregisterDelayMs / 1000.0);
  ObserverManager::Instance()->Unregister(this, DefenceUpdatePoint);
}

Task<> TutorialManager::CloseTutorial() {
  if (_tutorialLayer) _tutorialLayer->SetDimmed(false);
  co_await WaitSeconds(CloseFadeMs / 1000.0);
  // The match may have ended during the fade; it has forgotten the script then.
  if (!IsTutorial) co_return;
  Clear();
  // The game resumes before the record is awaited, so that slow requests and their retries do not
  // hold the player up.
  const Task<> recorded = SetTutorialDone();
  GameManager::Instance()->ResumeGame(false);
  co_await recorded;
}

void TutorialManager::StartLobbyTutorial(ETutorialType type, Ref<LobbyTutorialView> view) {
  IsTutorial = true;
  TutorialType = type;
  LobbyTutorial = MakeOwned<Lumaris::LobbyTutorial>(type);
  LobbyTutorial->StartTutorial(std::move(view));
}

void TutorialManager::CloseLobbyTutorial() {
  Clear();
  SetTutorialDone();
}

// The waits of a finished script must not reach into whatever the player does next.
void TutorialManager::StopSceneWork() { _sceneWork = MakeOwned<Owner>(); }

// The field is emptied first, so that nothing reaches the overlay while it goes. Dispose() has to
// precede Destroy(), because it restores the blocks and the background, which the match goes on
// using.
void TutorialManager::DestroyLayer() {
  const Ref<TutorialLayer> layer = std::exchange(_tutorialLayer, nullptr);
  if (!layer) return;
  layer->Dispose();
  layer->GetNode()->Destroy();
}

// Works with no overlay too, and twice in a row. TutorialType is left as it is, because
// SetTutorialDone() reads it after this call.
void TutorialManager::Clear() {
  IsTutorial = false;
  _waitForSwap = _waitForTouch = false;
  StopSceneWork();
  DestroyLayer();
  ObserverManager::Instance()->Unregister(this);
}

void TutorialManager::OnMatchEnded() {
  // A tutorial cut short here is not recorded, so the level does not rise and the step can be
  // taught again. ChangeDeck is exempt and keeps running past the end of a match.
  if (!IsTutorial || TutorialType == ETutorialType::ChangeDeck) return;
  Log::Info("[TutorialManager] The match ended before the tutorial {}", ToInt(TutorialType));
  Clear();
  _currentSceneData.reset();
}

void TutorialManager::Dispose() {
  Clear();
  LobbyTutorial.reset();
  Singleton::Dispose();
}

// An event tutorial joins a list of finished events; another one raises the level. The server's
// data is read, changed and written back whole, so without a successful read nothing is written,
// as that could lose whatever else is stored there.
Task<> TutorialManager::SetTutorialDone() {
  // The type, not the match's settings: a lobby tutorial has no match.
  const ETutorialType finished = TutorialType;
  const bool isEvent = IsEventTutorial(finished);
  // The event's own run starts now, whatever becomes of the record.
  if (isEvent) SoloModeManager::Instance()->OnInGameBegin();

  // This run goes on past the finished step whatever becomes of the record, so that a failed
  // request never has a guided match taught again; the next record keeps the step (see below).
  if (!isEvent) {
    // Neither lowers the level nor passes Done: at level 2, finishing type 0 keeps 2, while
    // finishing type 2 gives 3 if Done allows it.
    TutorialLevel = static_cast<ETutorialType>(
        std::min(std::max(ToInt(TutorialLevel), ToInt(finished) + 1), ToInt(ETutorialType::Done)));
  }
  // A request that failed once, as on a poor network, is made again before the step is given up.
  ResponseData response;
  for (int attempt = 1;; ++attempt) {
    response = co_await Server::Instance()->KvGet(Token(), KvEntry);
    if (response.Success && response.ResponseModels["kv"].IsObject()) break;
    if (attempt == RecordAttempts) {
      Log::Warning("[TutorialManager] The tutorial {} is not recorded: its entry cannot be read",
                   ToInt(finished));
      co_return;
    }
    co_await WaitSeconds(RecordRetrySeconds);
  }
  Json kv = response.ResponseModels["kv"].Clone();
  if (!kv[KvEntry].IsObject()) kv.Set(KvEntry, Json::Object());
  Json tutorial = kv[KvEntry];

  if (isEvent) {
    const std::string type = ToText(ToInt(finished));
    Attribution::SendEvent("af_tutorial_completion", {{"af_tutorial_id", type}});
    // The list is one text joined by commas. Dump() puts quotation marks around it, which have to
    // go before more is added: a stored "4" and a finished type 5 give 4,5.
    const std::string events =
        tutorial.Has("events") ? TrimQuotation(tutorial["events"].Dump()) + "," + type : type;
    tutorial.Set("events", events);
    DataSaver::Save(DataSaverKey::TutorialEvents, events);
  } else {
    Attribution::SendEvent("af_tutorial_completion", {{"af_tutorial_id", LevelName(finished)}});
    // Never below what the server or this run already knows.
    const int level =
        std::max({tutorial.GetInt("level", 0), ToInt(TutorialLevel), ToInt(finished) + 1});
    TutorialLevel = static_cast<ETutorialType>(std::min(level, ToInt(ETutorialType::Done)));
    tutorial.Set("level", ToInt(TutorialLevel));
    // Saved before the write, so a local Done holds even if the server cannot be reached;
    // Initialize() then takes it without asking.
    DataSaver::Save(DataSaverKey::TutorialLevel, ToInt(TutorialLevel));
  }

  ResponseData written = co_await Server::Instance()->KvPut(Token(), kv.Dump());
  // The write above was the first attempt, so this loop adds two at most.
  for (int attempt = 1; !written.Success && attempt < RecordAttempts; ++attempt) {
    co_await WaitSeconds(RecordRetrySeconds);
    written = co_await Server::Instance()->KvPut(Token(), kv.Dump());
  }
  Log::Info("[TutorialManager] tutorial has done - {}", kv.Dump());
  if (!written.Success) Log::Warning("[TutorialManager] The tutorial record cannot be written");
  if (!isEvent && TutorialLevel == ETutorialType::Done) co_await RequestTutorialReward();
}

Task<> TutorialManager::RequestTutorialReward() { co_await InviteReward::ClaimAfterTutorials(); }

// Both directions count: with SwapIndex (12, 13), the swaps 12 to 13 and 13 to 12 pass. A scene
// without a touch section allows any swap, while the default (-1, -1) matches no real cells.
bool TutorialManager::IsSwappableIndexes(int lhs, int rhs) const {
  if (!_currentSceneData || !_currentSceneData->Touch) return true;
  const auto [x, y] = _currentSceneData->Touch->SwapIndex;
  return (lhs == x && rhs == y) || (lhs == y && rhs == x);
}

std::optional<std::pair<int, int>> TutorialManager::AwaitedSwap() const {
  if (!IsTutorial || !_currentSceneData || !_currentSceneData->Touch) return std::nullopt;
  // The scene moves on at that swap, or at what it makes (the galaxy block's merge).
  const std::pair<int, int> swap = _currentSceneData->Touch->SwapIndex;
  // Unlike IsSwappableIndexes(), this answers only while touches are accepted, so nothing is
  // awaited during an EnableAfter delay that began with touch off.
  if (!_isScreenTouchable || swap.first < 0 || swap.second < 0) return std::nullopt;
  return swap;
}

std::optional<int> TutorialManager::AwaitedTouch() const {
  if (!IsTutorial || !_isScreenTouchable || !_currentSceneData) return std::nullopt;
  if (const int cell = GetCurrentSceneTouchIndex(); cell >= 0) return cell;
  return std::nullopt;
}

bool TutorialManager::AwaitsSwitchButton() const {
  if (!IsTutorial || !_isScreenTouchable || !_currentSceneData) return false;
  const std::optional<TutorialDataNextScene>& next = _currentSceneData->NextScene;
  return next && next->Trigger == ESceneTrigger::OnSwitchBlockUiTouched;
}

int TutorialManager::GetCurrentSceneTouchIndex() const {
  if (!_currentSceneData || !_currentSceneData->Touch) return -1;
  return _currentSceneData->Touch->GetIndexToTouch();
}

// Gives the value as JSON text, so a string keeps its quotation marks; the fallback is returned as
// given.
std::string TutorialManager::GetCustomData(const std::string& key, std::string fallback) const {
  if (!_customData || !_customData.Has(key)) return fallback;
  return _customData[key].Dump();
}

}  // namespace Lumaris
