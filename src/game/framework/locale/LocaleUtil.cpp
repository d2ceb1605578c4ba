/*
 * Fills `Dictionary` in two ways: the built-in file replaces the whole table, while the locale
 * sheet overwrites it key by key. The file therefore has to be loaded before the sheet is laid
 * over it, or it wipes the sheet's texts. Both ways end by relocalizing the labels.
 */
#include "game/framework/locale/LocaleUtil.h"

#include "base/CompactJson.h"
#include "base/Log.h"
#include "base/Text.h"
#include "engine/tasks/Wait.h"
#include "engine/ui/Text.h"
#include "game/data/statics/Statics.h"
#include "game/data/store/PathUtil.h"
#include "game/framework/config/PreferenceKey.h"
#include "platform/Platform.h"
#include "platform/device/Device.h"

namespace Velmora {
namespace {

constexpr const char* FallbackLanguage = "English";

std::string WithLineBreaks(std::string_view text) { return Replace(text, "\\n", "\n"); }

void RefreshLabels() {
  Text::SetLocalizer(&LocaleUtil::ToLocale);
  Text::Relocalize();
}

Json Unpack(std::string_view text) {
  try {
    return CompactJson::FromCompressedForm(text);
  } catch (const CompactJson::Error&) {
    return nullptr;
  }
}

// Each failure returns before the table is touched, so the former texts stay.
void ReadBuiltInFile(const std::string& language) {
  const std::optional<std::string> file = PathUtil::ReadStreamingAsset(LocaleUtil::FilePath());
  if (!file) return Log::Info("[LocaleUtil] - Can't read {}", LocaleUtil::FilePath());
  if (IsNullOrEmpty(*file)) return Log::Error("[LocaleUtil] data from file is null");
  const Json tree = Unpack(*file);
  if (!tree) return Log::Error("[LocaleUtil] jsonNode == null");

  // Must precede `LoadFromJson`, which picks each entry's text by it.
  LocaleUtil::CurrentLanguage = language;
  LocaleUtil::LoadFromJson(tree);
  Log::Info("Locale file load complete - {}", language);
}

Task<> LoadBuiltInFile() {
  const std::string language = LocaleUtil::PlayingLanguage();
  co_await NextFrame();
  // Set ahead of the read, so that its early returns cannot leave a waiting flow stuck. The read
  // itself does not suspend.
  LocaleUtil::Initialized = true;
  ReadBuiltInFile(language);
}

}  // namespace

std::string LocaleUtil::ToLocale(std::string_view key) {
  std::string name(key);
  const auto found = Dictionary.find(name);
  return found == Dictionary.end() ? name : found->second;
}

bool LocaleUtil::HasKey(std::string_view key) { return Dictionary.contains(std::string(key)); }

std::string LocaleUtil::PlayingLanguage() {
  return Platform::Preferences().GetString(PreferenceKey::PlayingLanguage,
                                           Device::SystemLanguage());
}

void LocaleUtil::LoadLocalLocaleFile() {
  Initialized = false;
  Spawn(Owner::Run(), &LoadBuiltInFile);
}

void LocaleUtil::LoadFromJson(const Json& data) {
  const Json entries = data["data"];
  if (!entries.IsArray()) return;

  Dictionary.clear();
  for (const Json& entry : entries.Items()) {
    const Json key = entry["key"];
    // With `CurrentLanguage` at "Korean", an entry that has only an "English" text gives that one.
    const Json value = entry[entry.Has(CurrentLanguage) ? CurrentLanguage : FallbackLanguage];
    // Plain texts, not their JSON form, or a quote in a text would show its backslash.
    const std::string text = WithLineBreaks(value.AsString());
    // The first entry of a key wins, and a repeated one is dropped together with its shared keys.
    // A shared key never replaces a text either, but it does take the name: a later entry with
    // that key counts as a duplicate.
    if (!Dictionary.emplace(key.AsString(), text).second) {
      Log::Info("Duplicate locale key : {0}, value : {1}", key.Dump(), value.Dump());
      continue;
    }
    for (const std::string& shared : entry.GetStringList("sharingKey")) {
      Dictionary.emplace(shared, text);
    }
  }
  RefreshLabels();
}

std::string LocaleUtil::FilePath() {
  return PathUtil::StreamingAssetPath() + "/Locale/BuiltInLocale.json";
}

void LocaleUtil::UpdateLocale() {
  // Asked anew rather than taken from `CurrentLanguage`, which keeps the language of the last file
  // load.
  const std::string language = PlayingLanguage();
  auto& sheet = Statics::Instance()->Locale;
  for (const auto& [key, row] : sheet) {
    const std::string text = row->Item(row->HasKey(language) ? language : FallbackLanguage);
    Dictionary[TrimQuotation(row->Key)] = WithLineBreaks(TrimQuotation(text));
  }
  sheet.SetRows({});
  RefreshLabels();
}

}  // namespace Velmora
