// The player's group in rank order. After a climb, the player's row travels to its new place.
#pragma once

#include "game/lobby/events/LobbyEventRankItem.h"
#include "game/ui/ScrollViewController.h"

namespace Velmora {
class ScrollRectEx;
}  // namespace Velmora

namespace Lumaris {

class LobbyEventRankScrollView : public ScrollViewController<LobbyEventRankScrollViewData> {
 public:
  void Initialize();
  /// Up or down; a sideways drag belongs to the tab slider.
  bool IsScrolling() const;

  /// Loads the group first if it is stale.
  Task<> DisplayRankItems();
  void UpdateData();
  /// The content's offset that brings a rank to the middle.
  float GetPositionY(int rank) const;
  /// Empty for a row that the list does not keep at present.
  Ref<LobbyEventRankItem> GetItemCellByRank(int rank) const;

  Signal<> Rebuilt;
  Ref<ScrollRectEx> ScrollRect;

 protected:
  explicit LobbyEventRankScrollView(const SoloEvent& event) : _event(event) {}

 private:
  void OnEnable() override { DisplayRankItems(); }
  void OnDisable() override { StopRankUp(); }
  Task<> DisplayRankUp(int oldRank, int newRank);
  /// A rank-up that was cut short plays again with the next rebuild.
  void StopRankUp();

  const SoloEvent& _event;
  Task<> _rankUp;
  Ref<LobbyEventRankItem> _travellingRow;
  /// The group is being loaded for the list, under its spinner.
  bool _isLoading = false;
};

class LobbyEventSupportTowerRankScrollView : public LobbyEventRankScrollView {
 public:
  LobbyEventSupportTowerRankScrollView() : LobbyEventRankScrollView(SoloEvent::SupportTower) {}
};

class LobbyEventChallengeModeRankScrollView : public LobbyEventRankScrollView {
 public:
  LobbyEventChallengeModeRankScrollView() : LobbyEventRankScrollView(SoloEvent::ChallengeMode) {}
};

}  // namespace Lumaris
