// From the start button to a running match.
#include "game/events/solo/SoloModeManager.h"

#include <algorithm>

#include "base/Log.h"
#include "base/Text.h"
#include "game/app/GameManager.h"
#include "game/data/statics/StaticsExtensions.h"
#include "game/data/store/DataSaver.h"
#include "game/match/stage/StageDataManager.h"
#include "game/popups/PopupManager.h"
#include "game/realtime/RelayHelper.h"
#include "game/realtime/RelayServer.h"
#include "game/server/Server.h"
#include "game/server/ServerModel.h"

namespace Lumaris {
namespace {

constexpr int DefaultRows = 9;
constexpr int DefaultColumns = 6;
constexpr int ColumnsWithoutData = 9;

// Has to be asked after ReadyForTutorial, since the answer depends on whether a tutorial is under
// way.
EStageDataType StageToPlay() {
  if (TutorialManager::IsSupportTowerTutorial()) return EStageDataType::TutorialSupportTower;
  if (TutorialManager::IsChallengeModeTutorial()) return EStageDataType::TutorialChallengeMode;
  return EStageDataType::Normal;
}

}  // namespace

Task<> SoloModeManager::Play(ESingleGameType type, int eventId) {
  const SoloEvent* event = SoloEvent::Find(type);
  PopupManager::Instance()->ShowLoading();
  // An unknown type makes no request and ends like a refusal, with the overlay hidden again.
  const bool isCreated = event && (co_await event->CreateMatch(eventId)).Success;
  // The overlay stays while the tutorial is looked up, or a second press would spend a ticket.
  if (isCreated) co_await CheckTutorial();
  PopupManager::Instance()->HideLoading();
  if (!isCreated) co_return;
  _matchEdition = eventId;

  ForgetRefusedBonusOffer();
  Match3Config::SetSingleGameType(type);
  SetBoardSize(*event);
  // ReadyStage uses the controller without a null check, so it must be made before that.
  InitController(*event);
  Server::Instance()->Relay->LocalPlayerInfo.InitializeLocalPlayer();
  Match3Config::AiPlay = false;
  RelayHelper::LocalActorNumber = 1;

  co_await ReadyStage();
  // Taken over even when worse, without touching the old rank. If 3 was kept and the group now
  // says 6, a later load with 4 counts as a climb from 6 to 4.
  _userRankByEvent[event->Type] = event->Group().GetUserRank();
  GameManager::Instance()->PlaySoloMode();
}

void SoloModeManager::SetBoardSize(const SoloEvent& event) {
  const std::string text = StaticsExtensions::GetSystem(event.IngameDataKey, "");
  if (text.empty()) Log::Error("{}", event.NoIngameDataError);
  const Json numbers = Json::Parse(text);
  BoardSizeRow = numbers.GetInt("board_row", DefaultRows);
  // A sheet entry without "board_col" gives 6 columns, while no data at all gives 9, so the board
  // is then 9 by 9 instead of 9 by 6.
  BoardSizeCol = numbers.GetInt("board_col", numbers ? DefaultColumns : ColumnsWithoutData);
  Match3Config::UpdateBoardSize(BoardSizeRow, BoardSizeCol);
}

void SoloModeManager::InitController(const SoloEvent& event) {
  if (event.IsSupportTower()) {
    // Replaces this event's controller of the last match. The other event's controller stays until
    // that event is played again, and _controller points to the newest without owning it.
    SupportTower = MakeOwned<SoloModeControllerSupportTower>();
    _controller = SupportTower.get();
  } else {
    ChallengeMode = MakeOwned<SoloModeControllerChallengeMode>();
    _controller = ChallengeMode.get();
  }
  // The prices must be read before ReadyStage copies them into the stage.
  _controller->Initialize();
}

const SoloModeControllerChallengeMode* SoloModeManager::ChallengeOfThisMatch() const {
  if (!ChallengeMode)
    Log::Error("[SoloModeManager] A challenge match without its event's controller");
  // The manager keeps ownership, and the next challenge match replaces the object, so the pointer
  // should not be held beyond that.
  return ChallengeMode.get();
}

Task<> SoloModeManager::CheckTutorial() {
  const std::string stored = DataSaver::LoadIfStored(DataSaverKey::TutorialEvents, "");
  // The server is asked only when the local store has no list.
  if (!stored.empty()) co_return AddCompletedTutorials(stored);

  const ResponseData response =
      co_await Server::Instance()->KvGet(ServerModel::Instance()->Token(), "tutorial.events");
  const Json tutorial = response.ResponseModels["kv"]["tutorial"];
  // Nothing is stored on failure, so the tutorial counts as still to do unless it is already in
  // the list, and the next match asks again.
  if (!response.Success || !tutorial.Has("events")) co_return;
  const std::string events = tutorial.GetString("events");
  AddCompletedTutorials(events);
  // Kept as the server's text, which GalaxyPowerBonusAdAvailable parses from the same key.
  DataSaver::Save(DataSaverKey::TutorialEvents, events);
}

std::vector<int> SoloModeManager::ParseTutorialEvents(std::string_view list) {
  std::vector<int> types;
  // Empty pieces are skipped: "3,,4" gives 3 and 4.
  for (const std::string& part : SplitNonEmpty(list, ',')) types.push_back(ToInt(part));
  return types;
}

void SoloModeManager::AddCompletedTutorials(std::string_view list) {
  for (const int type : ParseTutorialEvents(list)) {
    // Merges without duplicates, as the same stored list is added again at every match.
    if (std::ranges::count(CompletedTutorials, type) == 0) CompletedTutorials.push_back(type);
  }
}

bool SoloModeManager::HasSwitchTutorialDone() const {
  return std::ranges::any_of(CompletedTutorials, [](int type) {
    return SoloEvent::Find(static_cast<EventType>(type)) != nullptr;
  });
}

Task<> SoloModeManager::ReadyStage() {
  if (std::ranges::count(CompletedTutorials, _controller->GetEventId()) == 0) {
    // Must be finished before the stage is chosen below, or StageToPlay would pick the normal one.
    co_await TutorialManager::Instance()->ReadyForTutorial(_controller->GetTutorialType());
    StoreBonusOffer(SoloEvent::SupportTower.BonusOfferKey, true);
  }
  StageDataManager::Instance()->InitStageData(StageToPlay());
  // Comes after InitStageData because it writes into the current stage's defence data.
  _controller->SetAdditionalStageData();
}

void SoloModeManager::OnInGameInitialized() {
  // Before the first match there is no controller, and these three calls do nothing.
  if (_controller) _controller->OnInGameInitialized();
}

void SoloModeManager::OnInGameBegin() {
  if (_controller) _controller->OnInGameBegin();
}

void SoloModeManager::OnInGameEnd() {
  if (_controller) _controller->OnInGameEnd();
}

}  // namespace Lumaris
