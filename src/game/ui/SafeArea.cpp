/*
 * Turns the host's safe area from pixels into fractions of the screen and sets them as the panel's
 * anchors. The component compares area and screen size at each update and applies only a change.
 * The static methods share the conversion but need no component: they give the offset that centres
 * a node in the safe area.
 */
#include "game/ui/SafeArea.h"

#include "base/Log.h"
#include "engine/assets/Fields.h"
#include "engine/host/Host.h"
#include "game/ui/CanvasUtil.h"

namespace Lumaris {
namespace {

Rect WithoutInsets(Rect area, bool ignoreX, bool ignoreY) {
  const Vec2 screen = Host::Current().ScreenSize();
  // An ignored axis spans the whole screen, so its fractions become 0 and 1.
  if (ignoreX) area = {0, area.y, screen.x, area.height};
  if (ignoreY) area = {area.x, 0, area.width, screen.y};
  return area;
}

/// Empty for a screen without a size, and for an area that gives a negative fraction or no number.
std::optional<Anchors> ToAnchors(const Rect& area) {
  const Vec2 screen = Host::Current().ScreenSize();
  if (screen.x <= 0 || screen.y <= 0) return std::nullopt;
  const Vec2 min = area.Min() / screen;
  const Vec2 max = area.Max() / screen;
  // Written as >= tests because NaN fails them, so it ends in the empty result too.
  if (min.x >= 0 && min.y >= 0 && max.x >= 0 && max.y >= 0) return Anchors{min, max};
  return std::nullopt;
}

}  // namespace

void SafeArea::BindFields(Fields& fields) {
  fields.Optional("conformX", ConformX);
  fields.Optional("conformY", ConformY);
  fields.Optional("logging", Logging);
}

void SafeArea::OnAwake() {
  _panel = RectOf(GetNode());
  if (_panel) return Refresh();
  Log::Error("Cannot apply safe area - no RectTransform found on {}", OwnNode().Name());
  DestroyNode();
}

void SafeArea::OnUpdate() { Refresh(); }

void SafeArea::Refresh() {
  const Host& host = Host::Current();
  if (host.SafeArea() == _lastSafeArea && host.ScreenSize() == _lastScreenSize) return;
  // ApplySafeArea stores the area but not the screen size; if it were not kept here, a changed
  // size would be applied again at every update.
  _lastScreenSize = host.ScreenSize();
  ApplySafeArea(host.SafeArea());
}

void SafeArea::ApplySafeArea(Rect area) {
  // Stored as the host reports it, before any axis is widened, since Refresh compares it with the
  // host's own value.
  _lastSafeArea = area;
  area = WithoutInsets(area, !ConformX, !ConformY);
  const std::optional<Anchors> anchors = ToAnchors(area);
  // Without usable anchors the panel keeps those it has.
  if (anchors && _panel) _panel->SetAnchors(anchors->min, anchors->max);
  if (!Logging) return;
  const Vec2 screen = Host::Current().ScreenSize();
  Log::Info("New safe area applied to {0}: x={1}, y={2}, w={3}, h={4} on full extents w={5}, h={6}",
            OwnNode().Name(), area.x, area.y, area.width, area.height, screen.x, screen.y);
}

std::pair<Vec2, Vec2> SafeArea::GetAnchorMinMax(bool ignoreX, bool ignoreY) {
  const Rect area = WithoutInsets(Host::Current().SafeArea(), ignoreX, ignoreY);
  // An unusable area counts as the whole screen, which makes the offset zero.
  const Anchors anchors = ToAnchors(area).value_or(Anchors{{0, 0}, {1, 1}});
  return {anchors.min, anchors.max};
}

Vec2 SafeArea::GetPositionBySafeArea(bool isPortrait, bool reverse) {
  // The ignored axis has no insets, so its offset comes out as zero.
  const auto [min, max] = GetAnchorMinMax(isPortrait, !isPortrait);
  // On a 1080 x 2400 screen whose area runs from y 0 to 2280, min is 0 and max is 0.95, so y is (0
  // - 0.05) * 1600 / 2 = -40, away from the inset.
  const Vec2 offset = (min - (1.f - max)) * CanvasUtil::ReferenceExtent() / 2.f;
  return reverse ? -offset : offset;
}

void SafeArea::SetPositionBySafeArea(Ref<Node> node, bool isPortrait, bool reverse) {
  // Adds to the present position, so a second call moves the node again.
  node->SetXY(Vec2(node->Position()) + GetPositionBySafeArea(isPortrait, reverse));
}

}  // namespace Lumaris
