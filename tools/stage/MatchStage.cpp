/*
 * Sets up and takes down a match outside the game's usual start. Prepare comes first, since it
 * loads the tables and hands the server the relay through which the cards are dealt. Build then
 * sets the mode, deals the cards, initialises the shared systems and starts or rejoins the boards.
 * Dispose stops play before it takes the systems down. The state lives in the game's singletons,
 * so one match stands at a time.
 */
#include "stage/MatchStage.h"

#include "engine/render/Sprite.h"
#include "game/app/GameManager.h"
#include "game/combat/road/LineUtil.h"
#include "game/combat/waves/WaveSystem.h"
#include "game/data/statics/StaticTable.h"
#include "game/data/statics/Statics.h"
#include "game/framework/assets/SpriteManager.h"
#include "game/framework/config/GameConfig.h"
#include "game/framework/tasks/TaskExtension.h"
#include "game/match/BlockInfoSystem.h"
#include "game/match/Groupable.h"
#include "game/match/Match3.h"
#include "game/match/Match3Pool.h"
#include "game/match/SyncRandom.h"
#include "game/match/board/IndexUtil.h"
#include "game/match/flow/Match3PvP.h"
#include "game/match/stage/StageDataManager.h"
#include "game/popups/PopupManager.h"
#include "game/presentation/hud/Match3Camera.h"
#include "game/presentation/hud/Match3Ui.h"
#include "game/realtime/PlayerInfo.h"
#include "game/realtime/RelayServer.h"
#include "game/realtime/sync/SharedObjectSyncSystem.h"
#include "game/server/Server.h"
#include "game/skills/Match3BlockSkillController.h"
#include "protocol/sheets/SheetBook.h"

namespace Lumaris::MatchStage {
namespace {

// A skill's place in the deck picks its colour, counted from 1: the third skill goes to colour 3.
// A skill dealt twice fills two colours but has one level entry.
void DealCard(PlayerInfo& card, const std::vector<EBlockSkillType>& deck) {
  card.Clear();
  card.CriticalDamage = 100;
  card.EmoticonIds = {1, 2, 3, 4, 5};
  for (int colour = 1; const EBlockSkillType skill : deck) {
    card.SkillTypes[static_cast<EBlockType>(colour++)] = skill;
    card.SkillLevels[skill] = 1;
  }
}

}  // namespace

void DealCards(const std::array<std::vector<EBlockSkillType>, 2>& decks) {
  for (const int groupId : {0, 1}) {
    DealCard(Server::Instance()->Relay->GetPlayerInfoByGroup(groupId), decks[groupId]);
  }
}

void LoadShippedSheets() {
  // The book is read once, on the first call; later calls parse the tables again from the same
  // copy.
  static const SheetBook book = SheetBook::Load(SheetBook::ShippedFolder());
  for (StaticTableBase* table : Statics::Instance()->Tables()) {
    // A table without a shipped sheet is left as it was.
    if (book.Has(table->SheetName())) table->Parse(book.Get(table->SheetName()).ToJson());
  }
  BlockInfoSystem::Initialize();
}

void Prepare() {
  LoadShippedSheets();
  for (const char* atlas :
       {"BlockSpriteAtlas", "EnemySpriteAtlas", "UiInGameSpriteAtlas", "UiCommon"}) {
    // An atlas that loads empty is passed over, not treated as an error.
    if (!Sprite::LoadAtlas(atlas).empty()) SpriteManager::Instance()->LoadPermanentAtlas(atlas);
  }
  Server::Instance()->InitRelayServer(Node::Create("Relay")->AddComponent<RelayServer>());
}

// `decks` is taken by value because a coroutine keeps its own copy across each co_await, where a
// reference could outlive the caller's decks.
Task<> Build(bool rejoin, bool isNetworked, std::array<std::vector<EBlockSkillType>, 2> decks) {
  GameManager::Instance()->Status = GameManager::EStatus::InGameReady;
  GameConfig::LocalTest = !isNetworked;
  // The AI plays only in a multiplayer match without a network; a single game or a networked match
  // leaves it off.
  Match3Config::AiPlay = Match3Config::IsMultiGame() && !isNetworked;
  DealCards(decks);
  StageDataManager::Instance()->InitStageData(EStageDataType::Normal);
  StageDataManager::Instance()->UpdateDataByStatic();
  // The random state is set before the pool and the boards are initialised.
  rejoin ? SyncRandom::Reinit() : SyncRandom::Init();
  Match3Pool::Instance()->Init(rejoin);
  IndexUtil::Init();
  LineUtil::Init();
  Match3Camera::Instance()->Init();
  SharedObjectSyncSystem::Instance()->Init();
  WaveSystem::Instance()->Init();
  // Single mode is asked first, so `rejoin` doesn't change how its board starts, though the random
  // state, the pool and the UI still receive it.
  if (Match3Config::IsSingleMode()) {
    Match3::First()->Init(0, false);
  } else if (rejoin) {
    co_await Match3PvP::Instance()->Rejoin();
  } else {
    Match3PvP::Instance()->Init();
  }
  co_await Match3Ui::Build(rejoin);
  // Set only after the boards and the UI have been awaited; until then the status stays
  // InGameReady.
  GameManager::Instance()->Status = GameManager::EStatus::InGamePlaying;
  // A rebuilt match goes on here at once, as the game's does at the other's word.
  if (rejoin)
    GroupableObject::ForEachGroup([](int groupId) { Match3::Skills[groupId]->RunClock(); });
}

// The order matters: the status changes first, then waves and boards stop and tasks are cancelled,
// and only then are the systems they work with disposed. The caller must await this, as the match
// itself goes last.
Task<> Dispose() {
  GameManager::Instance()->Status = GameManager::EStatus::InGameEnd;
  WaveSystem::Instance()->Pause();
  GroupableObject::ForEachGroup([](int groupId) { Match3::GetInstance(groupId)->StopGame(); });
  TaskExtension::CancelAll();
  SharedObjectSyncSystem::Instance()->Dispose();
  WaveSystem::Instance()->Dispose();
  PopupManager::Instance()->CloseAllPopup();
  co_await GameManager::Instance()->DisposeMatch3();
}

}  // namespace Lumaris::MatchStage
