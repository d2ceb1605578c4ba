/*
 * Runs the challenge mode's panel: a gauge of enemies, a clock, and the group members ranked just
 * ahead of and just behind the player. Init builds the gauge and the list of the others' records
 * and registers for events; OnReceive then passes each count and time on. A longer time ranks
 * higher, so the player starts below everyone and climbs as the clock passes their records.
 * `_userCurrentRank` is the number of members still ahead, and both rows are read from the list
 * through it.
 */
#include "game/presentation/hud/Match3ChallengeModeUi.h"

#include "base/Numbers.h"
#include "base/Text.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/assets/Template.h"
#include "engine/tasks/Wait.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/events/tutorial/TutorialManager.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/framework/time/TimeManager.h"
#include "game/framework/util/SceneExtensions.h"
#include "game/match/Match3Config.h"
#include "game/presentation/hud/HudUtil.h"
#include "game/realtime/RelayWrapper.h"
#include "game/server/ServerModel.h"

namespace Lumaris {
namespace {

constexpr int EnemyLimit = Match3Config::EventChallengeModeGoalHp;
constexpr int DangerCount = 40;
constexpr Color DangerColor = Color::FromHex(0xFF1E39);
constexpr Color FilledSegment{1, 0.117f, 0.222f, 1};
constexpr Color EmptySegment{0.5f, 0.54f, 0.55f, 1};
constexpr double RankChangeSeconds = 1;
constexpr int RanksWithOwnUnit = 3;

}  // namespace

// The road runs just under the enemies' gauge, and a hit number that rose into the gauge, the
// clock or the rank rows would be cut by them.
void Match3ChallengeModeUi::AddDrawnRects(std::vector<Rect>& rects) const {
  // A panel that is not drawn adds nothing, and what the caller already has in `rects` stays.
  for (const Ref<Node>& panel :
       {enemyCountCanvas->GetNode(), clock, ranks, btnSurrender->GetNode()}) {
    if (const std::optional<Rect> drawn = HudUtil::DrawnRect(panel)) rects.push_back(*drawn);
  }
}

void Match3ChallengeModeUi::BindFields(Fields& fields) {
  BIND(txtEnemyCount, txtEnemyCountTotal, btnSurrender, txtPlayTime, rtGaugeContainer, imgGaugeItem,
       enemyCountCanvas, timerAnimator, clock, ranks);
  fields.Required("txtAheadRank", _ahead.Rank);
  fields.Required("txtAheadRankUnit", _ahead.Unit);
  fields.Required("txtAheadRankTime", _ahead.Time);
  fields.Required("txtBehindRank", _behind.Rank);
  fields.Required("txtBehindRankUnit", _behind.Unit);
  fields.Required("txtBehindRankTime", _behind.Time);
}

void Match3ChallengeModeUi::Init() {
  txtEnemyCountTotal->SetText(Format("/{0}", EnemyLimit));
  SetButtonAction(btnSurrender, [] { HudUtil::ConfirmSurrender(RelayWrapper::Surrender); });
  // The template itself serves as the first segment and the clones follow it, so a repeated Init
  // adds no second set.
  if (_gauges.empty()) _gauges.push_back(imgGaugeItem);
  while (std::ssize(_gauges) < EnemyLimit) _gauges.push_back(Clone(imgGaugeItem, rtGaugeContainer));
  SetEnemyCount(0);

  // The player's own entry (0 before a first run, else the best so far) is no neighbour: counted
  // in, the clock would pass it at once and every member below it would stand a rank too low.
  _groupRecordList.clear();
  const std::string& self = ServerModel::Instance()->UserInit.UserId;
  for (const auto& member : ServerModel::Instance()->ChallengeModeGroup.InfoSorted) {
    // Without a known user id nobody is left out, since an empty id could match a member whose id
    // is empty too.
    if (!self.empty() && member.UserId == self) continue;
    _groupRecordList.push_back(SaturateToInt(member.Score));
  }
  _aheadUserRecord = _groupRecordList.empty() ? NoRecord : _groupRecordList.back();
  // Everyone counts as ahead at first, and the last in the list is the next to be passed.
  _userCurrentRank = static_cast<int>(_groupRecordList.size());

  ObserverManager::Instance()->Register(this,
                                        EObserverKey::Match3UiSoloChallengeModeEnemyCountUpdated);
  ObserverManager::Instance()->Register(this, EObserverKey::Match3UiSoloChallengeModeTimeUpdated);
  HudUtil::ListenForFocus(this);
}

void Match3ChallengeModeUi::Dispose() {
  // Unregistered before the segments go, so that no count event can reach destroyed ones.
  ObserverManager::Instance()->Unregister(this);
  ExtensionMethod::DestroySceneObjectList(_gauges);
}

void Match3ChallengeModeUi::OnReceive(EObserverKey key, Hashtable& param) {
  using enum EObserverKey;
  // Each value comes under the event's own key and counts as 0 when it is absent.
  if (key == Match3UiSoloChallengeModeEnemyCountUpdated) SetEnemyCount(param.Get(key, 0));
  if (key == Match3UiSoloChallengeModeTimeUpdated) UpdateUserRecord(param.Get(key, 0));
  if (key == TutorialDimmedUiFocusOff) SetDimmedFocusOffEnemyInfo();
  if (HudUtil::IsFocusOn(key, param, TutorialManager::EDimmedTarget::ChallengeModeEnemyInfo)) {
    SetDimmedFocusOnEnemyInfo();
  }
}

void Match3ChallengeModeUi::SetEnemyCount(int count) {
  txtEnemyCount->SetText(ToText(count));
  txtEnemyCount->SetColor(count >= DangerCount ? DangerColor : Color::White());
  for (int i = 0; i < std::ssize(_gauges); ++i) {
    // A count of 12 fills segments 0 to 11. A count above the limit fills them all, while the text
    // still shows the real number.
    _gauges[i]->SetColor(i < count ? FilledSegment : EmptySegment);
  }
}

void Match3ChallengeModeUi::UpdateUserRecord(int seconds) {
  const auto [hours, minutes, rest] = TimeManager::ConvertSecondsToHHMMSS(seconds);
  txtPlayTime->SetText(Format("{0:00} : {1:00} : {2:00}", hours, minutes, rest));

  // A member without a record (a negative one) is never passed, nor is anyone above them.
  if (_aheadUserRecord < 0 || seconds < _aheadUserRecord) return;
  // One update may pass several members. With records 300, 200 and 100 the rank starts at 3; a
  // time of 250 takes it to 2, then to 1, and stops there because 300 is still ahead. At 300 it
  // becomes 0 and nobody is left to pass.
  do {
    if (--_userCurrentRank <= 0) {
      _userCurrentRank = 0;
      _aheadUserRecord = NoRecord;
      break;
    }
    _aheadUserRecord = _groupRecordList[_userCurrentRank - 1];
  } while (_aheadUserRecord >= 0 && seconds >= _aheadUserRecord);
  UpdateTimerUI(true);
}

// After a rank change the rows keep their old texts while the animation runs, and ShowRanks fills
// them a second later; otherwise they are filled at once.
void Match3ChallengeModeUi::UpdateTimerUI(bool rankUpdated) {
  // Drops a pending ShowRanks, which would cut short the animation of a second change within the
  // same second.
  _rankChange.Stop();
  if (!rankUpdated) return ShowRanks();
  HudUtil::Restart(timerAnimator, "ChallengeModeUIAnim_updateRank");
  _rankChange = CallAfter(this, RankChangeSeconds, [this] { ShowRanks(); });
}

void Match3ChallengeModeUi::ShowRanks() {
  const bool hasAhead = _userCurrentRank > 0;
  const bool hasBehind = _userCurrentRank < std::ssize(_groupRecordList);
  // Ranks count from 1 and the list from 0, hence the step back by one.
  _aheadUserRecord = hasAhead ? _groupRecordList[_userCurrentRank - 1] : NoRecord;
  if (hasAhead) ShowRank(_ahead, _userCurrentRank);
  // The player is not in the list, so the member behind has the very next number: with two members
  // ahead, the rows show ranks 2 and 3.
  if (hasBehind) ShowRank(_behind, _userCurrentRank + 1);
  // The state depends on both neighbours: only one behind means first place, only one ahead the
  // bottom, neither an empty group. A row without a neighbour keeps its old text, so the state has
  // to suit what was filled.
  const char* state = hasBehind ? "ChallengeModeUIAnim_idleRank1st" : "ChallengeModeUIAnim_noRank";
  if (hasAhead)
    state = hasBehind ? "ChallengeModeUIAnim_idle" : "ChallengeModeUIAnim_idleRankBottom";
  HudUtil::Restart(timerAnimator, state);
}

void Match3ChallengeModeUi::ShowRank(const RankRow& row, int rank) const {
  row.Rank->SetText(ToText(rank));
  row.Unit->SetText(LocaleUtil::ToLocale(GetRankUnit(rank)));
  SetTimeText(row.Time, _groupRecordList[rank - 1]);
}

// Ranks 1 to 3 have a key each, and any other number shares the last one.
std::string Match3ChallengeModeUi::GetRankUnit(int rank) {
  return rank >= 1 && rank <= RanksWithOwnUnit ? Format("RANK_UNIT_{0}", rank) : "RANK_UNIT_OTHERS";
}

// Needs three texts in the order hours, minutes, seconds; `at` throws if the layout binds fewer.
void Match3ChallengeModeUi::SetTimeText(const std::vector<Ref<Text>>& texts, int seconds) {
  const auto [hours, minutes, rest] = TimeManager::ConvertSecondsToHHMMSS(seconds);
  texts.at(0)->SetText(Format(" {0:00}", hours));
  texts.at(1)->SetText(Format(" {0:00}", minutes));
  texts.at(2)->SetText(Format("{0:00}", rest));
}

}  // namespace Lumaris
