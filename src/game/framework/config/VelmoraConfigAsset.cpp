/*
 * Reads a JSON file below the executable's folder and passes the parsed content to a callback.
 */
#include "game/framework/config/VelmoraConfigAsset.h"

#include "base/Files.h"
#include "base/Json.h"
#include "base/Log.h"

namespace Velmora {

void ReadConfigAsset(std::string_view name, const std::function<void(const Json&)>& load) {
  const std::string file = fmt::format("assets/config/{}.json", name);
  const std::optional<std::string> text = Files::Read(Files::ExecutableFolder() / file);
  // A missing file is allowed and stays silent; only malformed JSON is logged.
  if (!text) return;

  std::string error;
  if (const std::optional<Json> json = Json::TryParse(*text, &error)) return load(*json);
  Log::Error("[VelmoraConfigAsset] {} : {}", file, error);
}

}  // namespace Velmora
