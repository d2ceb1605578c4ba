// The deck tab's list of every tower, owned or not, in a section for each rareness.
#pragma once

#include "engine/scene/Component.h"
#include "engine/tasks/Task.h"
#include "game/Namespace.h"
#include "game/lobby/common/BusListener.h"
#include "game/skills/EBlockSkillType.h"

namespace Velmora {
class Image;
class ScrollRectEx;
}  // namespace Velmora

namespace Lumaris {

class LobbyDeckSkillContainer;
class LobbyDeckSkillItem;

class LobbyDeckScrollView : public Component, public BusListener {
 public:
  void BindFields(Fields& fields) override;
  Ref<ScrollRectEx> ScrollRect() const { return _scrollRect; }
  bool IsScrolling() const;
  void SetScrollRectEnable(bool enable);

  void UpdateDeck();
  /// Closes every item's menu.
  void TurnOffExtraContainer();
  void DisplayScrollViewDimmedImage(bool dimmed);

  /// By `length` from where it is.
  void Move(float length, float seconds);
  void MoveToTop();
  /// Moves just far enough to show the item with its menu.
  void Reveal(const LobbyDeckSkillItem& item);
  /// Scrolls to a tower unless it is in full view.
  Task<> MoveTo(EBlockSkillType type, bool openInfoPanel);
  /// Scrolls to a tower and lifts it above the tutorial's dimmer.
  Task<> Focus(EBlockSkillType type);
  /// Empty once the list has been hidden.
  Ref<Node> GetFocusedTarget() const;

  void OnReceive(EObserverKey key, Hashtable& param) override;

 private:
  void OnStart() override { Build(); }
  void OnEnable() override;
  void OnDisable() override;

  Task<> Build();
  Ref<LobbyDeckSkillItem> FindItem(EBlockSkillType type) const;
  Task<> ScrollToLineOf(EBlockSkillType type);
  void GlideTo(float y, float seconds);

  Ref<Node> container;
  Ref<ScrollRectEx> _scrollRect;

  std::vector<Ref<LobbyDeckSkillContainer>> _skillContainers;
  Ref<Image> _dimmedImage;
  Ref<LobbyDeckSkillItem> _focusedTarget;
};

}  // namespace Lumaris
