// The boss roulette. The boss is chosen beforehand; this runs a strip of pictures up to it.
#pragma once

#include <string>
#include <vector>

#include "engine/tasks/Task.h"
#include "game/combat/enemies/EnemyData.h"
#include "game/popups/PopupBase.h"

namespace Velmora {
class Image;
class RectTransform;
}  // namespace Velmora

namespace Lumaris {

class PopupRandomBossItem;

class PopupRandomBoss : public PopupBase {
 public:
  static constexpr PopupAttribute Attribute{.AssetKey =
                                                "Popup/Match3/PopupRandomBoss/PopupRandomBoss"};
  /// Copies of the boss list on the strip.
  static constexpr int PrepareItemSetCount = 3;

  void SetUp(EEnemyType target) { _target = target; }
  void BindFields(Fields& fields) override;

 private:
  void PreOpen() override;
  void PostOpen() override;
  void PreClose() override { _run.Stop(); }
  std::string GetAnimationOpenLabel() const override { return "PopupRandomBoss_show"; }
  std::string GetAnimationCloseLabel() const override { return "PopupRandomBoss_hide"; }

  int Pitch() const { return space + imageSize; }
  void Roll();
  void RecycleFirstItem();
  void OnRolled();

  Ref<RectTransform> itemContainer;
  Ref<Image> imgRollingDimmed;
  int space = 0;
  int imageSize = 0;
  /// Whole rounds of the boss list before it stops.
  int rollingSpeed = 0;
  float rollingTime = 0;

  /// From left to right.
  std::vector<Ref<PopupRandomBossItem>> _items;
  /// Where the first picture starts.
  int _startX = 0;
  int _popAndPushCount = 0;
  EEnemyType _target = EEnemyType::NotDefined;
  Task<> _run;
};

}  // namespace Lumaris
