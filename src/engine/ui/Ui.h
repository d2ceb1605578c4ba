// The user interface as a whole: its steps in the frame, and questions about what is on screen.
// Points and rectangles are screen pixels from the bottom left.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Node.h"

namespace Velmora::Ui {

/// The topmost node that stops the pointer there.
Ref<Node> HitTest(Vec2 point);
/// The same for each of `points`, in one walk of each canvas.
std::vector<Ref<Node>> HitTest(const std::vector<Vec2>& points);
/// The node whose press handler would hear a tap there.
Ref<Node> TapTarget(Vec2 point);

/// Through the camera of the node's canvas. Unclipped; empty without a rectangle or a canvas.
std::optional<Rect> ScreenRect(const Node& node);
/// Where a point of the screen lies in the node's local space.
Vec2 ScreenToLocal(const Node& node, Vec2 point);

struct VisibleNode {
  Ref<Node> node;
  /// The part that its clips and the screen leave.
  Rect rect;
  /// What it shows, if it is a text that is neither empty nor transparent.
  std::string text;
  /// Where a text's letters are, within what its clips and the screen leave; empty for others.
  Rect ink;
  /// It has an enabled press handler, interactable if that is a control. It may yet be covered.
  bool isTappable = false;
};

/// Every active widget that is on the screen, unclipped and not faded out, from back to front.
std::vector<VisibleNode> VisibleNodes();

/// Ends the press under way without a click.
void CancelPress();

// For the engine.
void RegisterComponents();
/// Sends the events of `Input::BeginFrame` to the widgets.
void DispatchInput();
void UpdateLayout();
void Reset();

}  // namespace Velmora::Ui
