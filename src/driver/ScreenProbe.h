// What the driver sees on the screen, and how its commands name it.
#pragma once

#include <optional>
#include <string_view>

#include "base/Json.h"
#include "engine/scene/Node.h"
#include "game/Namespace.h"

namespace Lumaris::ScreenProbe {

struct Found {
  Ref<Node> node;
  /// In screen pixels. A node of the world has none.
  std::optional<Rect> rect;
};

/// The visible node named by "name", "outer/name" or "name[2]". Throws when that fits several.
std::optional<Found> Find(std::string_view pattern);

/// The middle of that widget. Throws unless it is visible and nothing covers it there.
Vec2 PointOf(std::string_view pattern);

/// The middle of that widget while it is visible and nothing covers it there.
std::optional<Vec2> UncoveredPointOf(std::string_view pattern);

/// The visible texts and whatever takes a tap.
Json DescribeTree();

}  // namespace Lumaris::ScreenProbe
