/*
 * Reads insets and anchors from text, both by way of ParseFour, which spreads one or two numbers
 * over four; anchors look through a table of names first.
 */
#include "engine/ui/Insets.h"

#include <vector>

#include "engine/assets/ParseValue.h"

namespace Velmora {
namespace {

struct NamedAnchors {
  std::string_view name;
  float minX, minY, maxX, maxY;
};

// y runs upwards, so top is 1. Equal min and max on an axis make a point, different ones a span.
constexpr NamedAnchors AnchorNames[] = {
    {"center", 0.5f, 0.5f, 0.5f, 0.5f}, {"top", 0.5f, 1, 0.5f, 1},
    {"bottom", 0.5f, 0, 0.5f, 0},       {"left", 0, 0.5f, 0, 0.5f},
    {"right", 1, 0.5f, 1, 0.5f},        {"top-left", 0, 1, 0, 1},
    {"top-right", 1, 1, 1, 1},          {"bottom-left", 0, 0, 0, 0},
    {"bottom-right", 1, 0, 1, 0},       {"fill", 0, 0, 1, 1},
    {"fill-x", 0, 0.5f, 1, 0.5f},       {"fill-y", 0.5f, 0, 0.5f, 1},
    {"fill-top", 0, 1, 1, 1},           {"fill-bottom", 0, 0, 1, 0},
    {"fill-left", 0, 0, 0, 1},          {"fill-right", 1, 0, 1, 1},
};

/// Four numbers, of which one or two may stand for all by repeating.
bool ParseFour(std::string_view text, std::vector<float>& numbers) {
  if (!ParseValue(text, numbers)) return false;
  // One number becomes two here and four in the next step: 8 gives 8 8 8 8, and 22 8 gives 22 8 22
  // 8. Three numbers fail.
  if (numbers.size() == 1) numbers = {numbers[0], numbers[0]};
  if (numbers.size() == 2) numbers = {numbers[0], numbers[1], numbers[0], numbers[1]};
  return numbers.size() == 4;
}

}  // namespace

bool ParseValue(std::string_view text, Insets& value) {
  std::vector<float> numbers;
  if (!ParseFour(text, numbers)) return false;
  value = {numbers[0], numbers[1], numbers[2], numbers[3]};
  return true;
}

bool ParseValue(std::string_view text, Anchors& value) {
  for (const NamedAnchors& named : AnchorNames) {
    if (named.name != text) continue;
    value = {{named.minX, named.minY}, {named.maxX, named.maxY}};
    return true;
  }
  // Two numbers make a point: 0.5 1 puts both corners at (0.5, 1). On failure the value is left as
  // it was.
  std::vector<float> numbers;
  if (!ParseFour(text, numbers)) return false;
  value = {{numbers[0], numbers[1]}, {numbers[2], numbers[3]}};
  return true;
}

}  // namespace Velmora
