// The deck tab: the three decks, the tower that each block colour carries, and the list of towers.
#pragma once

#include "engine/tasks/Task.h"
#include "game/lobby/LobbyViewBase.h"
#include "game/lobby/common/BusListener.h"
#include "game/server/records/TowerRecords.h"

namespace Velmora {
class Image;
class Text;
}  // namespace Velmora

namespace Lumaris {

class LobbyDeckCriticalInfo;
class LobbyDeckEquippedItem;
class LobbyDeckScrollView;
class LobbySkillChangeSkillView;

class LobbyDeck : public LobbyViewBase, public BusListener {
 public:
  void BindFields(Fields& fields) override;
  void Init() override { Build(); }
  void UpdateView() override;
  bool IsTabSlidingLocked() const override;
  void OnReceive(EObserverKey key, Hashtable& param) override;

  Ref<LobbySkillChangeSkillView> ChangeSkillView() const { return viewChangeSkill; }
  Ref<LobbyDeckScrollView> DeckScrollView() const { return deckScrollView; }

  /// Puts a tower into a slot of the shown deck. One that is in the deck already swaps places.
  Task<> ChangeSkillBy(EBlockType targetBlockType, EBlockSkillType newSkillType);
  /// Says that the change view is waiting for a slot.
  void DisplayHasEmptySkill();
  void MoveTo(EBlockSkillType type, bool openInfoPanel);

  // For the tutorial, which lifts parts above its dimmer.
  Task<> Focus(EBlockSkillType type);
  void FocusEquippedSkills(bool focus);
  Ref<Node> GetFocusedTarget() const;
  Ref<LobbyDeckEquippedItem> GetSkillSlot(EBlockType type) const;
  void SetScrollViewEnable(bool enable);

 private:
  using Deck = Models::Decks::Deck;

  void OnEnable() override;
  void OnDisable() override { StopListening(); }

  Task<> Build();
  const Deck& ShownDeck() const;
  void OnEquippedSkillTabTouched(int index);
  void UpdateEquippedSkills(int index);
  Task<> UpdateCriticalDamageInfo();
  void SetChanging(bool isChanging);
  void ShowChangeSkillView(EBlockSkillType type);

  /// The other slot that holds the tower, if any.
  std::optional<EBlockType> IsEquippedItem(EBlockType targetBlockType, EBlockSkillType type) const;
  Task<bool> RequestUpdateEquippedSkillType(EBlockType target, EBlockSkillType type);
  Task<bool> RequestSwapBlockSkillType(EBlockType lhs, EBlockType rhs);
  Task<bool> RequestDeck(Deck deck);

  Ref<Node> objTopEquippedSkill, objEquippedSkillContainer, objCriticalDamage;
  Ref<Text> txtCriticalDamage;
  Ref<Button> btnCriticalInfo;
  Ref<Image> imgCriticalInfoIcon, imgCriticalInfoBubbleArrow;
  Ref<LobbyDeckCriticalInfo> criticalInfo;
  Ref<LobbyDeckScrollView> deckScrollView;
  Ref<LobbySkillChangeSkillView> viewChangeSkill;
  std::vector<Ref<Button>> btnTabs;
  std::vector<Ref<Text>> txtBtnTabs;

  std::map<EBlockType, Ref<LobbyDeckEquippedItem>> _skillSlots;
  int _currentDeckIndex = 0;
};

}  // namespace Lumaris
