// Both players' hearts in versus.
#pragma once

#include <vector>

#include "engine/tasks/Task.h"
#include "game/framework/events/ObserverManager.h"
#include "game/match/Match3Config.h"
#include "game/presentation/hud/Match3UiBase.h"

namespace Velmora {
class Canvas;
class Image;
class RectTransform;
}  // namespace Velmora

namespace Lumaris {

// Every lookup by group treats the local user's group as one side and any other id as the remote
// side.
class Match3MiddleHeartUi : public Match3UiBase, public ObserverManager::IReceiver {
 public:
  void Init() override;
  void Rejoin() override;
  // Sets the visibility again but leaves the alphas, which UpdateHeartHp alone changes.
  void Clear() override { ShowPvpHearts(); }
  void Dispose() override { ObserverManager::Instance()->Unregister(this); }
  void BindFields(Fields& fields) override;
  void OnReceive(EObserverKey key, Hashtable& param) override;

  using Match3UiBase::SetDimmedFocusOn;
  /// One board's hearts, or both for -1.
  void SetDimmedFocusOn(int groupId);
  void SetDimmedFocusOff() override;

  // hp is the number of hearts left, not the number lost. Does nothing in co-op.
  void UpdateHeartHp(int groupId, int hp);
  Vec3 GetHeartUiPosition(int groupId) const;
  void AddDrawnRects(std::vector<Rect>& rects) const override;

 private:
  // Returns the member list itself, so the reference is good only as long as this object.
  const std::vector<Ref<Image>>& HeartsOf(int groupId) const {
    return groupId == Match3Config::LocalUserGroupId ? imgPvpLocalHearts : imgPvpRemoteHearts;
  }
  void ShowPvpHearts();
  Task<> PlayLostHeart(int groupId, Ref<Image> heart);

  Ref<RectTransform> rtPvpModeContainer, rtCoOpModeContainer;
  Ref<Node> rtPvpLocalHeartContainer, rtPvpRemoteHeartContainer;
  std::vector<Ref<Image>> imgPvpLocalHearts, imgPvpRemoteHearts;
  // The canvas added for the tutorial's focus; empty until the first focus.
  Ref<Canvas> _dimmedCanvas;
};

}  // namespace Lumaris
