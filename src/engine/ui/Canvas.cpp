/*
 * Fits canvases to their camera or the screen, puts them in drawing order and draws them.
 * Enabling, a new parent, a new camera and FitAll lead to FitToScreen, which either follows the
 * outer canvas or covers the screen. InDrawOrder fits the whole running list before it filters and
 * sorts, because fitting can change a canvas's sorting and whether it is embedded. Draw then sends
 * a Painter through the canvas walk, which brings it the inherited tint and squeeze.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <limits>

#include "engine/assets/Fields.h"
#include "engine/host/Host.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/CanvasWalk.h"
#include "engine/ui/Graphic.h"

namespace Velmora {
namespace {

std::vector<Ref<Canvas>> running;

// The visitor for the walk. Within a node the graphic is drawn first and embedded renderers over
// it, and the children follow once Visit returns.
struct Painter {
  DrawList& list;

  bool Visit(Node& node, RectTransform* rect, const CanvasWalk::Inherited& inherited) {
    if (inherited.tint.a <= 0) return false;
    Graphic* graphic = rect ? rect->roles.graphic.Get() : nullptr;
    if (graphic && graphic->Enabled() && graphic->Alpha() > 0) {
      const Affine& toWorld = node.WorldTransform();
      graphic->Draw(list, inherited.squeeze ? *inherited.squeeze * toWorld : toWorld,
                    rect->LocalRect(), graphic->GetColor() * inherited.tint);
    }
    for (Component* component : node.ComponentList()) {
      if (component == rect || component == graphic) continue;
      // An embedded canvas is a renderer too, but the walk goes through its children anyway, so
      // drawing it here would paint them twice.
      if (rect && component == rect->roles.canvas.Get()) continue;
      Renderer* renderer = ComponentAs<Renderer>(component);
      if (renderer && renderer->IsActiveAndEnabled() && renderer->IsEmbedded()) {
        renderer->Draw(list, inherited.tint.a);
      }
    }
    return true;
  }

  bool EnterClip(const Rect& worldRect) {
    // No clip is pushed on this path, and the walk calls LeaveClip only after a true result, so
    // pushes and pops stay paired.
    if (!list.IsVisible(worldRect)) return false;
    list.PushClip(worldRect);
    return true;
  }

  void LeaveClip() { list.PopClip(); }
};

/// Overlays come after every camera; cameras of one depth draw in the order of `Camera::All`.
std::pair<int, ptrdiff_t> CameraRank(const Ref<Camera>& camera) {
  if (!camera) return {std::numeric_limits<int>::max(), 0};
  return {camera->Depth, std::ranges::find(Camera::All(), camera.Get()) - Camera::All().begin()};
}

}  // namespace

void Canvas::BindFields(Fields& fields) {
  Renderer::BindFields(fields);
  // Only when named: the template may hold a camera that is meant for something else.
  if (fields.Element().Find("camera")) fields.Required("camera", _ownCamera);
}

void Canvas::OnAttach() {
  GetRect()->roles.canvas = this;
  // Until it is enabled it cannot tell whether it is embedded, but its size is wanted already.
  if (!Outer()) FitToScreen();
}

void Canvas::OnEnable() {
  Renderer::OnEnable();
  running.emplace_back(this);
  FitToScreen();
}

void Canvas::OnDisable() {
  Renderer::OnDisable();
  std::erase(running, this);
}

void Canvas::OnParentChanged() {
  Renderer::OnParentChanged();
  if (IsActiveAndEnabled()) FitToScreen();
}

Ref<Canvas> Canvas::Outer() const {
  const Ref<Node> parent = OwnNode().Parent();
  return parent ? Of(*parent) : nullptr;
}

Ref<Camera> Canvas::GetCamera() const {
  // The search climbs one canvas at a time, so the nearest one with its own camera decides.
  if (_ownCamera) return _ownCamera;
  const Ref<Canvas> outer = Outer();
  return outer ? outer->GetCamera() : nullptr;
}

void Canvas::SetCamera(Ref<Camera> camera) {
  _ownCamera = std::move(camera);
  FitToScreen();
}

void Canvas::SetOverrideSorting(bool overrides) {
  if (overrides) {
    // Writes back the order it already has, since being given one is what makes a nested canvas
    // draw on its own.
    SetSortingOrder(SortingOrder());
  } else {
    ClearOwnSorting();
  }
}

bool Canvas::TakesPointer() const {
  const auto* raycaster = OwnNode().FindComponent<GraphicRaycaster>();
  return raycaster && raycaster->Enabled();
}

Affine Canvas::WorldToScreen() const {
  const Ref<Camera> camera = GetCamera();
  return camera ? camera->WorldToScreenTransform() : Affine{};
}

void Canvas::FitAll() {
  for (const Ref<Canvas>& canvas : running) canvas->FitToScreen();
}

void Canvas::FitToScreen() {
  const Ref<Canvas> outer = Outer();
  DrawOnlyWith(GetCamera());
  if (outer && outer->GetCamera() == GetCamera()) return FollowOuter(*outer);
  // A nested canvas with another camera cannot be drawn as part of the outer one, so it gets its
  // own sorting first.
  if (IsEmbedded()) SetOverrideSorting(true);
  CoverScreen();
}

void Canvas::FollowOuter(const Canvas& outer) {
  // Scale and rectangle are reset only on the change from covering the screen. Later calls leave
  // the layout of a nested canvas alone.
  if (std::exchange(_coversScreen, false)) {
    OwnNode().SetLocalScale(1);
    GetRect()->Fill();
  }
  // The layer is followed only while it still equals the one last taken over. A layer set to
  // something else stays.
  const bool inheritsLayer = OverrideSorting() && SortingLayer() == _inheritedLayer;
  if (!inheritsLayer) return;
  // Embedded canvases are passed over until one that sorts on its own, or the outermost, supplies
  // the layer.
  const Canvas* source = &outer;
  while (source->IsEmbedded() && source->Outer()) source = source->Outer().Get();
  if (_inheritedLayer == source->SortingLayer()) return;
  _inheritedLayer = source->SortingLayer();
  SetSortingLayer(_inheritedLayer);
}

void Canvas::CoverScreen() {
  _coversScreen = true;
  const Ref<Camera> camera = GetCamera();
  const Vec2 pixels = camera ? camera->PixelRect().Size() : Host::Current().ScreenSize();
  if (pixels.x <= 0 || pixels.y <= 0) return;
  const auto* scaler = OwnNode().FindComponent<CanvasScaler>();
  const float pixelsPerUnit = scaler ? scaler->PixelsPerUnit(pixels) : 1;
  const Vec2 size = pixels / pixelsPerUnit;
  GetRect()->SetSize(size);

  Node& node = OwnNode();
  const Vec2 outerScale = node.Parent() ? node.Parent()->WorldScale() : Vec2(1, 1);
  // Without a camera, a 1440 by 2560 screen at 2 pixels per unit gives a size of 720 by 1280 and a
  // scale of 2. With a camera whose view is 10 high, the scale is 10 / 1280 instead.
  const float worldScale = camera ? camera->ViewSize().y / size.y : pixelsPerUnit;
  // The parent's scale is divided out below, which zero would not allow.
  if (outerScale.x == 0 || outerScale.y == 0) return;
  if (node.LocalScale() != worldScale / outerScale) node.SetLocalScale(worldScale / outerScale);
  // A camera below its own canvas would be chased for ever.
  if (camera && camera->GetNode()->IsDescendantOf(node)) return;
  const Vec2 center = camera ? Vec2(camera->GetNode()->Position()) : pixels / 2.f;
  if (Vec2(node.Position()) != center) node.SetXY(center);
}

std::vector<Ref<Canvas>> Canvas::InDrawOrder() {
  FitAll();
  std::vector<Ref<Canvas>> canvases = running;
  std::erase_if(canvases, [](const Ref<Canvas>& canvas) {
    const Ref<Camera> camera = canvas->GetCamera();
    // Embedded canvases are drawn by the one above them, and a camera that is switched off takes
    // its canvases with it.
    return canvas->IsEmbedded() || (camera && !camera->IsActiveAndEnabled());
  });
  std::ranges::sort(canvases, [](const Ref<Canvas>& a, const Ref<Canvas>& b) {
    const auto rankA = CameraRank(a->GetCamera());
    const auto rankB = CameraRank(b->GetCamera());
    return rankA != rankB ? rankA < rankB : a->SortsBefore(*b);
  });
  return canvases;
}

void Canvas::Draw(DrawList& list, float) {
  Painter painter{list};
  CanvasWalk::Walk(*this, painter);
}

}  // namespace Velmora
