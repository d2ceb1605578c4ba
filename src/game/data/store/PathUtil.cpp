/*
 * Builds the store's folder and the location of shipped files, and reads a shipped file by cutting
 * that same root off its location.
 */
#include "game/data/store/PathUtil.h"

#include "base/Text.h"
#include "engine/assets/Assets.h"
#include "platform/Platform.h"

namespace Velmora::PathUtil {

std::filesystem::path LocalFilePath() {
  const std::filesystem::path& profile = Platform::ProfileFolder();
  // Joining "store" to an empty path would give a relative folder in the working directory.
  return profile.empty() ? profile : profile / "store";
}

std::string StreamingAssetPath() {
  const std::string folder = Assets::Root() + "/assets";
  // A root that already carries a scheme is kept as it is.
  return Contains(folder, "://") ? folder : "file://" + folder;
}

std::optional<std::string> ReadStreamingAsset(std::string_view location) {
  const std::string root = StreamingAssetPath();
  if (!location.starts_with(root)) return std::nullopt;
  return Assets::Read(location.substr(root.size()));
}

}  // namespace Velmora::PathUtil
