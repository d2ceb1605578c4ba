// A component that draws. The scene is painted by camera, sorting layer, order and z, and then
// in the order in which renderers were made.
#pragma once

#include <string>
#include <string_view>

#include "engine/render/Colored.h"
#include "engine/render/DrawList.h"
#include "engine/scene/Component.h"

namespace Velmora {

class Camera;

class Renderer : public Component {
 public:
  Renderer();

  /// For the engine: fills `list` with what every camera sees.
  static void DrawScene(DrawList& list);
  /// The place of a name in assets/config/SortingLayers.txt, counted from "Default".
  static int SortingLayerIndex(std::string_view name);

  void BindFields(Fields& fields) override;

  const std::string& SortingLayer() const { return _sortingLayer; }
  void SetSortingLayer(std::string_view name);
  int SortingOrder() const { return _sortingOrder; }
  void SetSortingOrder(int order);
  /// Whether this is painted before `other` when one camera sees both.
  bool SortsBefore(const Renderer& other) const;

  /// True below a canvas, unless it was given a sorting layer or order: the scene then leaves it
  /// to the canvas, which draws it among its widgets, with their clip and their alpha.
  bool IsEmbedded() const { return _isBelowContainer && !_hasOwnSorting; }

  /// Adds its quads to a list whose view is set. It must not change the scene.
  virtual void Draw(DrawList& list, float alpha) = 0;

 protected:
  /// True for a canvas: it draws the embedded renderers below it.
  virtual bool IsContainer() const { return false; }
  /// Only `camera` draws it from now on, whatever its layer. Without one it is drawn after all
  /// cameras, in a world of screen pixels.
  void DrawOnlyWith(Ref<Camera> camera);
  /// Back to being embedded, where it is below a container.
  void ClearOwnSorting() { _hasOwnSorting = false; }

  // Overrides must call these.
  void OnEnable() override;
  void OnDisable() override;
  void OnParentChanged() override;

 private:
  friend class RenderQueue;

  void FindContainer();

  int _slot = -1;
  int _sortingLayerIndex = 0;
  int _sortingOrder = 0;
  bool _hasOwnSorting = false;
  bool _isBelowContainer = false;
  bool _isPinned = false;
  uint64_t _sequence;
  Ref<Camera> _camera;
  std::string _sortingLayer = "Default";
};

/// A renderer with a colour that tweens and animators can move.
class TintedRenderer : public Renderer, public Colored {
 public:
  void BindFields(Fields& fields) override;
  std::optional<PropertyValue> GetProperty(EProperty property) const override {
    return GetColorProperty(property);
  }
  void SetProperty(EProperty property, PropertyValue value) override {
    SetColorProperty(property, value);
  }

 protected:
  Color Tint(float alpha) const { return GetColor().WithAlpha(Alpha() * alpha); }
};

}  // namespace Velmora
