// The challenge event's HUD: the enemies on the road, the play time, and the two members of the
// rank group between whose records that time stands.
#pragma once

#include <string>
#include <vector>

#include "engine/Time.h"
#include "engine/tasks/Task.h"
#include "game/framework/events/ObserverManager.h"
#include "game/presentation/hud/Match3UiBase.h"

namespace Velmora {
class Animator;
class Button;
class Canvas;
class Image;
class Text;
}  // namespace Velmora

namespace Lumaris {

class Match3ChallengeModeUi : public Match3UiBase, public ObserverManager::IReceiver {
 public:
  /// A locale key.
  static std::string GetRankUnit(int rank);

  void Init() override;
  void Dispose() override;
  void BindFields(Fields& fields) override;
  void OnReceive(EObserverKey key, Hashtable& param) override;
  void AddDrawnRects(std::vector<Rect>& rects) const override;

  void SetEnemyCount(int count);
  void UpdateUserRecord(int seconds);
  void UpdateTimerUI(bool rankUpdated);
  void SetDimmedFocusOnEnemyInfo() { Lift(enemyCountCanvas); }
  void SetDimmedFocusOffEnemyInfo() { Lower(enemyCountCanvas); }

 private:
  struct RankRow {
    Ref<Text> Rank, Unit;
    /// Hours, minutes and seconds.
    std::vector<Ref<Text>> Time;
  };

  static void SetTimeText(const std::vector<Ref<Text>>& texts, int seconds);
  void OnEnable() override { UpdateTimerUI(false); }
  void ShowRanks();
  void ShowRank(const RankRow& row, int rank) const;

  Ref<Text> txtEnemyCount, txtEnemyCountTotal, txtPlayTime;
  Ref<Button> btnSurrender;
  Ref<Node> rtGaugeContainer, clock, ranks;
  Ref<Image> imgGaugeItem;
  Ref<Canvas> enemyCountCanvas;
  Ref<Animator> timerAnimator;
  RankRow _ahead, _behind;

  std::vector<Ref<Image>> _gauges;
  /// Seconds, the best first.
  std::vector<int> _groupRecordList;
  static constexpr int NoRecord = -1;
  /// How many members are still ahead of the player.
  int _userCurrentRank = 0;
  /// The record of the member just ahead; negative when there is none to pass.
  int _aheadUserRecord = NoRecord;
  Task<> _rankChange;
};

}  // namespace Lumaris
