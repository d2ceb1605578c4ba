// A local match in which a test places the enemies and chooses the numbers, so that it does not
// depend on the game's balance. Every enemy walks at 100 units a second unless told otherwise.
#pragma once

#include "engine/render/Renderer.h"
#include "game/combat/enemies/Match3EnemyController.h"
#include "game/data/statics/Statics.h"
#include "support/MatchTest.h"

namespace Lumaris {

class CombatTest : public MatchTest {
 protected:
  void SetUp() override;

  /// Replaces the enemy sheet's JSON for the type, in every mode.
  static void SetEnemyInfo(EEnemyType type, const std::string& info);
  /// To be changed before the match starts.
  static StaticBlockSkill& SkillRow(EBlockSkillType type);
  static void SetSystem(const std::string& key, int value);
  /// In percent; 0 rules critical hits out.
  static void SetCriticalDamage(int percent);

  /// A walking enemy at a local position.
  Ref<EnemyObject> AddEnemy(Vec2 position, int hp = 1000, EEnemyType type = EEnemyType::Normal,
                            int groupId = 0);
  /// The same, but it stands there.
  Ref<EnemyObject> AddStandingEnemy(Vec2 position, int hp = 1000,
                                    EEnemyType type = EEnemyType::Normal, int groupId = 0);
  /// A skill's hit from the enemy's own board.
  static bool Hit(Ref<EnemyObject> enemy, int damage, int srcBlockId = -1,
                  EEnemyHitBy by = EEnemyHitBy::SkillFire);
  static void Kill(Ref<EnemyObject> enemy) { Hit(enemy, enemy->EnemyData.Hp); }
  static Vec2 PlaceOf(const Ref<EnemyObject>& enemy) { return enemy->LocalPosition(); }
  /// The local position on the board's enemy layer of a point of the world, where the HUD's
  /// rectangles, the camera and the effects are. The other side's layer is turned half round.
  static Vec2 OnBoard(Vec2 world, int groupId);

  /// The depth of the first camera that draws the layer, or -1.
  static int DepthOfCameraSeeing(int layer);
  /// Whether the renderer is drawn before the other, and so under it where they meet.
  static bool IsDrawnUnder(const Renderer& one, const Renderer& other);
};

}  // namespace Lumaris
