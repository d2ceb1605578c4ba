// What is where on the screen.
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

bool IsEmpty(const Rect& rect) { return rect.width <= 0 || rect.height <= 0; }

struct HitFinder {
  Vec2 worldPoint;
  Node* hit = nullptr;

  bool Visit(Node& node, const RectTransform* rect, const CanvasWalk::Inherited& inherited) {
    if (!inherited.takesPointer) return false;
    if (!rect || node.WorldTransform().Determinant() == 0) return true;
    if (!rect->HitRect().Contains(node.WorldTransform().Inverse().Apply(worldPoint))) return true;
    const bool isHidden = rect->roles.graphic && !rect->roles.graphic->Enabled();
    if ((rect->BlocksPointer() && !isHidden) || HasHandler<IPressHandler>(node) ||
        HasHandler<IDragHandler>(node)) {
      hit = &node;
    }
    return true;
  }

  bool EnterClip(const Rect& worldRect) const { return worldRect.Contains(worldPoint); }
  void LeaveClip() const {}
};

struct VisibleLister {
  std::vector<VisibleNode>& found;
  Affine toScreen;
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
    if (IsEmpty(shown)) return true;
    const Rect ink = showsText ? Intersect(toShown.Bounds(text->InkRect()), clips.back()) : Rect{};

    const auto* control = node.FindComponent<Control>();
    const bool isTappable = inherited.takesPointer && HasHandler<IPressHandler>(node) &&
                            (!control || control->Interactable());
    found.push_back({&node, shown, showsText ? text->GetText() : "", ink, isTappable});
    return true;
  }

  bool EnterClip(const Rect& worldRect) {
    clips.push_back(Intersect(toScreen.Bounds(worldRect), clips.back()));
    return true;
  }

  void LeaveClip() { clips.pop_back(); }
};

Affine LocalToScreen(const Node& node) {
  const Ref<Canvas> canvas = Canvas::Of(node);
  return (canvas ? canvas->WorldToScreen() : Affine{}) * node.WorldTransform();
}

}  // namespace

Ref<Node> HitTest(Vec2 point) {
  const std::vector<Ref<Canvas>> canvases = Canvas::InDrawOrder();
  for (auto canvas = canvases.rbegin(); canvas != canvases.rend(); ++canvas) {
    HitFinder finder{(*canvas)->WorldToScreen().Inverse().Apply(point)};
    CanvasWalk::Walk(**canvas, finder);
    if (finder.hit) return finder.hit;
  }
  return nullptr;
}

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
    VisibleLister lister{found, canvas->WorldToScreen(), {screen}};
    CanvasWalk::Walk(*canvas, lister);
  }
  return found;
}

}  // namespace Velmora::Ui
