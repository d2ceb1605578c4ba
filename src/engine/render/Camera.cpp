/*
 * Keeps the list of switched-on cameras and converts between world points and screen pixels. Both
 * conversions go through `WorldToScreenTransform`, which is rebuilt at each call from the node,
 * the viewport and the host's screen size, so no stored matrix can go stale.
 */
#include "engine/render/Camera.h"

#include "engine/assets/Fields.h"
#include "engine/host/Host.h"
#include "engine/scene/Scene.h"

namespace Velmora {
namespace {

std::vector<Camera*> running;

uint32_t MaskOf(const std::vector<std::string>& layers) {
  uint32_t mask = 0;
  for (const std::string& layer : layers) mask |= 1u << Scene::LayerIndex(layer);
  return mask;
}

}  // namespace

const std::vector<Camera*>& Camera::All() { return running; }

void Camera::OnEnable() { running.push_back(this); }

void Camera::OnDisable() { std::erase(running, this); }

void Camera::BindFields(Fields& fields) {
  fields.Optional("orthographicSize", OrthographicSize);
  fields.Optional("depth", Depth);
  fields.Optional("viewport", Viewport);
  fields.Optional("clearColor", ClearColor);
  if (std::vector<std::string> sees; fields.Optional("sees", sees)) CullingMask = MaskOf(sees);
  // Put as a negation so that NaN fails too.
  if (!(OrthographicSize > 0)) fields.Fail("orthographicSize must be above 0");
}

Rect Camera::PixelRect() const {
  const Vec2 screen = Host::Current().ScreenSize();
  return Rect::FromCorners(Viewport.Min() * screen, Viewport.Max() * screen);
}

Vec2 Camera::ViewSize() const {
  const Rect pixels = PixelRect();
  const float height = 2 * OrthographicSize;
  // For 1920 by 1080 pixels and a size of 540, this is 1920 by 1080 units. Without pixel height
  // the width is 0, not a division by zero.
  return {pixels.height > 0 ? height * pixels.width / pixels.height : 0, height};
}

Affine Camera::WorldToScreenTransform() const {
  const Rect pixels = PixelRect();
  const float scale = OrthographicSize > 0 ? pixels.height / (2 * OrthographicSize) : 0;
  const Affine view = Affine::From(pixels.Center(), -OwnNode().Rotation(), Vec2(scale));
  // Read from the right: the camera's position moves to the origin first, so that the turn and the
  // scale act around it.
  return view * Affine{.origin = -OwnNode().WorldTransform().origin};
}

Vec2 Camera::WorldToScreen(Vec2 point) const { return WorldToScreenTransform().Apply(point); }

Vec2 Camera::ScreenToWorld(Vec2 point) const {
  return WorldToScreenTransform().Inverse().Apply(point);
}

}  // namespace Velmora
