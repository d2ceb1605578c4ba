#include "game/app/DroppedMatch.h"

#include <algorithm>

#include "base/Text.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/popups/PopupManager.h"
#include "game/presentation/hud/HudUtil.h"
#include "game/server/ResponseData.h"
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

}  // namespace

DroppedMatch DroppedMatch::From(const ResponseData& claim, std::string_view matchId) {
  if (!claim.Success) return {};
  const Json diff = Models::Diff::Of(claim.ResponseModels);
  DroppedMatch settled{.Trophies = Models::Diff::GetTrophyDiff(diff)};
  // The history lists matches by when they began, so a later one may stand above this one.
  const Json histories = claim.ResponseModels["match"]["histories"];
  const auto found = std::ranges::find_if(histories.Items(), [&](const Json& history) {
    return history.GetText("match_id") == matchId;
  });
  if (found == histories.Items().end()) return settled;
  const Json& record = *found;
  if (record.GetText("match_type") == "pvp") {
    settled.Result = record.GetText("match_result");
  } else if (record.GetText("match_type") == "coop") {
    settled.Wave = record.GetInt("max_wave");
    settled.CoopKeys = Models::Diff::GetCoopKeyDiff(diff);
  }
  return settled;
}

void DroppedMatch::Tell() const {
  std::string text = LocaleUtil::ToLocale("MATCH_END_AFTER_REJOIN");
  const std::string result = Wave > 0 ? CoOpLine(*this) : VersusLine(*this);
  if (!result.empty()) text += "\n" + result;
  PopupManager::Instance()->ShowAlertOneButton(LocaleUtil::ToLocale("POPUP_ALERT_TITLE"), text);
}

}  // namespace Lumaris
