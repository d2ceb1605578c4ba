// The parts of the HUD that seldom change: the players' names, the coming boss, and surrender.
#pragma once

#include <vector>

#include "base/Geometry.h"

#include "engine/tasks/Task.h"
#include "game/combat/enemies/EnemyData.h"
#include "game/presentation/hud/Match3UiBase.h"

namespace Velmora {
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace Velmora

namespace Lumaris {

class Match3UserInfoUi : public Match3UiBaseGroupable {
 public:
  void Init(int groupId) override;
  void BindFields(Fields& fields) override;
  /// Where the level badge and the name are drawn, in the world; none while they are hidden.
  std::vector<Rect> DrawnRects() const;

 private:
  Task<> ShowLevelSymbol(int level);

  Ref<Image> imgLevelSymbol;
  Ref<Text> txtLevel, txtId;
};

class Match3StaticUi : public Match3UiBase {
 public:
  void Init() override;
  void Rejoin() override;
  void BindFields(Fields& fields) override;

  /// The boss has come: its label takes the icon's place.
  void HideBossTypeUi();
  void DisplayBossTypeUi(EEnemyType type);
  void HideBossText();
  void SetBossIconVisible(bool visible, bool scaleTween);
  Vec3 BossIconPosition() const;
  /// Where each player's level badge and name are drawn, in the world.
  std::vector<Rect> PlayerBadgeRects() const;
  void AddDrawnRects(std::vector<Rect>& rects) const override;

 private:
  std::vector<Ref<Match3UserInfoUi>> userInfoUis;
  Ref<RectTransform> rtBossContainer;
  Ref<Image> imgBossType;
  Ref<Text> txtBoss;
  Ref<Button> btnSurrender;
};

}  // namespace Lumaris
