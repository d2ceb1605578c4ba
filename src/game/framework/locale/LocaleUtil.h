// Turns keys into texts in the player's language: first from the built-in file, then from the
// server's locale sheet laid over it. The table outlives an app reset.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace Velmora {

class Json;

class LocaleUtil {
 public:
  static inline std::unordered_map<std::string, std::string> Dictionary;
  /// The language that the built-in file was last loaded in.
  static inline std::string CurrentLanguage;
  /// False while the built-in file is being loaded; true after it, whatever the outcome.
  static inline bool Initialized = false;

  /// The key itself when it has no text.
  static std::string ToLocale(std::string_view key);
  static bool HasKey(std::string_view key);

  /// The language that the player chose, else the system's.
  static std::string PlayingLanguage();

  /// Returns at once; `Initialized` tells when it is done.
  static void LoadLocalLocaleFile();
  static void LoadFromJson(const Json& data);
  static std::string FilePath();

  /// Moves the rows of the locale sheet into the table.
  static void UpdateLocale();
};

}  // namespace Velmora
