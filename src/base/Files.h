// Whole files, read at once and replaced at once.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace Velmora::Files {

enum class EAccess { Default, OwnerOnly };

/// Nothing when the path is no regular file or cannot be read.
std::optional<std::string> Read(const std::filesystem::path& path);

/// Writes beside `path` and renames, so that a failed or interrupted write keeps the old content.
/// Creates missing folders. Answers the error, which tests false on success.
[[nodiscard]] std::error_code Write(const std::filesystem::path& path, std::string_view content,
                                    EAccess access = EAccess::Default);

/// The folder of the running program, beside which its assets and content lie.
std::filesystem::path ExecutableFolder();

}  // namespace Velmora::Files
