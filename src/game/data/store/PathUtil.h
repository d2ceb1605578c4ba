// The two folders that the client's files live in.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace Velmora::PathUtil {

/// The local store's own folder inside the profile. Empty while no profile is open.
std::filesystem::path LocalFilePath();

/// The folder of shipped data files, as a "file://" location.
std::string StreamingAssetPath();

/// The shipped file at a location below StreamingAssetPath(), in its packed form if it has one.
std::optional<std::string> ReadStreamingAsset(std::string_view location);

}  // namespace Velmora::PathUtil
