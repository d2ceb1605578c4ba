/*
 * Splits one colon-separated system value into counts and writes each into the text at the same
 * position, so the value must run from the lowest rareness to the highest. The fallback
 * "866:217:53:3" fills four texts.
 */
#include "game/popups/seasonpass/PopupSeasonPassInfo.h"

#include "base/Log.h"
#include "base/Text.h"
#include "engine/assets/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/data/records/StaticSystem.h"
#include "game/data/statics/StaticsExtensions.h"
#include "game/framework/locale/LocaleUtil.h"

namespace Lumaris {

void PopupSeasonPassInfo::BindFields(Fields& fields) {
  PopupBase::BindFields(fields);
  BIND(txtRewardCounts, btnClose);
}

void PopupSeasonPassInfo::SetUp() {
  SetCloseButton(btnClose);
  const std::vector<std::string> counts = Split(
      StaticsExtensions::GetSystem(StaticSystem::KeySeasonPassTotalReward, "866:217:53:3"), ':');
  // Checked before any text is written, so a mismatch leaves them all as they were.
  if (counts.size() != txtRewardCounts.size()) {
    Log::Warning("StaticSystem.KeySeasonPassTotalReward value count should be 4");
    return;
  }
  for (size_t i = 0; i < counts.size(); ++i) {
    txtRewardCounts[i]->SetText(Format(LocaleUtil::ToLocale("ITEM_COUNT"), counts[i]));
  }
}

}  // namespace Lumaris
