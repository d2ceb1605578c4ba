/*
 * Holds the skill controllers of one board and the anchors and tracers on its road, and passes
 * damage, speed and hit calls to the controller of the skill concerned. Init fills the controller
 * map from the player's card; later lookups answer null or 0 for a skill it did not add. Anchors
 * and tracers are listed by type and found by shared id, and word about an anchor that has not
 * landed waits in two small lists until a Take call collects it. The lists of landed objects are
 * written as text for a rejoin and read back here. Pausing the skills and standing the clock are
 * separate switches.
 */
#include "game/skills/Match3BlockSkillController.h"

#include <algorithm>
#include <set>
#include <stdexcept>
#include <utility>

#include "base/Enum.h"
#include "base/Numbers.h"
#include "base/Text.h"
#include "engine/Time.h"
#include "game/combat/anchors/CrossingAnchors.h"
#include "game/combat/anchors/LineAnchorObject.h"
#include "game/combat/anchors/LineAnchorPool.h"
#include "game/combat/bullets/BulletData.h"
#include "game/combat/enemies/EnemyObject.h"
#include "game/data/statics/Statics.h"
#include "game/framework/pools/Pool.h"
#include "game/framework/sound/SoundManager.h"
#include "game/framework/util/ProjectExtensionMethod.h"
#include "game/match/Match3.h"
#include "game/match/Match3Config.h"
#include "game/match/Match3Pool.h"
#include "game/match/board/EBlockType.h"
#include "game/match/stage/EventSupportTower.h"
#include "game/presentation/effects/Match3EffectController.h"
#include "game/realtime/PlayerInfo.h"
#include "game/realtime/RelayHelper.h"
#include "game/realtime/RelayServer.h"
#include "game/realtime/rejoin/Match3RejoinData.h"
#include "game/server/Server.h"
#include "game/skills/EBlockSkillTypeExtension.h"
#include "game/skills/SkillCapabilities.h"
#include "game/skills/tracers/LineTracerObject.h"
#include "game/skills/tracers/LineTracerPool.h"
#include "game/skills/tracers/SkillLineTracerBase.h"

