/*
 * Keeps typed values in a map and mirrors them in one JSON file. The constructor loads the file;
 * setters and deletions touch only the map and raise `_changed`, and `Save` writes the whole map
 * when that flag is up. The destructor does not save, so a change made after the last `Save` is
 * lost.
 */
#include "platform/preferences/PreferenceStore.h"

#include "base/Files.h"
#include "base/Json.h"
#include "base/Log.h"
#include "platform/Platform.h"

namespace Velmora {
namespace {

// The file has one object for each type, in the order of the variant.
constexpr const char* Sections[] = {"int", "float", "string"};

}  // namespace

PreferenceStore::PreferenceStore(std::filesystem::path file) : _file(std::move(file)) { Load(); }

template <typename T>
T PreferenceStore::Get(const std::string& key, T fallback) const {
  const auto found = _values.find(key);
  if (found == _values.end()) return fallback;
  // Null when the variant holds another type, so `GetInt` on a value stored by `SetFloat` gives
  // the fallback and converts nothing.
  const T* value = std::get_if<T>(&found->second);
  return value ? *value : fallback;
}

int PreferenceStore::GetInt(const std::string& key, int fallback) const {
  return Get(key, fallback);
}

float PreferenceStore::GetFloat(const std::string& key, float fallback) const {
  return Get(key, fallback);
}

std::string PreferenceStore::GetString(const std::string& key, std::string fallback) const {
  return Get(key, std::move(fallback));
}

void PreferenceStore::Set(const std::string& key, Value value) {
  // `try_emplace` leaves an existing entry as it was, so the old value can still be compared.
  // Setting int 5 over int 5 changes nothing, but float 5 over int 5 does, since variants of
  // different types are unequal.
  const auto [entry, added] = _values.try_emplace(key, value);
  _changed |= added || entry->second != value;
  entry->second = std::move(value);
}

void PreferenceStore::DeleteKey(const std::string& key) { _changed |= _values.erase(key) > 0; }

void PreferenceStore::DeleteKeysStartingWith(std::string_view prefix) {
  _changed |= std::erase_if(_values, [&](const auto& entry) {
                return std::string_view(entry.first).starts_with(prefix);
              }) > 0;
}

void PreferenceStore::DeleteAll() {
  _changed |= !_values.empty();
  _values.clear();
}

void PreferenceStore::Save() {
  // A failed write waits for the next change, or it would be reported every frame.
  if (!std::exchange(_changed, false) || _file.empty()) return;

  Json root = Json::Object();
  for (const char* section : Sections) root.Set(section, Json::Object());
  for (const auto& [key, value] : _values) {
    // `index()` counts the alternatives of `Value`, so both lists must keep the same order: a
    // float has index 1 and goes to "float".
    Json section = root[Sections[value.index()]];
    std::visit([&](const auto& held) { section.Set(key, held); }, value);
  }
  if (const std::error_code error = Files::Write(_file, root.Dump(), Files::EAccess::OwnerOnly)) {
    Log::Error("[PreferenceStore] Can't write {} : {}", _file.string(), error.message());
    Platform::NoteFailedWrite(error);
  }
}

void PreferenceStore::Load() {
  const std::optional<std::string> text = _file.empty() ? std::nullopt : Files::Read(_file);
  if (!text) return;
  const Json root = Json::Parse(*text);
  if (!root.IsObject()) {
    Log::Warning("[PreferenceStore] {} is damaged and was ignored", _file.string());
    return;
  }
  const Json ints = root[Sections[0]], floats = root[Sections[1]], strings = root[Sections[2]];
  // Written straight to the map, not through `Set`, so loading does not count as a change. A key
  // found in several sections keeps the last one read, the string before the float before the int.
  for (const auto& [key, value] : ints.Members()) _values[key] = value.AsInt();
  for (const auto& [key, value] : floats.Members()) _values[key] = value.AsFloat();
  for (const auto& [key, value] : strings.Members()) _values[key] = value.AsString();
}

}  // namespace Velmora
