/*
 * Keeps JSON values under hashed names, in files while there is a local folder and in the
 * platform's preferences otherwise. Save serializes, enciphers if asked, and writes; loading takes
 * the same steps backwards, so an entry must be loaded with the settings it was saved with.
 * WithSettings completes the options of each save or load from the shared static ones. Initialize
 * has to name the user first, because the identifier is part of each entry's name. The hooks run
 * last, once the value is stored or read.
 */
#include "game/data/store/DataSaver.h"

#include "base/Files.h"
#include "base/Log.h"
#include "base/Text.h"
#include "game/data/store/PathUtil.h"
#include "game/framework/config/VmGameConfig.h"
#include "platform/Platform.h"

namespace Velmora {
namespace {

namespace fs = std::filesystem;

void RequireKey(std::string_view key) {
  if (key.empty()) throw std::invalid_argument("pKey is empty");
}

DataSaverOptions WithSettings(DataSaverOptions options) {
  // These two fill the shared settings themselves, so the choice also holds for later calls.
  if (!DataSaver::Serializer) DataSaver::Serializer = std::make_shared<DataSaverBinarySerializer>();
  if (!DataSaver::Encoder) DataSaver::Encoder = std::make_shared<DataSaverSimpleEncoder>();
  if (!options.Encode) options.Encode = DataSaver::Encode;
  // The call's own password wins, then the store's, then that of the build configuration. An entry
  // can be read again only if the same one is chosen.
  if (!options.Password) options.Password = DataSaver::EncodePassword;
  if (!options.Password) options.Password = VmGameConfig::EncodePassword();
  if (!options.Serializer) options.Serializer = DataSaver::Serializer;
  // A call that names no encoder takes the store's own, rather than failing when it enciphers.
  if (!options.Encoder) options.Encoder = DataSaver::Encoder;
  if (!options.Encoding) options.Encoding = DataSaver::DefaultEncoding;
  return options;
}

std::error_code WriteEntry(const fs::path& path, std::string_view content) {
  if (DataSaver::IOSupported()) return Files::Write(path, content);
  // Preferences hold text, and a serializer's bytes need not be any.
  Platform::Preferences().SetString(path.string(), ToBase64(AsBytes(content)));
  // The preferences report no outcome here, so a write to them counts as done.
  return {};
}

std::optional<std::string> ReadEntry(const fs::path& path) {
  if (DataSaver::IOSupported()) return Files::Read(path);
  // Undoes the Base64 of WriteEntry. Text that is not Base64 gives no value, which the callers
  // treat as damage.
  const auto bytes = FromBase64(Platform::Preferences().GetString(path.string(), ""));
  return bytes ? std::optional(std::string(AsText(*bytes))) : std::nullopt;
}

/// The serializer's bytes, if the entry can be read and deciphered.
std::optional<std::string> OpenEntry(const fs::path& path, const DataSaverOptions& options) {
  const auto content = ReadEntry(path);
  // An entry that is not enciphered is returned as read, with its byte order mark; removing that
  // is left to the serializer.
  if (!content || !*options.Encode) return content;
  // The mark that Save puts before the enciphered text must go first, as it is no part of the
  // encoder's Base64. What comes out is the inner Base64 text, so one more decoding leads to the
  // serializer's bytes.
  const auto innerText = options.Encoder->Decode(WithoutByteOrderMark(*content), *options.Password);
  const auto bytes = innerText ? FromBase64(*innerText) : std::nullopt;
  return bytes ? std::optional(std::string(AsText(*bytes))) : std::nullopt;
}

// The handlers are taken as a copy, so one of them may add to or remove from OnSaved or OnLoaded
// while the loop runs.
void Announce(const DataSaver::SaveHandler& hook, std::vector<DataSaver::SaveHandler> handlers,
              const Json& value, std::string_view key, const DataSaverOptions& options) {
  if (hook) hook(value, key, options);
  for (const auto& handler : handlers) handler(value, key, options);
}

/// `absent` serves a missing or damaged file, and `unreadable` one that holds no such value.
Json LoadValue(std::string_view key, const Json& absent, const Json& unreadable,
               const DataSaverOptions& given) {
  if (!DataSaver::Exists(key)) {
    Log::Warning(
        "The specified identifier ({1}) does not exists. please use Exists () to check for "
        "existent before calling Load.\nreturning the default(T) instance.",
        DataSaver::EntryPath(key).string(), key);
    return absent;
  }
  const DataSaverOptions options = WithSettings(given);
  const auto bytes = OpenEntry(DataSaver::EntryPath(key), options);
  if (!bytes) {
    Log::Error("[DataSaver] Load - the file of '{}' is damaged and is ignored", key);
    return absent;
  }
  // Bytes that cannot be deserialized become a null value and so fall under the next check.
  Json value = options.Serializer->Deserialize(*bytes).value_or(Json());
  // Only the two kinds that the Load overloads return are let through. A stored boolean, list or
  // object counts as unreadable.
  if (!value.IsNumber() && !value.IsString()) {
    Log::Error("[DataSaver] Load - the value of '{}' cannot be read", key);
    value = unreadable;
  }
  // The handlers also hear a replaced value, but nothing of an absent or damaged entry, which has
  // returned above.
  Announce(DataSaver::LoadCallback, DataSaver::OnLoaded, value, key, options);
  return value;
}

std::vector<fs::path> ListEntry(std::string_view key, bool folders) {
  std::vector<fs::path> paths;
  std::error_code ignored;
  if (!DataSaver::IOSupported()) return paths;
  // If the folder cannot be opened, the error code makes this the end iterator, and the list stays
  // empty instead of an exception being thrown.
  for (const auto& entry : fs::directory_iterator(DataSaver::EntryPath(key), ignored)) {
    if (entry.is_directory(ignored) == folders) paths.push_back(entry.path());
  }
  return paths;
}

// The hash must give the same number in every run, or earlier entries are no longer found.
std::string IdentifierOf(std::string_view userId) { return std::to_string(TextHash(userId)); }

}  // namespace

// Switches to another user's entries without moving any. Before the first call the identifier is
// empty.
void DataSaver::Initialize(std::string_view userId) { _identifier = IdentifierOf(userId); }

bool DataSaver::IOSupported() { return !PathUtil::LocalFilePath().empty(); }

fs::path DataSaver::EntryPath(std::string_view key) {
  // Identifier 17 and key hash 42 give "17_42" in the local folder. Without a folder that name
  // alone is the preference key, which is what lets DeleteAllOf find it by its prefix.
  return PathUtil::LocalFilePath() / Format("{0}_{1}", _identifier, TextHash(key));
}

bool DataSaver::Save(std::string_view key, const Json& value, const DataSaverOptions& given) {
  RequireKey(key);
  const DataSaverOptions options = WithSettings(given);
  std::string content = options.Serializer->Serialize(value, *options.Encoding);
  if (*options.Encode) {
    // The encoder takes text, and a serializer may give plain bytes, hence the Base64 inside the
    // cipher.
    const std::string innerText = ToBase64(AsBytes(content));
    content = EncodeText(options.Encoder->Encode(innerText, *options.Password), *options.Encoding);
  }
  // A failed write returns before the hooks, so they hear only of values that were stored.
  if (const std::error_code error = WriteEntry(EntryPath(key), content)) {
    Log::Error("[DataSaver] Save - '{}' was not saved: {}", key, error.message());
    Platform::NoteFailedWrite(error);
    return false;
  }
  Announce(SaveCallback, OnSaved, value, key, options);
  return true;
}

int DataSaver::Load(std::string_view key, int defaultValue, const DataSaverOptions& options) {
  // Two fallbacks: the default for an absent or damaged entry, and 0 for one of the wrong kind.
  // The text overload uses its default for both.
  return LoadValue(key, defaultValue, 0, options).AsInt();
}

std::string DataSaver::Load(std::string_view key, std::string_view defaultValue,
                            const DataSaverOptions& options) {
  return LoadValue(key, defaultValue, defaultValue, options).AsString();
}

int DataSaver::LoadIfStored(std::string_view key, int defaultValue) {
  // Asking first avoids the warning that LoadValue logs for an absent entry.
  return Exists(key) ? Load(key, defaultValue) : defaultValue;
}

std::string DataSaver::LoadIfStored(std::string_view key, std::string_view defaultValue) {
  return Exists(key) ? Load(key, defaultValue) : std::string(defaultValue);
}

bool DataSaver::Exists(std::string_view key) {
  RequireKey(key);
  if (!IOSupported()) return Platform::Preferences().HasKey(EntryPath(key).string());
  std::error_code ignored;
  // A file whose state cannot be determined counts as absent.
  return fs::exists(EntryPath(key), ignored);
}

void DataSaver::Delete(std::string_view key) {
  // Has to be asked before the removal, since the log lines below depend on it.
  const bool existed = Exists(key);
  const std::string path = EntryPath(key).string();
  std::error_code error;
  if (!IOSupported()) {
    Platform::Preferences().DeleteKey(path);
  } else if (existed) {
    // Takes a file or an empty folder; a folder with content gives an error, which is logged
    // below.
    fs::remove(path, error);
  }
  if (error)
    return Log::Error("[DataSaver] Delete - '{}' was not deleted: {}", key, error.message());
  if (!VmGameConfig::IsDev()) return;
  if (existed) return Log::Info("[DataSaver] Delete - path : {}, key : {}", path, key);
  Log::Info("[DataSaver] Delete - Not exist file : {}, key : {}", path, key);
}

void DataSaver::DeleteAll() {
  if (!IOSupported()) return Platform::Preferences().DeleteAll();
  // Removing the folder whole follows no link, not even if the folder itself is one.
  std::error_code error;
  fs::remove_all(PathUtil::LocalFilePath(), error);
  // The folder went with its content, so it is made again, but only after a complete removal.
  if (!error) fs::create_directories(PathUtil::LocalFilePath(), error);
  if (error) Log::Error("[DataSaver] DeleteAll - {}", error.message());
}

void DataSaver::DeleteAllOf(std::string_view userId) {
  // The underscore closes the identifier: "17_" does not match "175_42", which belongs to another
  // user.
  const std::string prefix = IdentifierOf(userId) + "_";
  if (!IOSupported()) return Platform::Preferences().DeleteKeysStartingWith(prefix);
  std::error_code error;
  // A folder that is not there yet holds nothing of anyone's.
  if (!fs::exists(PathUtil::LocalFilePath(), error)) return;
  for (const fs::directory_entry& entry :
       fs::directory_iterator(PathUtil::LocalFilePath(), error)) {
    if (!entry.path().filename().string().starts_with(prefix)) continue;
    // A link is removed itself; what it names is left alone.
    fs::remove_all(entry.path(), error);
    // The first failure ends the loop, and entries not yet reached stay.
    if (error) break;
  }
  if (error) Log::Error("[DataSaver] DeleteAllOf - {}", error.message());
}

std::vector<fs::path> DataSaver::GetFiles(std::string_view key) { return ListEntry(key, false); }

std::vector<fs::path> DataSaver::GetDirectories(std::string_view key) {
  return ListEntry(key, true);
}

}  // namespace Velmora
