/*
 * Finds nodes on the screen by a name pattern, gives the point at which to tap them and lists what
 * can be read or tapped. Find prefers visible widgets and falls back to nodes of the game world,
 * which carry no rectangle. PointOf and UncoveredPointOf build on it and differ in how they fail:
 * the first throws with a reason for the command's reply, the second gives nothing.
 */
#include "driver/ScreenProbe.h"

#include "base/Text.h"
#include "engine/host/Host.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Handlers.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Ui.h"

namespace Lumaris::ScreenProbe {
namespace {

/// The last name is the node's own; the others are among its ancestors', in order.
bool Fits(const Node& node, const std::vector<std::string>& names) {
  if (node.Name() != names.back()) return false;
  auto wanted = names.rbegin() + 1;
  for (Ref<Node> outer = node.Parent(); outer && wanted != names.rend(); outer = outer->Parent()) {
    // Names in between may be left out: "Shop/Buy" fits a node at Shop/Row/Buy, since Row is
    // passed over and Shop then matches.
    if (outer->Name() == *wanted) ++wanted;
  }
  return wanted == names.rend();
}

void CollectWorldNodes(const std::vector<Node*>& nodes, const std::vector<std::string>& names,
                       std::vector<Found>& found) {
  for (Node* node : nodes) {
    if (!node->ActiveSelf()) continue;
    // A node with a RectTransform is a widget, and one that got this far was not among the visible
    // ones, so it must not pass as found.
    if (Fits(*node, names) && !node->FindComponent<RectTransform>()) found.push_back({node});
    CollectWorldNodes(node->ChildList(), names, found);
  }
}

bool AreRelated(const Ref<Node>& a, const Ref<Node>& b) {
  return a && b && (a == b || a->IsDescendantOf(*b) || b->IsDescendantOf(*a));
}

/// What lies over `node` where `top` stops the pointer and would take a tap meant for it; none
/// when nothing does.
Ref<Node> CoverOf(const Ref<Node>& node, const Ref<Node>& top) {
  // A label inside a button, or a panel around it, is no cover. Neither is a node whose press
  // handler is related to the target, because the press still ends up there.
  if (top && !AreRelated(top, node) && !AreRelated(Ui::FindHandlerNode<IPressHandler>(top), node)) {
    return top;
  }
  return nullptr;
}

/// `[x, y, width, height]` in window pixels from the top left.
Json WindowRect(const Rect& rect) {
  // Screen y grows upwards and window y downwards, so the top left corner takes the largest y.
  const Vec2 corner = Host::Current().ScreenToWindow({rect.x, rect.Max().y});
  return Json::Array({RoundToInt(corner.x), RoundToInt(corner.y), RoundToInt(rect.width),
                      RoundToInt(rect.height)});
}

}  // namespace

std::optional<Found> Find(std::string_view pattern) {
  std::string_view path = pattern;
  std::optional<int> index;
  if (const size_t open = path.rfind('['); open != path.npos && path.ends_with(']')) {
    // "Row[2]" gives index 2 and the path "Row". If the brackets hold no number, they stay part of
    // the name.
    index = ParseInt(path.substr(open + 1, path.size() - open - 2));
    if (index) path = path.substr(0, open);
  }
  const std::vector<std::string> names = Split(path, '/');

  std::vector<Found> found;
  for (const Ui::VisibleNode& visible : Ui::VisibleNodes()) {
    if (Fits(*visible.node, names)) found.push_back({visible.node, visible.rect});
  }
  if (found.empty()) CollectWorldNodes(Scene::Roots(), names, found);

  if (!index && found.size() > 1) {
    throw std::runtime_error(fmt::format("{} visible nodes are named {}; pick one with {}[i]",
                                         found.size(), pattern, pattern));
  }
  const int chosen = index.value_or(0);
  // An index past the end counts as not found rather than as an error, so `until` keeps waiting
  // for "Row[2]" while only two rows are there.
  if (chosen < 0 || chosen >= std::ssize(found)) return std::nullopt;
  return found[chosen];
}

Vec2 PointOf(std::string_view pattern) {
  const std::optional<Found> found = Find(pattern);
  if (!found) throw std::runtime_error(fmt::format("{} is not visible", pattern));
  if (!found->rect) throw std::runtime_error(fmt::format("{} is no widget", pattern));
  const Vec2 point = found->rect->Center();
  if (const Ref<Node> top = CoverOf(found->node, Ui::HitTest(point))) {
    throw std::runtime_error(fmt::format("{} is covered by {}", pattern, top->Path()));
  }
  return point;
}

std::optional<Vec2> UncoveredPointOf(std::string_view pattern) {
  // Find still throws here when several nodes fit the pattern.
  const std::optional<Found> found = Find(pattern);
  if (!found || !found->rect) return std::nullopt;
  const Vec2 point = found->rect->Center();
  if (CoverOf(found->node, Ui::HitTest(point))) return std::nullopt;
  return point;
}

Json DescribeTree() {
  const std::vector<Ui::VisibleNode> visibleNodes = Ui::VisibleNodes();
  // Every tappable node's centre is tested in one walk of the screen.
  std::vector<Vec2> centres;
  for (const Ui::VisibleNode& visible : visibleNodes) {
    if (visible.isTappable) centres.push_back(visible.rect.Center());
  }
  const std::vector<Ref<Node>> tops = Ui::HitTest(centres);
  // `tops` has one entry for each tappable node, in the order of `visibleNodes`. The && below
  // advances `top` for those nodes only: with A tappable, B mere text and C tappable, A takes the
  // first entry and C the second. The loop may skip no tappable node, or later ones would read a
  // wrong entry.
  auto top = tops.begin();

  Json nodes = Json::Array();
  for (const Ui::VisibleNode& visible : visibleNodes) {
    if (visible.text.empty() && !visible.isTappable) continue;
    const Rect& rect = visible.rect;
    Json node = Json::Object({
        {"path", visible.node->Path()},
        {"rect", WindowRect(rect)},
        {"text", visible.text},
        {"tappable", visible.isTappable},
        {"covered", visible.isTappable && CoverOf(visible.node, *top++)},
    });
    if (!visible.text.empty()) node.Set("ink", WindowRect(visible.ink));
    nodes.Add(std::move(node));
  }
  return nodes;
}

}  // namespace Lumaris::ScreenProbe