namespace Lumaris {
namespace {

// The shape of both ActiveLineAnchors and ActiveLineTracers, so that one set of helpers serves the
// two.
template <typename Type, typename Object>
using LaneObjects = OrderedMap<Type, std::vector<Ref<Object>>>;

const PlayerInfo& CardOf(int groupId) {
  return Server::Instance()->Relay->GetPlayerInfoByGroup(groupId);
}

/// A snapshot of those that still exist, type by type.
template <typename Type, typename Object>
std::vector<Ref<Object>> Flatten(const LaneObjects<Type, Object>& objects) {
  std::vector<Ref<Object>> all;
  for (const auto& [type, list] : objects) {
    // The pointer itself is the test, so an empty Ref is left out. Callers loop over this copy,
    // and a call that adds or removes objects in the lists cannot upset their loop.
    std::ranges::copy_if(list, std::back_inserter(all), &Ref<Object>::Get);
  }
  return all;
}

template <typename Type, typename Object>
Ref<Object> FindBySharedId(const LaneObjects<Type, Object>& objects, int sharedId) {
  // Ids are compared across all types of the map, so two objects of different types must not share
  // one: the first found would hide the other.
  for (const Ref<Object>& object : Flatten(objects)) {
    if (object->SharedId == sharedId) return object;
  }
  return nullptr;
}

/// What the other side has told of anchors whose copies here may still be in the air. Anchors fly
/// for a second or two; ids told of more than a few at a time are a peer's mistake.
template <typename Entry>
void RememberBeforeLanding(std::vector<Entry>& told, Entry entry) {
  constexpr size_t MaxToldBeforeLanding = 32;
  // The entry told longest ago makes room: the 33rd pushes out the first. Repeats are not looked
  // for, so an id told twice is held twice.
  if (told.size() >= MaxToldBeforeLanding) told.erase(told.begin());
  told.push_back(entry);
}

template <typename Type, typename Object, typename Pool>
void ReturnAll(LaneObjects<Type, Object>& objects, const Pool& pool) {
  for (const Ref<Object>& object : Flatten(objects)) pool->Push(object);
  // Without this, objects that now lie in the pool would still be found by their ids. It also
  // drops the entries that Flatten passed over.
  for (auto& [type, list] : objects) list.clear();
}

// Two objects of type 2 with the texts "7:a" and "8:b" give "2-7:a,8:b;", and an emptied list
// gives "2-;", from which the reader takes nothing. ReadRejoinText cuts at these signs, so what
// GetRejoinData returns must begin with the shared id and a colon, and hold no comma or semicolon.
template <typename Type, typename Object>
std::string WriteRejoinText(const LaneObjects<Type, Object>& objects) {
  std::string text;
  for (const auto& [type, list] : objects) {
    std::vector<std::string> entries;
    for (const Ref<Object>& object : list) entries.push_back(object->GetRejoinData());
    text += fmt::format("{}-{};", ToInt(type), Join(entries, ","));
  }
  return text;
}

/// Many times what a board's towers ever leave on the road at once.
constexpr size_t MaxRejoinedLaneObjects = 300;

/// Each object's type and text: the first entry of each id, as many as a board holds. A second
/// object under one id is refused by the sync, and stays on the road unseen by the authority's word
/// on it.
template <typename Type>
std::vector<std::pair<Type, std::string>> ReadRejoinText(const Match3RejoinData::Texts& texts,
                                                         int groupId) {
  const std::string text =
      Match3RejoinData::GetData(texts, RelayHelper::GetActorNoByGroupId(groupId));
  std::vector<std::pair<Type, std::string>> entries;
  // Declared outside the loop, so that the limit and the refusal of repeats run over all types
  // together.
  std::set<int> ids;
  for (const std::string& piece : SplitNonEmpty(text, ';')) {
    // Any later dash is the sign of a number.
    const size_t dash = piece.find('-');
    const auto type = EnumFromInt<Type>(ToInt(piece.substr(0, dash)));
    // A piece without a dash, or whose number is no known type, is dropped whole; the pieces after
    // it are still read.
    if (dash == std::string::npos || !type) continue;
    // From "2-7:a:-3,7:b,9:c" come "7:a:-3" and "9:c", both of type 2: the second 7 is a repeat,
    // and the dash before the 3 stays in its text.
    for (std::string& entry : SplitNonEmpty(piece.substr(dash + 1), ',')) {
      const int id = ToInt(entry.substr(0, entry.find(':')));
      // The size is tested before the insert, so a full set takes no further id. A repeat does not
      // count towards the limit.
      if (ids.size() >= MaxRejoinedLaneObjects || !ids.insert(id).second) continue;
      entries.emplace_back(*type, std::move(entry));
    }
  }
  return entries;
}

}  // namespace

EBlockSkillType Match3BlockSkillController::GetBlockSkillTypeByBlockType(int groupId,
                                                                         EBlockType blockType) {
  if (!IsNormalBlock(blockType)) return EBlockSkillType::None;
  // This comes before the card is read: while the single support tower is on, gray takes the
  // event's skill whatever the card says of gray.
  if (blockType == EBlockType::NormalGray && Match3Config::IsSingleSupportTower())
    return EventSupportTower::GetSupportSkillType();
  return ProjectExtensionMethod::Get(CardOf(groupId).SkillTypes, blockType, EBlockSkillType::None);
}

// The block must not be null, since its skill type is read here, at the moment of the shot. Later
// lookups for the bullet go by this type and not by the block's.
BulletData Match3BlockSkillController::CreateBulletData(int shootingBlockId, BlockDataPtr block) {
  return {shootingBlockId, block->SkillType, block};
}

// The only place that adds controllers. It has to run before UpdateSkillDataByRejoin, which visits
// only the controllers that exist by then.
void Match3BlockSkillController::Init(int groupId, bool rejoin) {
  Match3SceneController::Init(groupId, rejoin);
  // A match rebuilt from a snapshot stands from the start, as the match of the one who sent it
  // does, until the two go on together: what the snapshot says is left of each lasting thing is
  // then left of it, however long the rebuild and the wait for the other's word took.
  if (rejoin) StandClock();
  for (const auto& [color, type] : CardOf(groupId).SkillTypes) {
    const auto row = Statics::Instance()->GetBlockSkillType(type);
    // The throw undoes nothing: controllers already added for earlier colours stay in the map
    // until Dispose.
    if (!row) throw std::runtime_error("user's skillType is not defined in static-block_skill");
    // Two colours may carry one skill; its towers share the one controller.
    if (HasController(type)) continue;
    _skillController.Add(type, EBlockSkillTypeExtension::CreateController(type, groupId, *row));
  }
}

// Lifts the pause and lets the clock run, then empties skills and road. The controllers stay in
// the map, unlike in Dispose. Tracers need no Resume, as they go back to the pool.
void Match3BlockSkillController::StopGameByMapTool() {
  _paused = false;
  RunClock();
  ForEach(&BlockSkillControllerBase::Clear);
  ClearLineAnchors();
  ClearLineTracers();
}

// The map owns the controllers and clearing it destroys them, so each one's Dispose has to come
// first.
void Match3BlockSkillController::Dispose() {
  ForEach(&BlockSkillControllerBase::Dispose);
  ClearLineAnchors();
  ClearLineTracers();
  _skillController.Clear();
}

void Match3BlockSkillController::OnUpdate() {
  // The flag is read once for the whole round: if one skill's update pauses the board, the skills
  // after it still get their update in this round.
  if (!_paused) ForEach(&BlockSkillControllerBase::Update);
}

void Match3BlockSkillController::Pause() {
  _paused = true;
  for (const Ref<LineTracerObject>& tracer : Flatten(ActiveLineTracers)) tracer->Pause();
}

void Match3BlockSkillController::Resume() {
  _paused = false;
  for (const Ref<LineTracerObject>& tracer : Flatten(ActiveLineTracers)) tracer->Resume();
}

void Match3BlockSkillController::StandClock() {
  // Standing a clock that already stands changes nothing; the first moment is kept, so time since
  // then is not lost from the count.
  if (!std::exchange(_clockStands, true)) _stoodAt = Time::Now();
}

void Match3BlockSkillController::RunClock() {
  // A call while the clock runs adds nothing, so calls to stand and to run need not come in pairs.
  if (std::exchange(_clockStands, false)) _stoodFor += Time::Now() - _stoodAt;
}

double Match3BlockSkillController::PlayTime() const {
  // If the clock stands at 10 and runs again at 14, _stoodFor becomes 4. While it stands the
  // answer is 10 - 0 = 10, on running again 14 - 4 = 10, and at 20 it is 16: play time neither
  // jumps nor runs back.
  return (_clockStands ? _stoodAt : Time::Now()) - _stoodFor;
}

Ref<BlockSkillControllerBase> Match3BlockSkillController::GetController(
    EBlockSkillType type) const {
  const auto* controller = _skillController.Find(type);
  return controller ? controller->get() : nullptr;
}

// Walks the map itself and not a copy, so the callback must not add or remove controllers.
// InvokeFor names the controller as the one on whose behalf the callback runs.
void Match3BlockSkillController::ForEach(
    const std::function<void(BlockSkillControllerBase&)>& callback) const {
  for (const auto& [type, controller] : _skillController)
    InvokeFor(*controller, [&] { callback(*controller); });
}

int Match3BlockSkillController::GetSkillDamage(Ref<EnemyObject> target,
                                               const BulletData& bullet) const {
  const BlockData& tower = *bullet.SrcBlockData;
  auto* skill = GetCapability<IBlockDamageUpgradable>(bullet.Type);
  // A skill without a damage rule of its own, or one the board lacks, hits with the plain tower:
  // attack 50 at galaxy power 3 gives 150.
  if (!skill) return SaturatingMultiply(tower.AttackDamage, tower.GalaxyPower);

  const int damage = skill->GetDamage(std::move(target), bullet);
  // For these two the skill's figure is final. With a damage of 80 and a galaxy power of 3, other
  // skills end at 240 and these at 80; multiplying here would count the power twice.
  const bool appliesGalaxyPowerItself =
      tower.SkillType == EBlockSkillType::IceCrusher || tower.SkillType == EBlockSkillType::Absorb;
  return appliesGalaxyPowerItself ? damage : SaturatingMultiply(damage, tower.GalaxyPower);
}

int Match3BlockSkillController::GetDefaultAttackDamage(EBlockSkillType type, int level) const {
  const auto skill = GetController(type);
  return skill ? skill->GetAttackDamageByLevel(level) : 0;
}

float Match3BlockSkillController::GetAttackSpeed(EBlockSkillType type, int level) const {
  const auto skill = GetController(type);
  // GetRespawnDelay passes this figure on unchanged, so a skill that the board lacks also means a
  // delay of 0.
  return skill ? skill->GetAttackSpeedByLevel(level) : 0;
}

// What a hook starts belongs to the skill, not to the bullet that is about to be pooled.

void Match3BlockSkillController::OnPreEnemyAttacked(Ref<EnemyObject> target,
                                                    const BulletData& bullet) const {
  const auto skill = GetController(bullet.Type);
  if (skill) InvokeFor(*skill, [&] { skill->PreBulletDestroy(target, bullet); });
}

void Match3BlockSkillController::OnPostEnemyAttacked(Ref<EnemyObject> target,
                                                     const BulletData& bullet, bool hit) const {
  const auto skill = GetController(bullet.Type);
  if (skill) InvokeFor(*skill, [&] { skill->PostBulletDestroy(target, bullet, hit); });
}

void Match3BlockSkillController::AddLineAnchor(Ref<LineAnchorObject> anchor) {
  // The type picks the list both here and in RemoveLineAnchor, so it must not change while the
  // anchor is listed. Adding twice lists it twice; removing takes out every entry.
  ActiveLineAnchors[anchor->Type].push_back(anchor);
}

void Match3BlockSkillController::RemoveLineAnchor(Ref<LineAnchorObject> anchor) {
  if (auto* list = ActiveLineAnchors.Find(anchor->Type)) std::erase(*list, anchor);
}

Ref<LineAnchorObject> Match3BlockSkillController::GetLineAnchorBySharedId(int sharedId) const {
  return FindBySharedId(ActiveLineAnchors, sharedId);
}

// An id that is not on the road may belong to a copy still in flight or to one already gone. Both
// are noted; a note that no landing collects stays until newer ones push it out or the anchors are
// cleared.
void Match3BlockSkillController::UseUpLineAnchor(int sharedId, Ref<EnemyObject> stepping) {
  if (const Ref<LineAnchorObject> anchor = GetLineAnchorBySharedId(sharedId)) {
    return anchor->UseUpAsTold(std::move(stepping));
  }
  // The enemy's id is kept instead of its Ref, because the object may serve another enemy by the
  // time the anchor lands. 0 stands for no enemy.
  RememberBeforeLanding(_usedUpBeforeLanding, {sharedId, stepping ? stepping->Id : 0});
}

// Answers once per note, since the note is erased. An empty result means the anchor was not used
// up, while 0 means it was, with no enemy named; callers must test for a value and not for zero.
std::optional<int> Match3BlockSkillController::TakeUsedUpBeforeLanding(int sharedId) {
  const auto it = std::ranges::find(_usedUpBeforeLanding, sharedId, &UsedUpAnchor::SharedId);
  if (it == _usedUpBeforeLanding.end()) return std::nullopt;
  const int enemyId = it->EnemyId;
  _usedUpBeforeLanding.erase(it);
  return enemyId;
}

void Match3BlockSkillController::StrikeLineAnchorOnLanding(int sharedId) {
  RememberBeforeLanding(_struckBeforeLanding, sharedId);
}

bool Match3BlockSkillController::TakeStruckBeforeLanding(int sharedId) {
  // Erases every note of this id, so an id told twice still answers true only once.
  return std::erase(_struckBeforeLanding, sharedId) > 0;
}

void Match3BlockSkillController::ClearLineAnchors() {
  ReturnAll(ActiveLineAnchors, Match3Pool::LineAnchor());
  // Notes left over would otherwise take away a later anchor that lands under the same id.
  _usedUpBeforeLanding.clear();
  _struckBeforeLanding.clear();
}

void Match3BlockSkillController::CreateAnchorByMaster(ELineAnchorType type, int groupId,
                                                      int sharedId, int level, float data,
                                                      int criticalRatio, Vec3 src, Vec3 dst,
                                                      int srcBlockId) const {
  const EBlockSkillType skillType = LineAnchorTypeExtension::GetRelatedSkillType(type);
  // Asks the board named by `groupId`, which need not be this one. If it lacks the skill, or the
  // skill places no anchors, nothing is created.
  auto* skill = Match3::Skills[groupId]->GetCapability<ILineAnchorCreatable>(skillType);
  if (skill)
    skill->CreateAnchorByMaster(sharedId, level, data, criticalRatio, src, dst, srcBlockId);
}

void Match3BlockSkillController::DisplayShieldEffect(int enemyId) const {
  // Stops at the first shield that holds the enemy, so one under two shields still gives a single
  // sound and effect. The sound is kept to the local board; the effect is not.
  for (const Ref<LineAnchorObject>& anchor : ActiveLineAnchors.Get(ELineAnchorType::Shield)) {
    const auto shield = anchor.As<LineAnchorShield>();
    if (!shield || !shield->HasEnemy(enemyId)) continue;
    if (shield->IsLocalBoard()) SoundManager::PlaySfx("sfx_hit_type_shieldactivate");
    return Match3::Effects[GroupId]->DisplayShieldHitEffect(shield->GetNode()->Position());
  }
}

void Match3BlockSkillController::AddLineTracer(Ref<LineTracerObject> tracer) {
  ActiveLineTracers[tracer->Type].push_back(tracer);
}

void Match3BlockSkillController::RemoveLineTracer(Ref<LineTracerObject> tracer) {
  if (auto* list = ActiveLineTracers.Find(tracer->Type)) std::erase(*list, tracer);
}

Ref<LineTracerObject> Match3BlockSkillController::GetLineTracerBySharedId(int sharedId) const {
  return FindBySharedId(ActiveLineTracers, sharedId);
}

int Match3BlockSkillController::GetActiveLineTracerCount(ELineTracerType type) const {
  // Find is used because indexing would add an empty list for a type that has had none.
  const auto* list = ActiveLineTracers.Find(type);
  return list ? static_cast<int>(list->size()) : 0;
}

void Match3BlockSkillController::ClearLineTracers() {
  ReturnAll(ActiveLineTracers, Match3Pool::LineTracer());
}

std::string Match3BlockSkillController::GetLineAnchorRejoinData() const {
  return WriteRejoinText(ActiveLineAnchors);
}

std::string Match3BlockSkillController::GetLineTracerRejoinData() const {
  return WriteRejoinText(ActiveLineTracers);
}

// Nothing is awaited here, so the call may return before the anchors stand on the road, and they
// need not arrive in the order of the text.
void Match3BlockSkillController::CreateLineAnchorsByRejoin() {
  for (const auto& [type, text] :
       ReadRejoinText<ELineAnchorType>(Match3::RejoinData->LineAnchors, GroupId)) {
    CreateLineAnchorByRejoin(type, text);
  }
}

void Match3BlockSkillController::CreateLineTracersByRejoin() {
  for (const auto& [type, text] :
       ReadRejoinText<ELineTracerType>(Match3::RejoinData->LineTracers, GroupId)) {
    CreateLineTracerByRejoin(type, text);
  }
}

// The text is taken by value: the caller's vector may be gone by the time the pool delivers.
Task<> Match3BlockSkillController::CreateLineAnchorByRejoin(ELineAnchorType type,
                                                            std::string text) {
  const Ref<LineAnchorObject> anchor = co_await Match3Pool::LineAnchor()->Get(type);
  if (anchor)
    anchor->SetRejoinData(LineAnchorTypeExtension::ToSharedObjectType(type), GroupId,
                          Split(text, ':'));
}

Task<> Match3BlockSkillController::CreateLineTracerByRejoin(ELineTracerType type,
                                                            std::string text) {
  const Ref<LineTracerObject> tracer = co_await Match3Pool::LineTracer()->Get(type);
  // A tracer that refuses its text is not handed to a skill. The null test has to stand first, as
  // the second half uses the object.
  if (!tracer || !tracer->SetRejoinData(LineTracerExtension::ToSharedObjectType(type), GroupId,
                                        Split(text, ':')))
    co_return;
  // It goes on along the road and meets the enemies as the master's copy does. One whose tower is
  // gone follows the master's reports alone, and goes when they end.
  const auto skill =
      GetController(LineTracerExtension::GetRelatedSkillType(type)).As<SkillLineTracerBase>();
  // The controller is looked up after the wait for the pool, because one fetched earlier could
  // have been disposed of meanwhile.
  if (skill) skill->RunRestoredTracer(tracer);
}

void Match3BlockSkillController::UpdateSkillDataByRejoin() {
  const auto texts = ProjectExtensionMethod::Get(Match3::RejoinData->SkillData,
                                                 RelayHelper::GetActorNoByGroupId(GroupId));
  ForEach([&](BlockSkillControllerBase& skill) {
    // Goes by the board's own controllers, so texts for skills it lacks are ignored, and a skill
    // without a text stays as Init left it.
    const std::string text = ProjectExtensionMethod::Get(texts, ToInt(skill.SkillType));
    if (!text.empty()) skill.UpdateByRejoinData(text);
  });
}

}  // namespace Lumaris
