// The base of the objects that skills send along a road, from the goal against the enemies.
//
// Each client moves, collides and removes its own copy; hits count only on the authority.
#pragma once

#include <string>
#include <vector>

#include "engine/tasks/Task.h"
#include "game/combat/enemies/EnemyObject.h"
#include "game/framework/pools/IPoolObject.h"
#include "game/realtime/sync/SharedComponent.h"
#include "game/skills/tracers/ELineTracerType.h"

namespace Velmora {
class Animator;
class Tween;
}  // namespace Velmora

namespace Lumaris {

class LineTracerObject : public SharedComponent, public IPoolObject {
 public:
  enum class ETracingDirection { ToStartPoint = 0, ToEndPoint = 1 };

  /// What every kind is started with.
  struct Launch {
    int SrcBlockId = -1;
    /// Units a second, above 0.
    float Speed = 0;
    int Damage = 0;
    int CriticalRatio = 0;
  };

  /// The corners that a run from `src` passes, in order. On a loop, one lap.
  static std::vector<Vec2> GetCornersToMove(int groupId, Vec2 src, ETracingDirection direction);

  void Clear();
  /// Takes it off the road, with its farewell.
  Task<> Remove();
  /// Only the movement stops.
  void Pause();
  void Resume();

  /// "id:x:y:block".
  std::string GetRejoinData() const;
  /// Places a tracer of a return's snapshot on the road, false where the text cannot place it
  /// (it is back in the pool then). Until its skill runs it on from there, it only follows the
  /// master's reports and goes when they end.
  bool SetRejoinData(ESharedObjectType type, int groupId, const std::vector<std::string>& fields);
  void Sync(Vec2 masterPosition) override;

  void OnBeforePushToPool() override { Clear(); }
  void BindFields(Fields& fields) override;

  int SrcBlockId = -1;
  ELineTracerType Type = ELineTracerType::SuicideBomb;

 protected:
  /// `stateStem` starts the names of the animator's states. The sound may be null.
  LineTracerObject(const char* stateStem, const char* appearSound)
      : _stateStem(stateStem), _appearSound(appearSound) {}

  /// It must be registered as a shared object first. One placed by a return's snapshot goes on
  /// from where it stands.
  void Run(const Launch& launch);
  bool Strike(EnemyObject& enemy, EEnemyHitBy by, int srcBlockId = -1) const;

  /// The enemies that it touches for the first time in this frame; never none.
  virtual void OnCollideWithEnemy(const EnemyList& enemies) = 0;
  /// Before each stretch of the road.
  virtual void RotateObject(Vec2 current, Vec2 nextCorner) {}
  virtual void OnRemove() = 0;

  int _damage = 0;

 private:
  Vec3 GetStartPosition() const;
  void EnterRoad(Vec3 localPosition);
  void PlayState(std::string_view name) const;
  Tween MoveTo(Vec2 position, float seconds) const;
  Routine RunMoveRoutine(Vec2 start, ETracingDirection direction);
  Routine RunCollisionCheckRoutine();
  void AwaitNextReport();

  Ref<Animator> animator;

  const char* _stateStem;
  const char* _appearSound;
  float _movingSpeed = 0;
  int _criticalRatio = 0;
  bool _isPaused = false;
  bool _isOnRoad = false;
  bool _isRestored = false;
  Routine _moveRoutine;
  Routine _collisionRoutine;
  Task<> _reportTimeout;
};

}  // namespace Lumaris
