// The skills of one board: a controller for each skill of its player's card, and the objects that
// skills have put on its road.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/Geometry.h"
#include "base/OrderedMap.h"
#include "engine/tasks/Task.h"
#include "game/combat/anchors/ELineAnchorType.h"
#include "game/match/Match3ControllerBase.h"
#include "game/match/board/BlockData.h"
#include "game/skills/BlockSkillControllerBase.h"
#include "game/skills/tracers/ELineTracerType.h"

namespace Lumaris {

class EnemyObject;
class LineAnchorObject;
class LineTracerObject;

class Match3BlockSkillController : public Match3SceneController<Match3BlockSkillController> {
 public:
  /// `None` for a block that is no colour, or whose colour the card lacks.
  static EBlockSkillType GetBlockSkillTypeByBlockType(int groupId, EBlockType blockType);
  static BulletData CreateBulletData(int shootingBlockId, BlockDataPtr block);

  /// Throws when the card holds a skill that the block_skill sheet lacks.
  void Init(int groupId, bool rejoin) override;
  void StopGameByMapTool() override;
  void Dispose() override;
  /// The skills' updates and the tracers on their way stop, or go on.
  void Pause();
  void Resume();
  bool IsPaused() const { return _paused; }
  /// The clock of play stands, or goes on. Only the match's own pause stands it: the match's end
  /// and a tutorial's talk stop the skills, but what they leave forming finishes.
  void StandClock();
  void RunClock();
  bool IsClockStanding() const { return _clockStands; }
  /// The match's clock less the time that the clock of play stood, which everything that lasts in
  /// play counts on. See `PlayClock`.
  double PlayTime() const;

  bool HasController(EBlockSkillType type) const { return _skillController.Contains(type); }
  Ref<BlockSkillControllerBase> GetController(EBlockSkillType type) const;
  /// Empty when the board lacks the skill, or its controller is no `Skill`.
  template <typename Skill>
  Ref<Skill> GetController(EBlockSkillType type) const {
    return GetCapability<Skill>(type);
  }
  /// One of SkillCapabilities.h, or null. Never keep the pointer past a wait.
  template <typename Capability>
  Capability* GetCapability(EBlockSkillType type) const {
    return dynamic_cast<Capability*>(GetController(type).Get());
  }
  void ForEach(const std::function<void(BlockSkillControllerBase&)>& callback) const;

  /// Before critical and crack shares.
  int GetSkillDamage(Ref<EnemyObject> target, const BulletData& bullet) const;
  // These are 0 for a skill that the board lacks.
  int GetDefaultAttackDamage(EBlockSkillType type, int level) const;
  float GetAttackSpeed(EBlockSkillType type, int level) const;
  float GetRespawnDelay(const BlockData& block) const {
    return GetAttackSpeed(block.SkillType, block.Level);
  }

  void OnPreEnemyAttacked(Ref<EnemyObject> target, const BulletData& bullet) const;
  void OnPostEnemyAttacked(Ref<EnemyObject> target, const BulletData& bullet, bool hit) const;

  void AddLineAnchor(Ref<LineAnchorObject> anchor);
  void RemoveLineAnchor(Ref<LineAnchorObject> anchor);
  Ref<LineAnchorObject> GetLineAnchorBySharedId(int sharedId) const;
  /// The authority has used up its copy of a mine or a trap: this side's goes too, now or when it
  /// lands.
  void UseUpLineAnchor(int sharedId, Ref<EnemyObject> stepping);
  /// Whether the anchor that has just landed was used up on the authority's side while it flew,
  /// and by which enemy.
  std::optional<int> TakeUsedUpBeforeLanding(int sharedId);
  /// The other side's mortar has struck an anchor that is not on this road yet: if its copy here
  /// is still in the air, it goes as it lands.
  void StrikeLineAnchorOnLanding(int sharedId);
  /// Whether the anchor that has just landed was struck on the other side while it flew.
  bool TakeStruckBeforeLanding(int sharedId);
  void ClearLineAnchors();
  /// Has the skill of board `groupId` repeat what the master's has placed.
  void CreateAnchorByMaster(ELineAnchorType type, int groupId, int sharedId, int level, float data,
                            int criticalRatio, Vec3 src, Vec3 dst, int srcBlockId) const;
  /// Shows which shield has just protected the enemy.
  void DisplayShieldEffect(int enemyId) const;

  void AddLineTracer(Ref<LineTracerObject> tracer);
  void RemoveLineTracer(Ref<LineTracerObject> tracer);
  Ref<LineTracerObject> GetLineTracerBySharedId(int sharedId) const;
  int GetActiveLineTracerCount(ELineTracerType type) const;
  void ClearLineTracers();

  // For each type "<number>-<text>,<text>;".
  std::string GetLineAnchorRejoinData() const;
  std::string GetLineTracerRejoinData() const;
  void CreateLineAnchorsByRejoin();
  void CreateLineTracersByRejoin();
  void UpdateSkillDataByRejoin();

  // A type keeps its list, once it has had one.
  OrderedMap<ELineAnchorType, std::vector<Ref<LineAnchorObject>>> ActiveLineAnchors;
  OrderedMap<ELineTracerType, std::vector<Ref<LineTracerObject>>> ActiveLineTracers;

 private:
  void OnUpdate() override;
  Task<> CreateLineAnchorByRejoin(ELineAnchorType type, std::string text);
  Task<> CreateLineTracerByRejoin(ELineTracerType type, std::string text);

  OrderedMap<EBlockSkillType, Owned<BlockSkillControllerBase>> _skillController;
  bool _paused = false;
  bool _clockStands = false;
  /// When the clock of play last stood, on the match's clock, and how long it stood before.
  double _stoodAt = 0;
  double _stoodFor = 0;
  /// Of anchors used up on the authority's side before they landed here; a few at most.
  struct UsedUpAnchor {
    int SharedId;
    int EnemyId;
  };
  std::vector<UsedUpAnchor> _usedUpBeforeLanding;
  std::vector<int> _struckBeforeLanding;
};

}  // namespace Lumaris
