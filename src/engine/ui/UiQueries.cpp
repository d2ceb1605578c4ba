// What is where on the screen.
#include <numeric>

#include "engine/host/Host.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasWalk.h"
#include "engine/ui/Handlers.h"
#include "engine/ui/Text.h"
#include "engine/ui/Ui.h"

namespace Velmora::Ui {
namespace {

Rect Intersect(const Rect& a, const Rect& b) {
  return Rect::FromCorners(glm::max(a.Min(), b.Min()), glm::min(a.Max(), b.Max()));
}

// Rectangles that merely share an edge intersect in one of zero width or height, which counts as
// empty.
bool IsEmpty(const Rect& rect) { return rect.width <= 0 || rect.height <= 0; }

/// The topmost node that stops the pointer at each of several points, in one walk of a canvas.
struct HitFinder {
  std::vector<Vec2> worldPoints;
  std::vector<Node*> hits;
  /// Which points each clip around the node being visited leaves, innermost last.
  std::vector<std::vector<bool>> inside;

  // The sizes are read from `worldPoints`, because `points` has been moved from by then. The first
  // entry of `inside` admits every point, so `back()` is valid before any clip.
  HitFinder(std::vector<Vec2> points)
      : worldPoints(std::move(points)),
        hits(worldPoints.size()),
        inside{std::vector<bool>(worldPoints.size(), true)} {}

  bool Visit(Node& node, const RectTransform* rect, const CanvasWalk::Inherited& inherited) {
    if (!inherited.takesPointer) return false;
    // A node scaled to zero has no inverse transform and covers no area, so it cannot be hit.
    if (!rect || node.WorldTransform().Determinant() == 0) return true;
    const Affine toLocal = node.WorldTransform().Inverse();
    // Worked out at the first point that lies in the rectangle and reused for the others, which
    // spares most nodes the search for handlers.
    std::optional<bool> stops;
    for (size_t i = 0; i < worldPoints.size(); ++i) {
      if (!inside.back()[i] || !rect->HitRect().Contains(toLocal.Apply(worldPoints[i]))) continue;
      if (!stops) {
        // A switched-off graphic no longer blocks, but a press or drag handler on the node still
        // stops the pointer.
        const bool isHidden = rect->roles.graphic && !rect->roles.graphic->Enabled();
        stops = (rect->BlocksPointer() && !isHidden) || HasHandler<IPressHandler>(node) ||
                HasHandler<IDragHandler>(node);
      }
      // The walk goes from back to front, so a later node overwrites an earlier one and the
      // topmost remains.
      if (*stops) hits[i] = &node;
    }
    return true;
  }

  bool EnterClip(const Rect& worldRect) {
    std::vector<bool> within(worldPoints.size());
    bool any = false;
    for (size_t i = 0; i < worldPoints.size(); ++i) {
      // Building on the clip outside it makes the innermost entry stand for all clips around the
      // node.
      within[i] = inside.back()[i] && worldRect.Contains(worldPoints[i]);
      any = any || within[i];
    }
    // Pushed only when the result is true, so `LeaveClip` must be paired with successful entries
    // alone.
    if (any) inside.push_back(std::move(within));
    return any;
  }
  void LeaveClip() { inside.pop_back(); }
};

struct VisibleLister {
  std::vector<VisibleNode>& found;
  Affine toScreen;
  // In screen pixels, each already cut by the one before. The first is the screen itself, so
  // `back()` has a value outside any clip.
  std::vector<Rect> clips;

