/*
 * Decides whether the values of an incoming event are possible in a match, and builds the payloads
 * of events that are made from whole structs. EventPayload::Parse reads the elements by exact
 * type, with EventElement::IsUsable called on the way, and then asks the event's IsValid, which is
 * put together from the small tests at the top. One failed test refuses the entire event. The
 * tests see the payload and not the match, so a valid event can still name an enemy that is gone.
 */
#include "game/realtime/events/RaiseEvents.h"

#include <algorithm>
#include <cmath>

#include "game/match/Match3Config.h"
#include "game/match/board/EBlockType.h"
#include "game/realtime/events/RaiseEventIds.h"
#include "game/realtime/sync/SharedObjectCreator.h"

namespace Lumaris {
namespace {

/// Every two-player match is played on the default board.
constexpr int CellCount = Match3Config::DefaultRowCount * Match3Config::DefaultColCount;
// Lists by group id must have exactly this length.
constexpr size_t BoardCount = Match3Config::MultiGamePlayerCount;
// Also applies to lists of a fixed length, so it must not fall below CellCount, or full boards
// would be refused.
constexpr size_t MaxListLength = 256;
constexpr int MaxCoordinate = 100'000;
constexpr int MaxDelayMs = 60'000;
constexpr int MaxCount = 1'000'000;
constexpr int EmptyCellType = -1;

bool IsCell(int cell) { return cell >= 0 && cell < CellCount; }
bool IsCount(int count) { return count >= 0 && count <= MaxCount; }
bool IsAmount(int amount) { return amount >= 0; }
bool IsDelay(int delayMs) { return delayMs >= 0 && delayMs <= MaxDelayMs; }
bool IsCoordinate(double value) { return std::abs(value) <= MaxCoordinate; }
bool IsLevel(int level) { return level <= Match3Config::MaxBlockLevel; }
bool IsBlockType(int type) { return IsPlaceableBlock(static_cast<EBlockType>(type)); }
bool IsCellType(int type) { return type == EmptyCellType || IsBlockType(type); }
bool IsBlockId(int id) { return id >= -1; }
// The limit itself is refused: were it 1000, 1001 would be the first id to pass.
bool IsSharedId(int id) { return id > SharedObjectCreator::MaxSharedObjectCount; }
bool IsEnemy(EEnemyType type, int hp) { return type != EEnemyType::NotDefined && IsAmount(hp); }

// An empty list passes, so an event that needs an entry must test for that itself. The length
// comes first, so that an overlong list is not walked.
template <typename T>
bool IsList(const std::vector<T>& values, bool (*test)(int)) {
  return values.size() <= MaxListLength && std::ranges::all_of(values, test);
}

bool IsList(const OptionalInts& values, bool (*test)(int)) {
  return !values || IsList(*values, test);
}

template <typename T>
bool IsList(const std::vector<T>& values, size_t length, bool (*test)(int)) {
  return values.size() == length && IsList(values, test);
}

// The list is flat: {3, 7, 10, 2} pairs cell 3 with 7 and cell 10 with 2, and the loop tests 3 and
// 10 as cells. An odd length would leave a cell without its partner.
bool AreCellPairs(const std::vector<uint8_t>& pairs) {
  if (pairs.size() % 2 != 0 || pairs.size() > 2 * CellCount) return false;
  for (size_t i = 0; i < pairs.size(); i += 2) {
    if (!IsCell(pairs[i])) return false;
  }
  return true;
}

template <typename Event>
bool HoldsBoardStatus(const Event& event) {
  // Types may hold -1 for an empty cell, and the pairs may leave cells out, but Types and Levels
  // must cover the board.
  return IsList(event.Types, CellCount, IsCellType) && IsList(event.Levels, CellCount, IsLevel) &&
         AreCellPairs(event.GalaxyPowers) && AreCellPairs(event.Gauges);
}

bool IsSwap(int from, int to) { return IsCell(from) && IsCell(to) && from != to; }

}  // namespace

// A Vec2 is tested as a Vec3 with a z of 0, so one branch holds the limits for both. A lone float
// only has to be finite; its range is left to the event, as with Value in CreateAnchorEvent.
bool EventElement::IsUsable(const WireValue& element) {
  if (const auto* number = std::get_if<float>(&element)) return std::isfinite(*number);
  if (const auto* point = std::get_if<Vec2>(&element)) return IsUsable(Vec3(*point, 0));
  if (const auto* point = std::get_if<Vec3>(&element)) {
    return IsCoordinate(point->x) && IsCoordinate(point->y) && IsCoordinate(point->z);
  }
  return true;
}

bool InitMatch3Event::IsValid() const {
  // Stricter than HoldsBoardStatus: no cell may be empty.
  return IsList(MasterTypes, CellCount, IsBlockType) && IsList(SlaveTypes, CellCount, IsBlockType);
}

bool SwapEvent::IsValid() const { return IsSwap(From, To); }

bool SwapWithDataEvent::IsValid() const {
  return IsSwap(From, To) && IsAmount(Coins) && HoldsBoardStatus(*this) &&
         IsList(RandomTicks, IsCount) && IsAmount(Earned) && IsAmount(Price);
}

bool ShuffleEvent::IsValid() const {
  return IsList(BlockIds, CellCount, IsBlockId) && HoldsBoardStatus(*this);
}

bool CreateRainbowBlockEvent::IsValid() const { return IsCell(Cell) && IsCount(GalaxyPowerId); }

bool SyncBlockDataEvent::IsValid() const {
  // The length of Cells sets that of the other two, so an index into one fits them all.
  return IsList(Cells, IsCell) && IsList(Types, Cells.size(), IsBlockType) &&
         IsList(Levels, Cells.size(), IsLevel);
}

bool SpawnEnemyEvent::IsValid() const {
  return IsEnemy(Type, Hp) && IsList(SharedIds, BoardCount, IsSharedId) &&
         IsList(DelaysMs, BoardCount, IsDelay);
}

// Hides the base's Create so that Raise can hand over an EnemyData. The call inside must name
// EventPayload, or it would look no further than this function.
WireList SpawnEnemyOneGroupOnlyEvent::Create(uint8_t id, int groupId, int waveId,
                                             const EnemyData& data, int sharedId) {
  return EventPayload::Create(id, groupId, waveId, data.Type, data.Hp, sharedId);
}

bool SpawnEnemyOneGroupOnlyEvent::IsValid() const {
  return IsEnemy(Type, Hp) && IsSharedId(SharedId);
}

bool SpawnBossEnemyEvent::IsValid() const {
  return EnemyDataExtensions::IsBoss(Type) && IsAmount(Hp) &&
         IsList(AdditionalHp, BoardCount, IsAmount) && IsList(SharedIds, BoardCount, IsSharedId);
}

// The first parameter is unused, since the sub id is fixed below; it is there so that Raise can
// call this Create like the others.
WireList HitEnemyEvent::Create(uint8_t, int groupId, int enemyId, const EnemyHitData& hit,
                               bool destroyed, bool hacked) {
  return EventPayload::Create(RaiseMatch3EventSubIds::HitEnemy, groupId, enemyId, hit.AttackDamage,
                              hit.HitBy, hit.SrcBlockSkillType, hit.SrcBlockId, hit.IsCritical,
                              destroyed, hacked);
}

bool HitEnemyEvent::IsValid() const { return IsAmount(AttackDamage); }

WireList HealEnemyEvent::Create(uint8_t, int groupId, int enemyId, const EnemyHealData& heal) {
  return EventPayload::Create(RaiseMatch3EventSubIds::HealEnemy, groupId, enemyId, heal.HealAmount,
                              heal.HealBy, heal.SrcBlockSkillType, heal.SrcBlockId);
}

bool HealEnemyEvent::IsValid() const { return IsAmount(HealAmount); }

bool AttackEndPointEvent::IsValid() const { return IsEnemy(Type, GoalHp); }

bool MoveBackByMagnetEvent::IsValid() const {
  return IsCoordinate(Length) && IsCount(BonusBuffCount);
}

bool BossCellsEvent::IsValid() const { return IsList(Cells, IsCell); }

bool MortarAttackEvent::IsValid() const {
  return IsList(AnchorIds, IsSharedId) && IsList(TracerIds, IsSharedId) && IsList(Cells, IsCell);
}

bool AttackMultiTargetByEvent::IsValid() const {
  // IsList alone would let an empty list through.
  return IsCell(Cell) && !TargetIds.empty() && IsList(TargetIds, IsSharedId);
}

bool AttackTopSideTargetTargetByEvent::IsValid() const {
  // Here having no targets is valid, whether the list is absent or empty.
  return IsCell(Cell) && IsList(TargetIds, IsSharedId);
}

bool AttackMultiShotByEvent::IsValid() const { return IsCell(Cell); }

bool CreateAnchorEvent::IsValid() const {
  return IsSharedId(SharedId) && IsLevel(Level) && Value >= 0 && IsCount(CriticalRatio);
}

bool CreateLineTracerEvent::IsValid() const {
  return IsSharedId(SharedId) && IsLevel(Level) && IsAmount(Damage) && IsCount(CriticalRatio);
}

bool SendAbsorbDataEvent::IsValid() const {
  return IsCount(BonusBuffKey) && IsCount(BonusBuffCount);
}

bool BonusCoinEvent::IsValid() const {
  return IsAmount(Amount) && IsCoordinate(Position.x) && IsCoordinate(Position.y);
}

bool BoardPointsEvent::IsValid() const {
  // Earned alone may be negative, down to -1000000.
  return IsAmount(Word.Point) && Word.Earned >= -MaxCount && IsAmount(Word.Price) &&
         IsAmount(Word.ShufflePrice) && IsCount(Word.GalaxyPowerCurrent) &&
         IsCount(Word.GalaxyPowerMax);
}

bool AnchorUsedUpEvent::IsValid() const { return IsSharedId(SharedId); }

bool SharedObjectPositionEvent::IsValid() const {
  return EnumFromInt<ESharedObjectGroup>(SharedGroup) && IsCoordinate(X) && IsCoordinate(Y);
}

WireList SyncEnemyObjectEvent::Create(uint8_t id, int sharedId, int waveId, const EnemyData& data,
                                      Vec2 position) {
  return EventPayload::Create(id, sharedId, waveId, data.Type, data.Hp, data.OriginHp,
                              data.BossBonusHpThreshold, data.BossHalfBonusReceived, position);
}

bool SyncEnemyObjectEvent::IsValid() const {
  return IsSharedId(SharedId) && IsEnemy(Type, Hp) && IsAmount(OriginHp);
}

EnemyData SyncEnemyObjectEvent::Data() const {
  // Built from OriginHp, with the current Hp laid over it: for an enemy with 40 left of 100, the
  // constructor gets 100 and Hp becomes 40. Starting from Hp would lose the 100.
  EnemyData data(Type, OriginHp);
  data.Hp = Hp;
  data.BossBonusHpThreshold = BossBonusHpThreshold;
  data.BossHalfBonusReceived = BossHalfBonusReceived;
  return data;
}

}  // namespace Lumaris
