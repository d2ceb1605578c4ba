// The bubble that explains a held tower, and the dimming behind it.
#pragma once

#include <string>

#include "engine/tasks/Task.h"
#include "engine/tween/Tween.h"
#include "game/framework/events/ObserverManager.h"
#include "game/presentation/hud/Match3UiBase.h"
#include "game/ui/UiItem.h"

namespace Velmora {
class Image;
class Text;
}  // namespace Velmora

namespace Lumaris {

class Match3TowerInfoBubble : public UiItem {
 public:
  static constexpr float ArrowPosY = 51;

  /// Below a cell of the top two rows, else above it.
  void Display(int blockIndex, std::string text);
  void Hide();
  void BindFields(Fields& fields) override;

 private:
  /// Gives the last of its fades.
  Tween FadeTo(float alpha);

  Ref<Image> imgBubble, imgBubbleArrow;
  Ref<Text> txtTowerInfo;
};

class Match3TowerInfoUi : public Match3UiBase, public ObserverManager::IReceiver {
 public:
  void Init() override;
  void Dispose() override { ObserverManager::Instance()->Unregister(this); }
  void BindFields(Fields& fields) override;
  void OnReceive(EObserverKey key, Hashtable& param) override;

  void DisplayInfo(int blockIndex, std::string text);
  void HideInfo();

 private:
  Task<> LoadBubble();

  Ref<Image> imgDimmed;
  Ref<Match3TowerInfoBubble> _towerInfoBubble;
};

}  // namespace Lumaris
