// The signed-in user's key-value store on this device: one enciphered file for each key.
//
//   DataSaver::Save(DataSaverKey::TutorialLevel, 3);
//   int level = DataSaver::Load(DataSaverKey::TutorialLevel, 0);
//
// An empty key throws std::invalid_argument. A file that is damaged is logged and counts as absent.
#pragma once

#include <filesystem>
#include <functional>

#include "game/data/store/DataSaverFormats.h"
#include "game/data/store/DataSaverKey.h"

namespace Velmora {

/// Overrides the store's settings for one call; whatever is left unset follows them.
struct DataSaverOptions {
  std::optional<bool> Encode;
  std::optional<std::string> Password;
  std::shared_ptr<IDataSaverSerializer> Serializer;
  std::shared_ptr<IDataSaverEncoder> Encoder;
  std::optional<ETextEncoding> Encoding;
};

class DataSaver {
 public:
  /// Hears the value, the key and the options that were in effect.
  using SaveHandler = std::function<void(const Json&, std::string_view, const DataSaverOptions&)>;
  using LoadHandler = SaveHandler;

  /// Unset, this becomes the binary serializer.
  static inline std::shared_ptr<IDataSaverSerializer> Serializer =
      std::make_shared<DataSaverJsonSerializer>();
  /// Unset, this becomes the simple encoder.
  static inline std::shared_ptr<IDataSaverEncoder> Encoder;
  static inline ETextEncoding DefaultEncoding = ETextEncoding::Utf8WithMark;
  static inline bool Encode = true;
  /// Unset, the pass phrase is that of the build configuration.
  static inline std::optional<std::string> EncodePassword;
  static inline SaveHandler SaveCallback;
  static inline LoadHandler LoadCallback;
  static inline std::vector<SaveHandler> OnSaved;
  static inline std::vector<LoadHandler> OnLoaded;

  static void Initialize(std::string_view userId);
  static const std::string& Identifier() { return _identifier; }
  /// False while no profile is open; the preferences then take the place of files.
  static bool IOSupported();
  static std::filesystem::path EntryPath(std::string_view key);

  /// False, with an error, when the file cannot be written; the old value then stays.
  static bool Save(std::string_view key, const Json& value, const DataSaverOptions& options = {});
  /// An entry that deciphers but holds no integer gives 0, not the default.
  static int Load(std::string_view key, int defaultValue, const DataSaverOptions& options = {});
  static std::string Load(std::string_view key, std::string_view defaultValue,
                          const DataSaverOptions& options = {});
  /// `Load` for an entry a new player has none of yet: its absence gives the default quietly.
  static int LoadIfStored(std::string_view key, int defaultValue);
  static std::string LoadIfStored(std::string_view key, std::string_view defaultValue);

  static bool Exists(std::string_view key);
  static void Delete(std::string_view key);
  /// Empties the store's folder, for every user of this device.
  static void DeleteAll();
  /// Deletes every entry of `userId`'s, and leaves the other users' of this device.
  static void DeleteAllOf(std::string_view userId);
  static void Clear() { DeleteAll(); }
  // What an entry that is a folder holds.
  static std::vector<std::filesystem::path> GetFiles(std::string_view key);
  static std::vector<std::filesystem::path> GetDirectories(std::string_view key);

 private:
  static inline std::string _identifier;
};

}  // namespace Velmora