  bool Visit(Node& node, const RectTransform* rect, const CanvasWalk::Inherited& inherited) {
    if (inherited.tint.a <= 0) return false;
    if (!rect) return true;
    const Ref<Text> text = rect->roles.graphic.As<Text>();
    const bool showsText = text && text->Enabled() && text->Alpha() > 0;
    // A text without a box of its own is as large as its letters.
    const Rect local = text && IsEmpty(rect->LocalRect()) ? text->InkRect() : rect->LocalRect();
    const Affine toShown = toScreen * node.WorldTransform();
    const Rect shown = Intersect(toShown.Bounds(local), clips.back());
    // Children may reach beyond their parent's rectangle, so the walk goes on below a node that is
    // itself out of sight.
    if (IsEmpty(shown)) return true;
    const Rect ink = showsText ? Intersect(toShown.Bounds(text->InkRect()), clips.back()) : Rect{};

    const auto* control = node.FindComponent<Control>();
    const bool isTappable = inherited.takesPointer && HasHandler<IPressHandler>(node) &&
                            (!control || control->Interactable());
    found.push_back({&node, shown, showsText ? text->GetText() : "", ink, isTappable});
    return true;
  }

  // Succeeds even if nothing is left, so every entry is pushed and popped; nodes inside an empty
  // clip drop out in `Visit`.
  bool EnterClip(const Rect& worldRect) {
    clips.push_back(Intersect(toScreen.Bounds(worldRect), clips.back()));
    return true;
  }

  void LeaveClip() { clips.pop_back(); }
};

// Without a canvas, world units are taken as pixels.
Affine LocalToScreen(const Node& node) {
  const Ref<Canvas> canvas = Canvas::Of(node);
  return (canvas ? canvas->WorldToScreen() : Affine{}) * node.WorldTransform();
}

}  // namespace

Ref<Node> HitTest(Vec2 point) { return HitTest(std::vector{point}).front(); }

std::vector<Ref<Node>> HitTest(const std::vector<Vec2>& points) {
  std::vector<Ref<Node>> found(points.size());
  // Indices of the points that have found no node yet. Each canvas is given those alone, so
  // `hits[k]` belongs to point `open[k]`: once point 1 of three is found, `open` is {0, 2} and
  // `hits[1]` speaks for point 2.
  std::vector<size_t> open(points.size());
  std::iota(open.begin(), open.end(), 0);
  const std::vector<Ref<Canvas>> canvases = Canvas::InDrawOrder();
  // Front canvas first, so that a node there hides whatever lies on the canvases behind, and the
  // search ends early when all points are settled.
  for (auto canvas = canvases.rbegin(); canvas != canvases.rend() && !open.empty(); ++canvas) {
    const Affine toWorld = (*canvas)->WorldToScreen().Inverse();
    std::vector<Vec2> worldPoints;
    for (const size_t i : open) worldPoints.push_back(toWorld.Apply(points[i]));
    HitFinder finder(std::move(worldPoints));
    CanvasWalk::Walk(**canvas, finder);
    std::vector<size_t> stillOpen;
    for (size_t k = 0; k < open.size(); ++k) {
      if (finder.hits[k]) {
        found[open[k]] = finder.hits[k];
      } else {
        stillOpen.push_back(open[k]);
      }
    }
    open = std::move(stillOpen);
  }
  return found;
}

// A label on a button leads to the button, while a node that covers the button leads to its own
// nearest handler, or to none.
Ref<Node> TapTarget(Vec2 point) { return FindHandlerNode<IPressHandler>(HitTest(point)); }

std::optional<Rect> ScreenRect(const Node& node) {
  const RectTransform* rect = RectTransform::Of(node);
  if (!rect || !Canvas::Of(node)) return std::nullopt;
  return LocalToScreen(node).Bounds(rect->LocalRect());
}

Vec2 ScreenToLocal(const Node& node, Vec2 point) {
  return LocalToScreen(node).Inverse().Apply(point);
}

std::vector<VisibleNode> VisibleNodes() {
  const Rect screen = Rect::FromCorners({0, 0}, Host::Current().ScreenSize());
  std::vector<VisibleNode> found;
  for (const Ref<Canvas>& canvas : Canvas::InDrawOrder()) {
    // Each lister appends to the same `found`, so the canvases' draw order carries over to the
    // whole list.
    VisibleLister lister{found, canvas->WorldToScreen(), {screen}};
    CanvasWalk::Walk(*canvas, lister);
  }
  return found;
}

}  // namespace Velmora::Ui
