/*
 * Drives a player's panel on the start and result screens: the card and towers, the title, and the
 * figures of a versus or a solo event. Much of it runs as tasks that nobody awaits, so the panel
 * can begin to close while one is waiting. `Hide` therefore raises `_isHiding`, which the title
 * and versus tasks check after their waits, and stops spinners and count-ups. `Destroy` comes
 * after it and removes the title and towers made at run time.
 */
#include "game/popups/match/DefenceUserInfo.h"

#include <utility>

#include "base/Numbers.h"
#include "base/Text.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/assets/Template.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Node.h"
#include "engine/tasks/Wait.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/app/MatchClaim.h"
#include "game/data/records/ShopRecords.h"
#include "game/data/statics/Statics.h"
#include "game/framework/assets/SpriteManager.h"
#include "game/framework/sound/SoundManager.h"
#include "game/framework/tasks/TaskExtension.h"
#include "game/framework/util/ProjectExtensionMethod.h"
#include "game/framework/util/SceneExtensions.h"
#include "game/match/Match3Config.h"
#include "game/match/stage/EventSupportTower.h"
#include "game/popups/common/LoadingEffect.h"
#include "game/popups/events/DefenceUserInfoEvents.h"
#include "game/popups/match/DefenceEndTitleWinLose.h"
#include "game/popups/match/DefenceUserTowerInfo.h"
#include "game/presentation/hud/HudUtil.h"
#include "game/realtime/PlayerInfo.h"
#include "game/realtime/RelayServer.h"
#include "game/server/Server.h"
#include "game/server/ServerModel.h"
#include "game/skills/EBlockSkillType.h"
#include "game/ui/ShownNickname.h"

