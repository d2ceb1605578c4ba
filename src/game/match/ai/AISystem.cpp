/*
 * Runs the computer opponent of a local match. Play marks the match as local, fills the opponent's
 * card through SetAiData and only then starts the game; Init picks the player object from the
 * trophies on that card. Run starts a loop that waits until board 1 can pay, thinks for a while,
 * waits for the board to settle and hands one turn to that player. Init must come before Run,
 * since the loop uses the player without a null check. The boards can go during any wait, so the
 * loop tests Match3::Initialized again before it touches them.
 */
#include "game/match/ai/AISystem.h"

#include <algorithm>
#include <ranges>

#include "base/Enum.h"
#include "base/Numbers.h"
#include "base/Ranges.h"
#include "base/Text.h"
#include "engine/tasks/Wait.h"
#include "game/app/GameManager.h"
#include "game/combat/enemies/EnemyObject.h"
#include "game/combat/enemies/Match3EnemyController.h"
#include "game/combat/points/Match3PointController.h"
#include "game/data/statics/Statics.h"
#include "game/data/statics/StaticsExtensions.h"
#include "game/events/tutorial/TutorialManager.h"
#include "game/framework/config/GameConfig.h"
#include "game/framework/tasks/TaskExtension.h"
#include "game/framework/util/ProjectExtensionMethod.h"
#include "game/framework/util/RandomUtil.h"
#include "game/framework/util/TutorialTargets.h"
#include "game/match/Match3.h"
#include "game/match/board/BlockStableController.h"
#include "game/match/board/BlockWrapper.h"
#include "game/match/board/IndexUtil.h"
#include "game/match/stage/StageData.h"
#include "game/match/stage/StageDataManager.h"
#include "game/presentation/hud/Match3Ui.h"
#include "game/realtime/RelayHelper.h"
#include "game/realtime/RelayServer.h"
#include "game/server/Server.h"
#include "game/server/ServerModel.h"

