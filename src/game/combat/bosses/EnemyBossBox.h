// The twin bosses that shut towers in boxes: ice stops a tower, a hack makes its hits heal.
// The authority picks the cells on both boards, and the peer replays its choice.
#pragma once

#include <functional>

#include "game/combat/bosses/EnemySkillBase.h"

namespace Lumaris {

class BlockWrapper;

class EnemyBossBox : public EnemyCellSkillBase {
 public:
  /// What a return's snapshot may leave of a box's or an ice obstacle's time: within 0 and the
  /// longest that either boss boxes a tower for in this kind of match, which nothing honest
  /// outlasts; a time that is no number is taken as that longest.
  static float BoundTimeLeft(float seconds);
  /// What a return's snapshot may leave boxed of a board: as many cells as the boss of that box
  /// keeps boxed at once in this kind of match, which nothing honest passes.
  static int MostBoxedCells(bool hacked);

 protected:
  struct Kind {
    EEffectType aura;
    EEffectType smoke;
    EEffectType box;
    const char* sound;
    EObserverKey createdKey;
    Task<> (BlockWrapper::*setBox)(int cell, float seconds);
    void (*sendDataToRemote)(int groupId, int bossId, const std::vector<int>& cells);
  };

  explicit EnemyBossBox(const Kind& kind)
      : EnemyCellSkillBase(kind.aura, kind.smoke, true), _kind(kind) {}

  void CreateBoxByRpc(std::vector<int> targets, std::function<void()> callback) const;

 private:
  /// The boxes of the kind on the board, but those about to melt: a copy's melt a link's delay
  /// after the authority's, which may have boxed others meanwhile.
  static int CountHeldBoxes(const Kind& kind, int groupId);
  /// Of the authority's boxes that wait for a stable board to come.
  static int& WaitingCells(const Kind& kind, int groupId);
  static Task<> CreateBoxAt(Kind kind, int groupId, std::vector<int> targets, float seconds);
  static constexpr float ExpiringBoxSeconds = 2;
  static Task<> Replay(Kind kind, int groupId, std::vector<int> targets, float seconds,
                       std::function<void()> callback);

  void ParseData(const Json& info) override;
  /// The authority boxes the towers of both boards.
  bool DecidesHere() const override;
  int CountSpoiledCells() const override;
  Task<> Attack(int attackIndex) override;
  bool HasBox(int cell) const;
  std::vector<int> GetTargets(int count) const;

  Kind _kind;
  int _boxSeconds = 0;
};

class EnemyBossChill final : public EnemyBossBox {
 public:
  EnemyBossChill();
  void CreateIceBoxByRpc(std::vector<int> targets, std::function<void()> callback = {}) const {
    CreateBoxByRpc(std::move(targets), std::move(callback));
  }
};

class EnemyBossHack final : public EnemyBossBox {
 public:
  EnemyBossHack();
  void CreateHackedBoxByRpc(std::vector<int> targets, std::function<void()> callback = {}) const {
    CreateBoxByRpc(std::move(targets), std::move(callback));
  }
};

}  // namespace Lumaris
