// The season pass on the home tab: its title or remaining time, above the list of its levels.
#pragma once

#include "base/Geometry.h"
#include "engine/tasks/Task.h"
#include "game/lobby/common/BusListener.h"
#include "game/ui/UiItem.h"

namespace Velmora {
class Button;
class Image;
class Text;
}  // namespace Velmora

namespace Lumaris {

class UiSeasonPassScrollView;

class UiSeasonPass : public UiItem, public BusListener {
 public:
  void BindFields(Fields& fields) override;
  void Init();
  void UpdateView() { SetSeasonPassData(); }
  void SetSeasonPassData();
  /// Asks the server about the season that follows.
  Task<> UpdateSeasonPass();

  bool IsScrolling() const;
  /// In the world.
  Vec3 GetCurrentExpPosition() const;

  void OnReceive(EObserverKey key, Hashtable& param) override { SetSeasonPassData(); }

 private:
  void OnEnable() override;
  void OnDisable() override { StopListening(); }
  Routine DisplayRemainTime();
  void ShowSeasonTitle();

  Ref<Text> txtSeason, txtEventEnd;
  Ref<Image> imgNotPaidCover, imgNotPaidCover2, imgEventEnd;
  Ref<UiSeasonPassScrollView> seasonPassScrollView;
  Ref<Button> btnInfo;

  int _seasonId = 0;
};

}  // namespace Lumaris
