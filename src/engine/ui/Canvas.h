// Draws the widgets below it in hierarchy order.
//
// A root canvas covers the view of its camera, or the screen when it has none. A nested one is
// drawn as part of the canvas above until it is given a sorting order, a layer or another camera.
#pragma once

#include <vector>

#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"

namespace Velmora {

/// Lets the widgets of the canvas on its node take the pointer.
class GraphicRaycaster : public Component {};

class Canvas : public Renderer {
 public:
  /// The nearest one on or above a node.
  static Ref<Canvas> Of(const Node& node) { return node.GetComponentInParent<Canvas>(); }

  /// Its own, else that of the canvas above.
  Ref<Camera> GetCamera() const;
  void SetCamera(Ref<Camera> camera);
  bool OverrideSorting() const { return !IsEmbedded(); }
  void SetOverrideSorting(bool overrides);

  Ref<RectTransform> GetRect() const { return OwnNode().GetOrAddComponent<RectTransform>(); }
  Vec2 Size() const { return GetRect()->Size(); }
  /// To screen pixels from the bottom left.
  Affine WorldToScreen() const;

  void BindFields(Fields& fields) override;
  void Draw(DrawList& list, float alpha) override;

  // For the engine.
  /// Follows the screen, the scaler and the camera. Changes nothing if they have not changed.
  void FitToScreen();
  static void FitAll();
  /// Those that are on screen and drawn on their own, from back to front.
  static std::vector<Ref<Canvas>> InDrawOrder();
  bool TakesPointer() const;

 protected:
  bool IsContainer() const override { return true; }
  void OnAttach() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnParentChanged() override;

 private:
  Ref<Canvas> Outer() const;
  void CoverScreen();
  void FollowOuter(const Canvas& outer);

  Ref<Camera> _ownCamera;
  std::string _inheritedLayer = SortingLayer();
  bool _coversScreen = false;
};

}  // namespace Velmora
