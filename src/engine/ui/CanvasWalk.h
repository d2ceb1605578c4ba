// The one walk over a canvas, shared by drawing, hit testing and the list of what is visible, so
// that the three always agree.
#pragma once

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"

namespace Velmora::CanvasWalk {

/// What a node takes from itself and its ancestors.
struct Inherited {
  Color tint;
  /// The press of buttons, applied on top of the world transform.
  std::optional<Affine> squeeze;
  bool takesPointer = true;

  void Add(const Node& node, const RectTransform& rect) {
    tint = tint * rect.drawTint;
    if (const CanvasGroup* group = rect.roles.group.Get(); group && group->Enabled()) {
      tint.a *= group->Alpha();
      takesPointer = takesPointer && group->BlocksRaycasts();
    }
    if (rect.drawScale == 1) return;
    const Vec2 center = node.WorldTransform().Apply(rect.LocalRect().Center());
    const Affine own = Affine::From(center * (1 - rect.drawScale), 0, Vec2(rect.drawScale));
    squeeze = squeeze ? *squeeze * own : own;
  }
};

template <typename Visitor>
void WalkNode(Node& node, Inherited inherited, Visitor& visitor, bool isStart) {
  RectTransform* rect = RectTransform::Of(node);
  if (rect) {
    if (const Canvas* canvas = rect->roles.canvas.Get()) {
      if (!isStart && (!canvas->Enabled() || canvas->OverrideSorting())) return;
      inherited.takesPointer = inherited.takesPointer && canvas->TakesPointer();
    }
    inherited.Add(node, *rect);
  }
  if (!visitor.Visit(node, rect, inherited)) return;

  const bool clips = rect && rect->roles.clip && rect->roles.clip->Enabled();
  if (clips && !visitor.EnterClip(rect->WorldRect())) return;
  for (Node* child : node.ChildList()) {
    if (child->ActiveSelf()) WalkNode(*child, inherited, visitor, false);
  }
  if (clips) visitor.LeaveClip();
}

/// Calls `bool Visit(Node&, RectTransform*, const Inherited&)` for the active nodes that `canvas`
/// draws, and `bool EnterClip(Rect)` and `LeaveClip()` around clipped ones. False skips a subtree.
/// A canvas with its own order escapes the clips above it, but not the fades.
template <typename Visitor>
void Walk(const Canvas& canvas, Visitor& visitor) {
  Inherited inherited;
  for (Ref<Node> node = canvas.GetNode()->Parent(); node; node = node->Parent()) {
    const RectTransform* rect = RectTransform::Of(*node);
    if (!rect) continue;
    if (rect->roles.canvas && !rect->roles.canvas->Enabled()) return;
    inherited.Add(*node, *rect);
  }
  WalkNode(*canvas.GetNode(), inherited, visitor, true);
}

}  // namespace Velmora::CanvasWalk
