#include "game/app/DroppedMatch.h"

#include "base/Numbers.h"
#include "base/Text.h"
#include "engine/tasks/Wait.h"
#include "game/app/GameManager.h"
#include "game/app/MatchClaim.h"
#include "game/events/UserDataManager.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/popups/PopupManager.h"
#include "game/popups/account/PopupServiceShutDown.h"
#include "game/popups/common/PopupAlert.h"
#include "game/presentation/hud/HudUtil.h"
#include "game/server/ResponseData.h"
#include "game/server/ServerModel.h"
#include "game/server/records/Diff.h"

namespace Lumaris {
namespace {

std::string VersusLine(const DroppedMatch& settled) {
  const char* key = settled.Result == "win"    ? "COMMON_TEXT_WIN"
                    : settled.Result == "lose" ? "COMMON_TEXT_DEFEAT"
                    : settled.Result == "draw" ? "COMMON_TEXT_DRAW"
                                               : nullptr;
  if (!key) return "";
  std::string line = LocaleUtil::ToLocale(key);
  if (settled.Trophies != 0) {
    line += Format("  {0}{1}", settled.Trophies > 0 ? "+" : "", settled.Trophies);
  }
  return line;
}

/// The wave that the partners held out to, and the keys that it earned.
std::string CoOpLine(const DroppedMatch& settled) {
  std::string line = HudUtil::WaveText(settled.Wave);
  if (settled.CoopKeys > 0) {
    line += "  " + Format(LocaleUtil::ToLocale("REWARD_COOP_KEY_COUNT"), settled.CoopKeys);
  }
  return line;
}

void Show(const DroppedMatch& settled) {
  std::string text = LocaleUtil::ToLocale("MATCH_END_AFTER_REJOIN");
  const std::string result = settled.Wave > 0 ? CoOpLine(settled) : VersusLine(settled);
  if (!result.empty()) text += "\n" + result;
  // The result waits its turn behind an alert that is up: the other's give-up, heard as this
  // player came back to a match that it no longer held, stood over the way home, and the result
  // asked for under it was refused, so that the player never read what the match paid.
  const Ref<PopupManager> popups = PopupManager::Instance();
  popups->Insist<PopupAlert>([popups, text] {
    return popups->ShowAlertOneButton(LocaleUtil::ToLocale("POPUP_ALERT_TITLE"), text);
  });
}

}  // namespace

DroppedMatch DroppedMatch::From(const ResponseData& claim, std::string_view matchId) {
  DroppedMatch settled{.MatchId = std::string(matchId)};
  if (!claim.Success) return settled;
  settled.IsClaimed = true;
  // The request pipeline routes every answer into the session's model before its caller resumes:
  // the claim's record, where it holds one, is read where the lobby's watch puts a later one.
  settled.ReadRecords();
  if (settled.Wave > 0) {
    settled.CoopKeys = Models::Diff::GetCoopKeyDiff(Models::Diff::Of(claim.ResponseModels));
  }
  return settled;
}

void DroppedMatch::ReadRecords() {
  for (const Models::MatchHistory& record : ServerModel::Instance()->UserInit.Match.Histories) {
    if (record.MatchId != MatchId) continue;
    // What the backend recorded for this match, whatever else an answer's difference holds. A
    // match between friends keeps its own kind ("pvp_friend", "coop_friend"): as in the history's
    // rows, any kind that names "pvp" is versus and the rest co-op.
    if (Contains(record.MatchType, "pvp")) {
      Result = record.MatchResult;
      Trophies = SaturateToInt(record.TrophyGain);
    } else {
      Wave = SaturateToInt(record.MaxWave);
    }
    return;
  }
}

void DroppedMatch::NoteAsTheLastVersus() const {
  const Ref<UserDataManager> session = UserDataManager::Instance();
  if (session->LastGameType != EGameType::Pvp) return;
  session->IsLastPvpResultAwaited = IsClaimed && !IsSettled();
  session->LastPvpGameWin = Trophies > 0;
}

Task<> DroppedMatch::Tell(DroppedMatch settled) {
  const bool waits = settled.IsClaimed && !settled.IsSettled();
  if (waits) {
    // The game asks for the history at home while the match's record is owed (`NoteClaimed`), for
    // as long as the backend may take to settle it: a returner whose other player went first wins
    // only once that player can no longer come back, as the room closes.
    // Told from the way home, it waits to get there first.
    const std::string matchId = settled.MatchId;
    bool hasBeenHome = false;
    co_await WaitFor([&matchId, &hasBeenHome] {
      const bool isHome = GameManager::Instance()->IsLobby();
      hasBeenHome = hasBeenHome || isHome;
      return hasBeenHome && (!isHome || !IsRecordLookedFor(matchId));
    });
    if (!GameManager::Instance()->IsLobby()) co_return;
    settled.ReadRecords();
    // Unless a match that ended since has taken its place.
    if (UserDataManager::Instance()->IsLastPvpResultAwaited) settled.NoteAsTheLastVersus();
    // The start's notice may have opened meanwhile: the alert waits for it, as it waits for an
    // alert that came home first, so that one stands at a time.
    const Ref<PopupManager> popups = PopupManager::Instance();
    const auto noticeClosed = [popups] {
      return !popups->HasSameTypePopup<PopupServiceShutDown>();
    };
    if (!noticeClosed()) co_await WaitFor(noticeClosed);
    if (!GameManager::Instance()->IsLobby()) co_return;
  }
  Show(settled);
}

}  // namespace Lumaris
