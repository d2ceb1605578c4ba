// The ranking tab: the best versus players and the month's best co-op pairs, renewed each day.
#pragma once

#include "base/DateTime.h"
#include "engine/tasks/Task.h"
#include "game/lobby/LobbyViewBase.h"

namespace Velmora {
class Button;
class Image;
class Text;
}  // namespace Velmora

namespace Lumaris {

class LobbyRankCoopScrollView;
class LobbyRankPvpScrollView;

class LobbyRank : public LobbyViewBase {
 public:
  void BindFields(Fields& fields) override;
  void Init() override;
  void UpdateView() override;
  void PostHide() override { _countdown.Stop(); }
  bool IsTabSlidingLocked() const override;

  /// Fetches both lists again.
  Task<> ResetData();

 private:
  void ShowPage(bool isPvp);
  Routine DisplayRemainTimeRoutine();
  bool IsCurrentTab() const;

  Ref<Text> txtRemainTimeToRefresh;
  Ref<Button> btnTabPvp, btnTabCoop;
  Ref<Image> imgBtnTapPvp, imgBtnTapCoop;
  Ref<Node> rtPvpContainer, rtCoopContainer;
  Ref<LobbyRankPvpScrollView> pvpScrollView;
  Ref<LobbyRankCoopScrollView> coopScrollView;

  Task<> _countdown;
  /// The server's day on which the lists were fetched. Once it is over they are due again.
  DateTime _listDay;
  bool _isResetting = false;
};

}  // namespace Lumaris