namespace Lumaris {
namespace {

constexpr const char* TowerKey =
    "Assets/Orbitile/AA/Local/Popup/Match3/PopupDefenceStart/PopupDefenceStartUserSkillItem";
constexpr const char* WinTitleKey =
    "Assets/Orbitile/AA/Local/Popup/Match3/PopupDefenceEnd/PopupDefenceEndTitleWin";
constexpr const char* LoseTitleKey =
    "Assets/Orbitile/AA/Local/Popup/Match3/PopupDefenceEnd/PopupDefenceEndTitleLose";
constexpr const char* DrawTitleKey =
    "Assets/Orbitile/AA/Local/Popup/Match3/PopupDefenceEnd/PopupDefenceEndTitleDraw";
constexpr Vec2 WinTitlePosition{0, 194};
constexpr Vec2 LoseTitlePosition{0, 175};
constexpr Color StreakArrowColor = Color::FromHex(0x0075EE);
constexpr Color NoStreakColor = Color::FromHex(0x383838);
constexpr double TotalsDelaySeconds = 1;
constexpr float CountUpSeconds = 0.5f;
constexpr float SpinnerSize = 40;

// Nothing for a streak of 0 or 1, then one step for each further win up to `most`. With a step of
// 5 and a most of 20, a streak of 2 gives 5, 4 gives 15 and 9 gives 20. The product saturates, so
// a huge streak ends at the cap instead of overflowing.
int StreakBonus(int streak, int step, int most) {
  return streak < 2 ? 0 : Clamp(SaturatingMultiply(step, streak - 1), step, most);
}

std::string Gain(int amount) { return Format("+{0}", amount); }

}  // namespace

void DefenceUserInfo::BindFields(Fields& fields) {
  BIND(imgLevel, txtNickname, txtWinningRate, txtTrophy, objSkillContainer, objTitleContainer,
       animUserInfo, objWinningStreakInfo, txtTrophyDefault, txtGoldDefault, imgWinIconStreak,
       imgArrowStreak, imgTrophyStreak, imgGoldStreak, txtStreakCount, txtTrophyStreak,
       txtGoldStreak, txtTrophyTotal, txtGoldTotal);
  // Only the solo events' results use these two, so a template without them can still serve the
  // other screens.
  BIND_OPTIONAL(supportTowerInfo, challengeModeInfo);
}

Task<> DefenceUserInfo::SetUp(bool isLocalUser) {
  // A copy, as leaving the room empties the card.
  const PlayerInfo card = Server::Instance()->Relay->GetPlayerInfoByGroup(isLocalUser ? 0 : 1);
  // Has to be set before the icon is loaded; `ShowPvpResult` later finds the class's row by it
  // too.
  _lastLevel = card.Level;
  ShowLevelIcon();
  txtNickname->SetText(ShownNickname(card.NickName));
  txtTrophy->SetText(ToText(card.Trophy));
  txtWinningRate->SetText(Format("{0}%", card.WinningRate));

  // The skill that the support tower event lends is not one of the player's own, so the loop
  // leaves it out.
  const EBlockSkillType lent = Match3Config::IsSingleSupportTower()
                                   ? EventSupportTower::GetSupportSkillType()
                                   : EBlockSkillType::None;
  for (const auto& [colour, skill] : card.SkillTypes) {
    if (skill == lent) continue;
    const Ref<Node> node = co_await InstantiateAsync(TowerKey, objSkillContainer);
    // A tower that cannot be made ends the list there; those before it stay.
    if (!node) co_return;
    _userTowers.push_back(node->GetComponent<DefenceUserTowerInfo>());
    _userTowers.back()->SetUp(skill);
    _userTowers.back()->Show();
  }
}

Task<> DefenceUserInfo::ShowLevelIcon() {
  // Without an icon the image keeps the one it has.
  if (const Sprite icon = co_await SpriteManager::LoadLevelIcon(_lastLevel)) {
    imgLevel->SetSprite(icon);
  }
}

Task<> DefenceUserInfo::ShowWinLose(bool win, bool isMine) {
  // The streak part stays hidden until `ShowPvpResult` has figures for it.
  objWinningStreakInfo->SetActive(false);
  co_await ShowTitle(win ? "win" : "lose", isMine);
}

Task<> DefenceUserInfo::ShowSettledTitle(std::string result, bool isMine) {
  // `_titleResult` names the title last asked for, even one still loading, so the same result is
  // not loaded twice.
  if (result != _titleResult) co_await ShowTitle(std::move(result), isMine);
}

Task<> DefenceUserInfo::ShowTitle(std::string result, bool isMine) {
  // Noted before the wait, so that a later request overrules this one: if "draw" is asked for
  // while "lose" loads, the "lose" node finds another result here and is destroyed.
  _titleResult = result;
  const bool win = result == "win", isDraw = result == "draw";
  const Ref<Node> node = co_await InstantiateAsync(win      ? WinTitleKey
                                                   : isDraw ? DrawTitleKey
                                                            : LoseTitleKey,
                                                   objTitleContainer);
  if (!node) co_return;
  // Another title was asked for meanwhile, or the panel began to close.
  if (_titleResult != result || _isHiding) co_return node->Destroy();
  // The old title goes only once its successor exists, so a failed load leaves it standing.
  if (_winLoseLoseTitle) _winLoseLoseTitle->DestroyNode();
  _winLoseLoseTitle = node->GetComponent<DefenceEndTitleWinLose>();
  // A draw's title takes the lower place, as a defeat's does.
  RectOf(node)->SetAnchoredPosition(win ? WinTitlePosition : LoseTitlePosition);
  if (isDraw) {
    _winLoseLoseTitle->ShowDraw(isMine);
  } else {
    _winLoseLoseTitle->Show(win, isMine);
  }
}

// Shows the versus figures in steps: blank with spinners while the settlement is awaited, then the
// basic gains and the streak's bonuses, and a second later the totals, counting up from 0. `win`
// is the screen's own result and decides only where there is no settlement.
Task<> DefenceUserInfo::ShowPvpResult(bool win) {
  _showPvpResult = true;
  const auto row = StaticUserClass::GetDataByLevel(_lastLevel);
  if (!row) co_return;
  objWinningStreakInfo->SetActive(true);
  HudUtil::Restart(animUserInfo, "DefenceUserInfoAnim_pvpResult");
  // A claim answered before the backend settled its match: its figures are not known yet, and a
  // figure shown meanwhile would be one that the backend may not pay. The panel waits for them.
  if (IsSettlementAwaited()) {
    ShowFiguresUnknown();
    co_await ShowWaitingSpinners();
    co_await AwaitSettlement();
    HideWaitingSpinners();
    // `Hide` may have run during either wait.
    if (_isHiding) co_return;
  }
  // What the backend paid, by the rates of the class played at: nothing for a draw, nor for a
  // claim that failed, whatever the screen's result.
  const std::optional<VersusSettlement>& settled = VersusSettled();
  // The title tells the result that the backend settled, where it is not the screen's own: a
  // draw, or the other side's win, as the room service saw who left first; and it sounds, where
  // the screen opened with the other's sound.
  if (settled) {
    // Must come before `ShowSettledTitle`, which overwrites `_titleResult`; after it the two would
    // always be equal and no sound would play.
    if (settled->Result != _titleResult) SoundManager::PlaySfx(ResultSound(settled->Result));
    // Not awaited: the figures need not wait for the title to load.
    ShowSettledTitle(settled->Result, true);
  }
  // A win pays its trophies and its gold together, or neither: the backend pays nothing for one
  // over a player who gave up or walked out sooner than any match can end by play, and the
  // settlement tells that by trophies unmoved.
  const bool isPaidWin = settled && settled->Result == "win" && settled->TrophyGain > 0;
  const auto& statistics = ServerModel::Instance()->UserInit.Match.Statistics.Pvp;
  // A streak counts only for a paid win, so a loss, a draw or an unpaid win gets no bonus below.
  const int streak = isPaidWin ? SaturateToInt(statistics.CurrentWinStreak) : 0;
  const int trophyBonus = StreakBonus(streak, row->WinBonus, row->WinMax);
  const int goldBonus = StreakBonus(streak, row->GoldBonus, row->GoldMax);
  const int trophyTotal = settled ? SaturateToInt(settled->TrophyGain) : 0;
  // The settled trophies already include the bonus, so it is taken off for the basic line: a gain
  // of 40 with a bonus of 10 shows +30, +10 and a total of +40. Gold goes the other way, its total
  // being the class's reward plus the bonus.
  const int trophies = isPaidWin ? SaturatingAdd(trophyTotal, -trophyBonus) : trophyTotal;
  const int gold = isPaidWin ? row->GoldReward : 0;

  const bool isLoss = settled ? settled->Result == "lose" : !win;
  // A loss keeps the number's own sign, such as -12; anything else gets a plus, and so a draw
  // reads +0.
  txtTrophyDefault->SetText(isLoss ? ToText(trophies) : Gain(trophies));
  txtGoldDefault->SetText(Gain(gold));
  ShowStreak(streak, trophyBonus, goldBonus);
  txtTrophyTotal->SetText("");
  txtGoldTotal->SetText("");
  co_await WaitSeconds(TotalsDelaySeconds);
  // Closed during the wait: the count-ups would start after `Hide` had stopped them.
  if (_isHiding) co_return;

  // Each count-up leaves its token's id in a member, through which `Hide` can cancel it.
  const auto countUp = [](Ref<Text> text, int total, int& ctsId) {
    ctsId = TaskExtension::GenerateCancellationTokenId();
    ProjectExtensionMethod::SetTextAnimation(text, 0, total, CountUpSeconds, ctsId,
                                             total < 0 ? "" : "+");
  };
  countUp(txtTrophyTotal, trophyTotal, _ctsId0);
  countUp(txtGoldTotal, SaturatingAdd(gold, goldBonus), _ctsId1);
}

// A draw borrows the co-op result's sound, and any result other than "win" or "draw" gets the
// defeat's.
const char* DefenceUserInfo::ResultSound(std::string_view result) {
  if (result == "win") return "sfx_result_victory";
  return result == "draw" ? "sfx_result_coop" : "sfx_result_defeat";
}

void DefenceUserInfo::ShowFiguresUnknown() {
  // Comes before the loop, as it greys the streak and writes +0 for its bonuses, which the loop
  // then blanks.
  ShowStreak(0, 0, 0);
  for (const Ref<Text>& text : {txtTrophyDefault, txtGoldDefault, txtTrophyStreak, txtGoldStreak,
                                txtTrophyTotal, txtGoldTotal}) {
    text->SetText("");
  }
}

Task<> DefenceUserInfo::ShowWaitingSpinners() {
  // One spinner at a time, each at the place of the total that it stands in for.
  for (const Ref<Text>& total : {txtTrophyTotal, txtGoldTotal}) {
    const Ref<LoadingEffect> spinner =
        co_await LoadingEffect::DisplayAt(GetNode(), total->GetNode()->Position(), SpinnerSize);
    // Closed while it was made.
    if (_isHiding) co_return LoadingEffect::Hide(spinner);
    // Kept from here on for `HideWaitingSpinners`; one that could not be made leaves its total
    // merely blank.
    if (spinner) _spinners.push_back(spinner);
  }
}

void DefenceUserInfo::HideWaitingSpinners() {
  // The list is emptied as it is taken, so the call from `Hide` finds nothing if the settlement's
  // arrival has hidden them already.
  for (const Ref<LoadingEffect>& spinner : std::exchange(_spinners, {})) {
    LoadingEffect::Hide(spinner);
  }
}

void DefenceUserInfo::ShowStreak(int streak, int trophyBonus, int goldBonus) {
  // The same threshold as in `StreakBonus`: a single win is no streak, so its parts are grey, its
  // count blank and its bonuses +0.
  const bool hasStreak = streak > 1;
  for (const Ref<Graphic>& part :
       std::vector<Ref<Graphic>>{imgWinIconStreak, imgTrophyStreak, imgGoldStreak, txtStreakCount,
                                 txtTrophyStreak, txtGoldStreak}) {
    part->SetColor(hasStreak ? Color::White() : NoStreakColor);
  }
  imgArrowStreak->SetColor(hasStreak ? StreakArrowColor : NoStreakColor);
  txtStreakCount->SetText(hasStreak ? ToText(streak) : "");
  txtTrophyStreak->SetText(Gain(trophyBonus));
  txtGoldStreak->SetText(Gain(goldBonus));
}

// Needs a template that binds `supportTowerInfo`, which is optional.
void DefenceUserInfo::ShowSoloSupportResult(int wave) {
  supportTowerInfo->SetUp(wave);
  HudUtil::Restart(animUserInfo, "DefenceUserInfoAnim_supportTowerResult");
}

// Needs `challengeModeInfo`, likewise optional; both times are in seconds.
void DefenceUserInfo::ShowChallengeModeResult(int currentRecord, int lastBestRecord) {
  challengeModeInfo->SetUp(currentRecord, lastBestRecord);
  HudUtil::Restart(animUserInfo, "DefenceUserInfoAnim_challengeModeResult");
}

void DefenceUserInfo::Hide() {
  // Raised before anything else, so that a task resuming later adds no title, spinner or count-up
  // to a closing panel.
  _isHiding = true;
  HideWaitingSpinners();
  for (int* id : {&_ctsId0, &_ctsId1}) {
    // An id of 0 means that no count-up was started; resetting it keeps a second `Hide` from
    // cancelling the same one again.
    if (*id > 0) TaskExtension::Cancel(std::exchange(*id, 0));
  }
  if (_winLoseLoseTitle) _winLoseLoseTitle->Hide();
  // The hiding animation has to match what was shown, hence the flag that `ShowPvpResult` sets.
  HudUtil::Restart(animUserInfo,
                   _showPvpResult ? "DefenceUserInfoAnim_hidePvp" : "DefenceUserInfoAnim_hide");
  for (const Ref<DefenceUserTowerInfo>& tower : _userTowers) tower->Hide();
}

// Kept apart from `Hide` so that the title and towers are still there to play their way out.
void DefenceUserInfo::Destroy() {
  if (_winLoseLoseTitle) _winLoseLoseTitle->DestroyNode();
  ExtensionMethod::DestroySceneObjectList(_userTowers);
}

}  // namespace Lumaris
