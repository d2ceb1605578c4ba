// The two folders that the client's files live in.
#pragma once

#include <filesystem>
#include <string>

namespace Velmora::PathUtil {

/// The local store's own folder inside the profile. Empty while no profile is open.
std::filesystem::path LocalFilePath();

/// The folder of shipped data files, as a "file://" location.
std::string StreamingAssetPath();

}  // namespace Velmora::PathUtil
