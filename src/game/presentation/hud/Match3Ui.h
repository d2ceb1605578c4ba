// The in-game HUD.
#pragma once

#include <functional>

#include "engine/tasks/Task.h"
#include "game/Namespace.h"
#include "game/framework/singletons/SceneSingleton.h"
#include "game/presentation/hud/emoticons/Match3EmoticonUi.h"

namespace Lumaris {

enum class EEnemyType;

// TODO(#8): build the HUD and its panels.

class Match3ShuffleUi : public Component {
 public:
  void Shuffle() {}
};

class Match3MiddleHeartUi : public Component {
 public:
  void UpdateHeartHp(int groupId, int hp) {}
};

class Match3StaticUi : public Component {
 public:
  Vec3 BossIconPosition() const { return {}; }
};

class Match3UiEffect : public Component {
 public:
  void DisplayGetAttackedEffect(int groupId) {}
};

class Match3Ui : public SceneSingleton<Match3Ui> {
 public:
  enum class EUiElement { Coin, Rainbow, Shuffle, Heart, EndPoint, Switch, ChallengeModeEnemyInfo };

  void Init() {}
  void Rejoin() {}
  void Dispose() {}

  void DisplaySpawnBoss(EEnemyType type, int hp) {}
  void DisplayBossTypeUi(EEnemyType type) {}
  void SetBossIconVisible(bool visible, bool scaleTween) {}
  void DisplayNotEnoughCoinEffect(Vec3 worldPosition) {}
  void ShuffleEffect(Vec3 worldPosition) {}
  void SetMasterOrSlave(bool isMaster) {}
  void ShowEmoticon(int groupId, int emoticonType) {}
  Task<> DisplayGalaxyPowerBonusEffect(std::function<void()> callback) {
    callback();
    return {};
  }

  Ref<Match3ShuffleUi> ShuffleUi(int groupId) { return Panel<Match3ShuffleUi>(); }
  Ref<Match3EmoticonUi> EmoticonUi(int groupId) { return nullptr; }
  Ref<Match3MiddleHeartUi> HeartUi() { return Panel<Match3MiddleHeartUi>(); }
  Ref<Match3StaticUi> StaticUi() { return Panel<Match3StaticUi>(); }
  Ref<Match3UiEffect> EffectUi() { return Panel<Match3UiEffect>(); }

 private:
  template <typename T>
  Ref<T> Panel() {
    return GetNode()->GetOrAddComponent<T>();
  }
};

}  // namespace Lumaris
