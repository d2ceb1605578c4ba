// Moves the strip of tabs, under the finger or by a tween, and knows which tab is current.
#pragma once

#include <functional>
#include <optional>

#include "base/Geometry.h"
#include "engine/scene/Component.h"
#include "game/framework/util/TouchUtil.h"
#include "game/lobby/ELobbyType.h"
#include "game/lobby/common/BusListener.h"

namespace Lumaris {

class TabSlider : public Component, public BusListener {
 public:
  /// Pixels of travel before a swipe takes the strip.
  static constexpr float SlideBeginThreshold = 200;
  /// Pixels of travel, at the release, that change the tab.
  static constexpr float TabSliderSlideThreshold = 100;
  static constexpr float TabMovingTime = 0.25f;

  void BindFields(Fields& fields) override;
  void Init();

  /// The callback runs at the end of the move, and not at all if it is refused or replaced.
  void MoveTab(ELobbyType target, std::function<void()> callback = nullptr);
  void MoveBack() { MoveTab(CurrentLobbyType); }
  void ShowTabImmediately(ELobbyType type);
  void SetSize(int tabWidth) { _sizeX = tabWidth; }

  bool IsTabSlidable() const;
  bool IsDragging() const { return _isDragging; }

  void OnReceive(EObserverKey key, Hashtable& param) override;

  /// Changes when a move has ended.
  ELobbyType CurrentLobbyType = ELobbyType::Home;

 private:
  void OnEnable() override { Listen({EObserverKey::LobbyTouchTab}); }
  void OnDisable() override { StopListening(); }
  void OnUpdate() override;

  void Follow(const TouchInfo& touch);
  void Release(const TouchInfo& touch);
  /// The deck tab cannot be left while a tower waits for its slot.
  bool IsHeldByDeck(ELobbyType target) const;
  Vec2 PositionOf(ELobbyType type) const;

  Ref<Node> container;

  TouchUtil _touchUtil;
  /// Empty for a touch that began while the strip could not be swiped.
  std::optional<Vec2> _beganTouch;
  int _sizeX = 0;
  bool _tabSliding = false;
  bool _isDragging = false;
  bool _isOtherViewScrolling = false;
  bool _initialized = false;
};

}  // namespace Lumaris