namespace Lumaris {
namespace {

constexpr int Board = Match3Config::RemoteUserGroupId;
constexpr int PlayerActorNumber = 1;
constexpr int AiActorNumber = 2;

// Ranges of seconds.
constexpr Vec2 FirstMoveDelay{2, 4};
constexpr Vec2 ThinkingTime{1, 3};
// Indexed by the front enemy's road segment: 2 to 4 seconds at segment 0, 0.5 to 2 at segment 1,
// and the last entry from segment 2 on.
constexpr Vec2 DelayBySegment[] = {{2, 4}, {0.5f, 2}, {0.5f, 1}};

constexpr const char* DefaultTutorialSkills = "1,3,5,7,13";
constexpr int DefaultHelloProbability = 20;
constexpr int HelloDelayMs = 2000;
constexpr int HelloEmoticon = 1;

float RandomIn(Vec2 range) { return RandomUtil::GetFloat(range.x, range.y); }

/// Skills that are unknown or repeated are made up for by the default ones.
std::vector<EBlockSkillType> GetTutorialSkills() {
  const std::string listed =
      StaticsExtensions::GetSystem(StaticSystem::KeyTutorialAiBlockSkills, DefaultTutorialSkills);
  std::vector<EBlockSkillType> skills;
  // The default list is appended to the configured one, so a short or faulty setting still yields
  // enough skills. A setting of "3,3" gives 3 once, followed by 1, 5, 7 and 13. A surplus does no
  // harm, as SetDeck cuts the deck to length.
  for (const std::string& item : Split(listed + "," + DefaultTutorialSkills, ',')) {
    const auto skill = EnumFromInt<EBlockSkillType>(ToInt(item)).value_or(EBlockSkillType::None);
    if (skill != EBlockSkillType::None && !Holds(skills, skill)) skills.push_back(skill);
  }
  return skills;
}

bool CanAffordMove() { return Match3::Points[Board]->Point >= Match3::Points[Board]->Price; }

}  // namespace

// The flags, actor numbers, card and stage are all set before PlayMultiGame, which starts the
// match with them.
void AISystem::Play(std::string roomName) {
  Match3Config::AiPlay = true;
  GameConfig::LocalTest = true;
  RelayHelper::LocalActorNumber = PlayerActorNumber;
  RelayHelper::RemoteActorNumber = AiActorNumber;
  Instance()->SetAiData(std::move(roomName));

  EStageDataType stage = EStageDataType::Normal;
  if (TutorialManager::IsTutorial) {
    stage = TutorialManager::IsFirstGameTutorial() ? EStageDataType::TutorialFirstGame
                                                   : EStageDataType::TutorialGalaxyPower;
  }
  StageDataManager::Instance()->InitStageData(stage);
  GameManager::Instance()->PlayMultiGame();
}

void AISystem::SetAiData(std::string roomName) {
  RoomName = std::move(roomName);
  const Models::Ai& record = ServerModel::Instance()->Ai;
  // Without a deck in the record, NickName and Trophy keep the values they had.
  if (record.MatchDeck.empty()) return UpdateSkillList();

  NickName = record.Nickname;
  Trophy = SaturateToInt(record.Trophy);
  Deck deck;
  for (const Models::SimpleBlock& block : record.MatchDeck) {
    // An unknown id becomes None but keeps its place: SetDeck gives colours by position, so
    // dropping the entry would shift each later skill to another colour.
    deck.emplace_back(EnumFromInt<EBlockSkillType>(block.Id).value_or(EBlockSkillType::None),
                      SaturateToInt(block.Lv));
  }
  SetDeck(deck);
}

void AISystem::UpdateSkillList() {
  Deck deck;
  if (TutorialManager::IsTutorial) {
    for (const EBlockSkillType skill : GetTutorialSkills()) deck.emplace_back(skill, 1);
  } else {
    const Statics& statics = *Statics::Instance();
    // Drawn among the rows there are: a sheet may lack one, and its number is then no skill.
    const auto ids = statics.BlockSkill.Keys();
    // Draws are positions counted from 1, not skill ids. With 20 rows the bounds are 1 and 21, and
    // a draw of 20 reads ids[19].
    for (const int draw : RandomUtil::GetIntListByCount(1, SaturateToInt(ids.size()) + 1,
                                                        Match3Config::GetBlockTypeCount(), false)) {
      const auto skill = static_cast<EBlockSkillType>(ids[draw - 1]);
      deck.emplace_back(skill, statics.GetMinClassLevelByRareness(
                                   statics.GetBlockSkillRarenessBySkillType(skill)));
    }
  }
  SetDeck(deck);
}

// Deals the deck out by position: the first entry goes to colour 1, the second to colour 2, and
// entries beyond BlockTypeCount are ignored. Levels are kept by skill, not by colour, so when a
// skill occurs twice the later level holds for both.
void AISystem::SetDeck(const Deck& deck) {
  SkillTypes.clear();
  SkillLevels.clear();
  for (int colour = 1;
       const auto& [skill, level] : std::views::take(deck, StageData::BlockTypeCount)) {
    SkillTypes[static_cast<EBlockType>(colour++)] = skill;
    SkillLevels[skill] = level;
  }
  // The card is filled again from these once the match has loaded.
  CriticalDamage = ServerModel::Instance()->GetCriticalDamage();
  Server::Instance()->Relay->RemotePlayerInfo.SetAi(CriticalDamage, SkillTypes, SkillLevels);
}

// Reads Trophy, so SetAiData has to come first. The class must be above UserClassForAiLevel1 for
// the stronger player; an equal one still gets level 1.
void AISystem::SetAiType() {
  if (TutorialManager::IsTutorial) {
    _aiPlayer = MakeOwned<AiPlayerLevelTutorial>();
  } else if (Statics::Instance()->GetUserLevelByTrophy(Trophy) >
             Match3Config::UserClassForAiLevel1) {
    _aiPlayer = MakeOwned<AiPlayerLevel3>();
  } else {
    _aiPlayer = MakeOwned<AiPlayerLevel1>();
  }
}

void AISystem::Run() { DoAiPlay(); }

// The player is an Owner with work of its own, so it is stopped separately. It is null until Init
// has run.
void AISystem::Stop() {
  StopWork();
  if (_aiPlayer) _aiPlayer->StopWork();
}

// Neither picks a new player nor starts the loop again; that takes Init and Run.
void AISystem::Reset() {
  Stop();
  UpdateSkillList();
}

Routine AISystem::DoAiPlay() {
  _aiPlayer->SetUp();
  // Not awaited: the greeting runs beside the loop and does not hold up the first move.
  DisplayHelloEmoticon();
  co_await WaitSeconds(RandomIn(FirstMoveDelay));
  // The boards go a frame before this object does.
  while (Match3::Initialized) {
    co_await WaitForEnoughCostToPlay();
    co_await WaitSeconds(RandomIn(ThinkingTime));
    // Both waits above may outlive the boards, so the flag is tested before Stables is indexed. A
    // true result from AwaitStable ends the loop.
    if (!Match3::Initialized || co_await Match3::Stables[Board]->AwaitStable()) co_return;
    if (GameManager::Instance()->Status == GameManager::EStatus::InGamePlaying) {
      co_await _aiPlayer->PlayRoutine();
    } else {
      // Outside of play the turn is dropped, and the whole round of waits starts again on the next
      // frame.
      co_await NextFrame();
    }
  }
}

Task<> AISystem::WaitForEnoughCostToPlay() {
  if (CanAffordMove()) co_return;
  // The flag comes first in the condition because CanAffordMove reads the board's points, which
  // must not be touched once the boards have gone.
  co_await WaitFor([] { return !Match3::Initialized || CanAffordMove(); });
}

Task<> AISystem::DisplayHelloEmoticon() {
  if (TutorialManager::IsTutorial) co_return;
  const int probability = StaticsExtensions::GetSystem(StaticSystem::AiEmoticonHelloProbability,
                                                       DefaultHelloProbability);
  if (probability < RandomUtil::GetInt(0, 100)) co_return;
  if (co_await TaskExtension::Delay(HelloDelayMs) || !Match3::Initialized) co_return;
  Match3::Ui()->ShowEmoticon(Board, HelloEmoticon);
}

// The level to beat starts at 1, so plain blocks of level 0 never qualify. Among equals the later
// neighbour wins: levels 2, 0, 2, 1 give the third.
std::pair<int, int> AISystem::CheckGalaxyPower(int groupId) {
  const auto blocks = Match3::Blocks[groupId];
  const int galaxyIndex = blocks->GetGalaxyPowerIndex();
  int best = -1;
  int bestLevel = 1;
  for (const int neighbour : IndexUtil::GetCross4Indexes(galaxyIndex)) {
    // A tower that a meteor has crushed keeps its level, and would be tried for ever.
    const BlockDataPtr block = blocks->DataAt(neighbour);
    if (!block || !IsNormalBlock(block->Type) || block->Level < bestLevel) continue;
    best = neighbour;
    bestLevel = block->Level;
  }
  return {best, galaxyIndex};
}

// The 0 returned without an enemy is also the first segment's index, so IsEasyGoingStatus holds in
// both cases.
int AISystem::GetAheadEnemyLineIndex() {
  const Ref<EnemyObject> enemy = Match3::Enemies[Board]->GetAheadTarget();
  return enemy ? ProjectExtensionMethod::GetLineIndex(enemy->GetNode()->LocalPosition(), Board) : 0;
}

float AISystem::GetDelayByEnemyPos() {
  if (!Match3::Enemies[Board]->GetAheadTarget())
    return static_cast<float>(RandomUtil::GetInt(3, 5));
  const size_t segment = GetAheadEnemyLineIndex();
  // Segments past the table are clamped to its last entry: segment 7 uses index 2, a delay of 0.5
  // to 1 second.
  return RandomIn(DelayBySegment[std::min(segment, std::size(DelayBySegment) - 1)]);
}

}  // namespace Lumaris
