// Finds the shipped files by asset key.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Velmora::Assets {

/// Keys may start with this, or be given relative to it.
inline constexpr std::string_view KeyPrefix = "Assets/Orbitile/AA/Local/";

/// The folder that holds assets/ and the build's packed/, which is searched first. It is the
/// executable's own unless set.
const std::string& Root();
void SetRoot(std::string folder);

/// `key` without the prefix or a leading slash.
std::string_view Relative(std::string_view key);

/// The file behind a key: a ".png" key is drawn from its ".svg", and a key without an extension
/// is a template. Empty when there is none, or when the key would leave the assets.
std::optional<std::string> Locate(std::string_view key);

std::optional<std::string> Read(std::string_view key);

/// A label is a folder: the relative keys of all files in and below it, sorted.
std::vector<std::string> List(std::string_view label);

}  // namespace Velmora::Assets
