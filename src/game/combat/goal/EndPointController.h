// The hit points of one board's goal.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/combat/enemies/EnemyData.h"
#include "game/match/Match3ControllerBase.h"

namespace Lumaris {

class EnemyObject;

class EndPointController : public Match3SceneController<EndPointController> {
 public:
  void Init(int groupId, bool rejoin) override;
  void StopGameByMapTool() override;
  void Dispose() override;

  /// Each enemy counts once. In local play the last hit point ends the match; in a room, the
  /// master's room property does.
  void AttackEndPoint(int enemyId, EEnemyType type);
  /// The master's report of a hit, taken only where this client's own copy of the road bears it
  /// out: that enemy is on it, near enough the goal, and costs at most its own kind's damage. It
  /// never raises the hit points.
  void SyncAttackEndPoint(int enemyId, EEnemyType type, int hp);
  /// The hearts that this client shows of the goal when the master says `hearts`: the master's
  /// word, but never fewer than this client has seen the goal lose, on the board of its own
  /// player. None left ends the match.
  int HeartsBorneOut(int hearts) const;
  /// The master's word of the goal's hearts, from the room, in a versus match; a match begins
  /// with the master counting every goal whole. A heart that the master still counts was not
  /// lost, whatever this client's own copy of the road let through: the copies' enemies may part
  /// for a while (after a return, or on a game whose frames fall behind), and a copy that counted
  /// one more than the master would otherwise stand at no hearts while the match goes on, its
  /// board's waves stopped as a fallen goal's are. The hearts of this client's own goal are the
  /// higher of the two, so that a master's word never takes any away either; those of the
  /// master's own goal are the master's word alone, as it can only lose by that.
  void TakeMastersHearts(int hearts);
  /// On this client's taking the master role: states its own count of the goal wherever that is
  /// below the room's word. A hit that it counted while it followed waited for the old master's
  /// word, which never came; a fallen goal so ends the match here and on the other side.
  void RestateHearts();

  /// How long after the master's copy of an enemy reached the goal this client's copy may still
  /// be on its way: the master's word of it reaches this client a link's delay later, after
  /// resends on a lossy link, and the copy follows the master's positions as they arrive. A
  /// master's link that says nothing for longer is dropped by the room service.
  static constexpr float GoalHitReachSeconds = 5;
  /// What the copy's position may be off by besides: the positions are sent in whole pixels, and
  /// an enemy stands on the goal from a little before the road's end.
  static constexpr float GoalHitReachSlack = 60;

  int GoalHp = 0;

 private:
  struct AttackInfo {
    int EnemyId;
    EEnemyType Type;
  };

  const char* RoomPropertyKey() const;
  bool HasCounted(int enemyId) const;
  /// The goal's hearts by this client's own count, from which each hit that it counts is taken.
  int CountedHearts() const;
  /// Whether this client's own copy of an enemy is near enough the goal for the master's to have
  /// reached it.
  bool IsNearGoal(const EnemyObject& enemy) const;
  /// Ends the match where both the master's hearts and this client's own count are spent.
  void EndIfFallen() const;
  void TakeHit(AttackInfo attack, int hp);

  std::vector<AttackInfo> _attackInfos;
  /// What this client has seen its own copy of the road cost the goal, and the master's last word.
  int _roadHp = 0;
  std::optional<int> _mastersHearts;
  void SetHearts();

  /// This client's own count of its goal in the room where it was counted, and the enemies that
  /// it counted, which a rebuild for a rejoin keeps: the room's hearts are only the master's word.
  /// The count may be below that word; it is what this client states on taking the master role.
  struct OwnCount {
    std::string Room;
    int Hearts = 0;
    std::vector<AttackInfo> Counted;
  };
  static inline std::optional<OwnCount> _ownCount;
  void RememberOwnCount() const;
};

}  // namespace Lumaris
