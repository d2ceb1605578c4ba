/*
 * Keeps values in a map and copies the whole map to and from one enciphered file. Save writes an
 * array of pairs, each a key and a tagged value, and Load rebuilds the map from it through
 * SetData.
 */
#include "game/data/store/LocalData.h"

#include "base/Crypto.h"
#include "game/data/store/PathUtil.h"

namespace Velmora {

// The slot includes the type, so an int and a string can share a key, and overwrite matters only
// between values of one type.
void LocalData::SetData(const std::string& key, StoredValue value, bool overwrite) {
  const Slot slot{key, value.index()};
  if (overwrite || !_data->contains(slot)) (*_data)[slot] = std::move(value);
}

void LocalData::RemoveData(const std::string& key) {
  std::erase_if(*_data, [&](const auto& entry) { return entry.first.first == key; });
}

std::string LocalData::GetPath() const {
  return PathUtil::LocalFilePath() / ToHex(Crypto::Md5(AsBytes("LOCAL_DATA_" + _uniqueKey)));
}

bool LocalData::Save() const {
  Json entries = Json::Array();
  for (const auto& [slot, value] : *_data)
    entries.Add(Json::Array({slot.first, FileIOUtil::Tag(value)}));
  return FileIOUtil::Save(entries, GetPath(), true) == FileIOUtil::EResult::Success;
}

bool LocalData::Load() {
  if (!std::filesystem::exists(GetPath())) return false;
  const auto entries = FileIOUtil::Load<Json>(GetPath(), true);
  if (!entries) return false;
  // A new map is made instead of clearing the old one, so bags that shared it through ImportData
  // keep their contents and the sharing ends.
  _data = std::make_shared<Values>();
  for (const Json& entry : entries->Items()) {
    if (const auto value = FileIOUtil::Untag(entry[1])) SetData(entry[0].AsString(), *value, true);
  }
  return true;
}

}  // namespace Velmora
