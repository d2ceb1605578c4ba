// What a driver's `tree` of the screen shows.
#pragma once

#include <string>

#include "base/Json.h"

namespace Lumaris {

/// The toast that `tree` shows, or "" while none is on screen.
inline std::string ToastIn(const Json& tree) {
  for (const Json& node : tree["nodes"].Items()) {
    if (!node.GetText("path").ends_with("notification/container/txtContents")) continue;
    if (node["rect"][1].AsDouble() + node["rect"][3].AsDouble() <= 0) return "";
    return node.GetText("text");
  }
  return "";
}

}  // namespace Lumaris
