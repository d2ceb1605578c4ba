/*
 * Turns asset keys into files below the root, trying the packed folder before the plain one.
 * Locate and List both strip the key with Relative and then refuse whatever StaysInside rejects,
 * so a bad key looks the same as a missing file.
 */
#include "engine/assets/Assets.h"

#include <algorithm>
#include <filesystem>

#include "base/Files.h"

namespace Velmora::Assets {
namespace {

namespace fs = std::filesystem;

constexpr const char* Folders[] = {"packed", "assets"};

std::string& RootFolder() {
  static std::string folder = Files::ExecutableFolder().string();
  return folder;
}

// Keys are also composed from sheets and from what the peer sends.
bool StaysInside(const fs::path& path) {
  // A ".." is refused anywhere, even in "a/../b", which would end up inside again.
  return path.is_relative() && std::ranges::find(path, "..") == path.end();
}

}  // namespace

const std::string& Root() { return RootFolder(); }
void SetRoot(std::string folder) { RootFolder() = std::move(folder); }

std::string_view Relative(std::string_view key) {
  if (key.starts_with(KeyPrefix)) key.remove_prefix(KeyPrefix.size());
  if (key.starts_with('/')) key.remove_prefix(1);
  return key;
}

std::optional<std::string> Locate(std::string_view key) {
  const fs::path given(Relative(key));
  if (!StaysInside(given)) return std::nullopt;
  fs::path source = given;
  if (given.extension() == ".png") source.replace_extension(".svg");
  if (given.extension() == ".asset") source.replace_extension(".xml");
  if (!given.has_extension()) source += ".xml";

  // The folder outranks the name: "icon.png" tries the .svg and then the .png in the first folder
  // before the second is looked at.
  for (const char* folder : Folders) {
    for (const fs::path& name : {source, given}) {
      const fs::path file = fs::path(Root()) / folder / name;
      // With an error code, a path that can't be examined counts as no file instead of throwing.
      if (std::error_code error; fs::is_regular_file(file, error)) return file.string();
    }
  }
  return std::nullopt;
}

std::optional<std::string> Read(std::string_view key) {
  const std::optional<std::string> file = Locate(key);
  return file ? Files::Read(*file) : std::nullopt;
}

std::vector<std::string> List(std::string_view label) {
  std::vector<std::string> keys;
  const fs::path relative(Relative(label));
  if (!StaysInside(relative)) return keys;
  for (const char* folder : Folders) {
    const fs::path base = fs::path(Root()) / folder;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(base / relative, error)) {
      if (entry.is_regular_file()) keys.push_back(entry.path().lexically_relative(base).string());
    }
  }
  std::ranges::sort(keys);
  // A file in both folders gives the same key twice. `unique` drops only neighbours, so the sort
  // has to come first.
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  return keys;
}

}  // namespace Velmora::Assets
