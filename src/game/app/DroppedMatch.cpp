#include "game/app/DroppedMatch.h"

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
  const Json latest = claim.ResponseModels["match"]["histories"][0];
  if (latest.GetText("match_id") != matchId) return settled;
  if (latest.GetText("match_type") == "pvp") {
    settled.Result = latest.GetText("match_result");
  } else if (latest.GetText("match_type") == "coop") {
    settled.Wave = latest.GetInt("max_wave");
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
