/*
 * Turns the update notes of the static data into list rows in the player's language. Each row's
 * height is worked out from its line breaks while the list is filled, because the list asks for
 * cell sizes by index and the cell sizes its background from the same number.
 */
#include "game/popups/profile/SettingTabUpdateNote.h"

#include <algorithm>

#include "base/Json.h"
#include "engine/assets/Fields.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/statics/Statics.h"
#include "game/framework/config/PreferenceKey.h"
#include "game/framework/locale/LocaleUtil.h"
#include "platform/Platform.h"
#include "platform/analytics/Analytics.h"
#include "platform/device/Device.h"

namespace Lumaris {
namespace {

constexpr float BackgroundMargin = 5;
// Taken off the left and right sides alike.
constexpr float BackgroundInset = 10;

}  // namespace

void SettingTabUpdateNote::SetUp() {
  SetCellData({});
  UpdateList();
}

std::string SettingTabUpdateNote::TextIn(const std::string& json, const std::string& language) {
  // Decoded, so that quotes and other escapes read as themselves rather than behind backslashes.
  const Json texts = Json::TryParse(json).value_or(Json());
  // With texts for English and Korean, asking for French gives the English one.
  return texts.GetText(language, texts.GetText("English"));
}

void SettingTabUpdateNote::UpdateList() {
  auto& items = CellData();
  items.clear();
  std::string language = Platform::Preferences().GetString(PreferenceKey::PlayingLanguage, "");
  // Without a stored choice the device's language decides.
  if (language.empty()) language = Device::SystemLanguage();
  for (const auto& [id, note] : Statics::Instance()->UpdateNote) {
    std::string contents = TextIn(note->Note, language);
    // Counted after decoding: in the raw JSON a line break is a backslash and an n, which this
    // would miss.
    const auto lineBreaks = std::count(contents.begin(), contents.end(), '\n');
    // Two line breaks give 173 + 31 * 2 = 235.
    items.push_back({note->Date, TextIn(note->Title, language), std::move(contents),
                     BaseHeight + ContentsHeightByLine * static_cast<int>(lineBreaks)});
  }
}

float SettingTabUpdateNote::GetCellSize(int index) const {
  // An index outside the data gets the default size and never reaches the array.
  if (index < 0 || index >= static_cast<int>(CellData().size())) return defaultCellSize;
  return static_cast<float>(CellData()[index].cellHeight);
}

void SettingTabUpdateNote::OnEnable() {
  RecyclingList::OnEnable();
  ReloadData(false, false);
  Analytics::LogEventToBoth("setting_update");
}

void SettingTabUpdateNoteCell::BindFields(Fields& fields) {
  BIND(imgBg, txtDate, txtTitle, txtContents);
}

void SettingTabUpdateNoteCell::UpdateContent(const SettingTabUpdateNoteItem& item) {
  // Kept because GetCellSize answers from it.
  _item = item;
  txtDate->SetText(LocaleUtil::ToLocale(item.date));
  txtTitle->SetText(LocaleUtil::ToLocale(item.title));
  txtContents->SetText(LocaleUtil::ToLocale(item.contents));
  const Ref<RectTransform> background = imgBg->GetRect();
  // A cell of 235 gets a background of 230; the width is left for the offsets below.
  background->SetSizeDelta(
      {background->SizeDelta().x, static_cast<float>(item.cellHeight) - BackgroundMargin});
  // Only the sides move in: the top and bottom keep the height just set.
  background->SetOffsetMin({BackgroundInset, background->OffsetMin().y});
  background->SetOffsetMax({-BackgroundInset, background->OffsetMax().y});
}

}  // namespace Lumaris
