// A versus match whose red towers have the skill under test, and in which no hit is critical.
#pragma once

#include "game/combat/bullets/BulletController.h"
#include "game/combat/enemies/EnemyObject.h"
#include "game/combat/enemies/Match3EnemyController.h"
#include "game/combat/road/LineUtil.h"
#include "game/data/records/RuleRecords.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/match/Match3.h"
#include "game/match/board/BlockWrapper.h"
#include "game/match/removal/BlockTowerController.h"
#include "game/skills/Match3BlockSkillController.h"
#include "game/skills/SkillCapabilities.h"
#include "support/CombatTest.h"

namespace Lumaris {

class SkillTest : public CombatTest {
 public:
  static constexpr int Plenty = 10'000'000;
  /// Where `Merge` leaves its tower.
  static constexpr int TowerCell = 2;

  void Start(EBlockSkillType type, EGameType mode = EGameType::Pvp) {
    using enum EBlockSkillType;
    skillType = type;
    std::vector others{Light, Power, Volcano, Double, Energy};
    std::erase(others, type);
    decks[0] = decks[1] = {type, others[0], others[1], others[2], others[3]};
    StartMatch(mode);
    SetCriticalDamage(0);
    SetRefills({"x", "y", "x", "y", "x", "y"});
    SetBoard("");
  }

  /// With numbers that do not depend on the game's balance: 100 damage a second, and the skill's
  /// built-in values but for those in `info`.
  void StartPlain(EBlockSkillType type, const char* info = "{}", EGameType mode = EGameType::Pvp) {
    StaticBlockSkill& row = SkillRow(type);
    row.AttackDamage = "100";
    row.AttackSpeed = "1";
    row.SkillInfo = info;
    row.TowerInfo = "attack_damage";
    Start(type, mode);
  }

  /// Makes a red tower of the level by a real swap.
  BlockData& Merge(int level) {
    SetBoard(Format("r{0} r b r", level - 1));
    SetPoints(1000);
    Swap(3, TowerCell);
    return Block(TowerCell);
  }

  /// By one level, without a match.
  static void Raise(int cell) {
    Match3::TowerControllers[0]->UpgradeAt(cell, ELevelChangeBy::NotDefined, 1);
  }

  template <typename Skill = BlockSkillControllerBase>
  Skill& GetSkill() const {
    return *Match3::Skills[0]->GetCapability<Skill>(skillType);
  }

  /// A bullet of the tower arrives now, with the skill's hooks but without its own hit.
  static void Arrive(Ref<EnemyObject> target, int cell = 0) {
    Match3::Skills[0]->OnPreEnemyAttacked(target, BulletOf(cell));
    Match3::Skills[0]->OnPostEnemyAttacked(target, BulletOf(cell), true);
  }
  static BulletData BulletOf(int cell) {
    return Match3BlockSkillController::CreateBulletData(Block(cell).BlockId,
                                                        Match3::Blocks[0]->DataAt(cell));
  }

  /// That far along the road from its start.
  static Vec2 RoadAt(int distance) {
    return LineUtil::GetAheadLocalPositionFrom(LineUtil::GetCornerAt(0, 0), distance, 0, 0);
  }
  /// That far before the goal.
  Ref<EnemyObject> Stand(int distance, int hp = Plenty, EEnemyType type = EEnemyType::Normal) {
    return AddStandingEnemy(RoadAt(LineUtil::TotalLength() - distance), hp, type);
  }

  static int Lost(const Ref<EnemyObject>& enemy) {
    return enemy->EnemyData.OriginHp - enemy->EnemyData.Hp;
  }
  /// What the enemy loses in the next frame in which it loses anything; 0 if none comes.
  int NextHit(const Ref<EnemyObject>& enemy, double seconds = 15) {
    const int before = Lost(enemy);
    RunUntil([&] { return Lost(enemy) != before; }, seconds);
    return Lost(enemy) - before;
  }

  EBlockSkillType skillType = EBlockSkillType::None;

 protected:
  void SetUp() override {
    CombatTest::SetUp();
    LocaleUtil::UpdateLocale();
  }
};

}  // namespace Lumaris
