// One frame's quads in the order they are painted, merged into as few batches as that allows.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/Geometry.h"

namespace Velmora {

struct Texture;

enum class EBlend { Alpha, Additive };

/// Red in the lowest byte.
uint32_t PackColor(Color color);

struct Vertex {
  /// Screen pixels from the top left.
  Vec2 position;
  uint32_t color;
  Vec2 uv;
};

struct DrawBatch {
  Texture* texture;
  EBlend blend;
  /// Screen pixels from the top left.
  Rect clip;
  int firstQuad, quadCount;
};

class DrawList {
 public:
  /// Empties the list for a frame on a screen of that many pixels.
  void Begin(Vec2 screenSize);
  Vec2 ScreenSize() const { return _screenSize; }

  /// What follows is seen through `worldToScreen` and clipped to `viewport`; both count screen
  /// pixels from the bottom left.
  void SetView(const Affine& worldToScreen, const Rect& viewport);
  /// From the world to vertex positions.
  const Affine& View() const { return _view; }

  /// Until the matching `PopClip`, only what is also inside `worldRect` shows.
  void PushClip(const Rect& worldRect);
  void PopClip();
  /// False when nothing of `worldRect` can show, so that drawing it may be skipped.
  bool IsVisible(const Rect& worldRect) const;
  /// The same for a box of vertex positions.
  bool Overlaps(Vec2 min, Vec2 max) const {
    return max.x > _clip.x && max.y > _clip.y && min.x < _clip.x + _clip.width &&
           min.y < _clip.y + _clip.height;
  }

  /// Room for one quad: four vertices in order around it, valid until the next call.
  Vertex* AddQuad(Texture* texture, EBlend blend) {
    if (!_open || _open->texture != texture || _open->blend != blend) OpenBatch(texture, blend);
    if (_vertexCount + 4 > _vertices.size()) Grow();
    ++_open->quadCount;
    _vertexCount += 4;
    return &_vertices[_vertexCount - 4];
  }
  /// Cuts `worldRect` out of the last batch's quads, from the list's `firstQuad` on.
  void CutOut(int firstQuad, const Rect& worldRect);

  /// The last quad is a camera's clear: the game's own backdrop, not something laid over it.
  void MarkClear() { _clears.push_back(QuadCount() - 1); }
  /// Those quads, in order.
  std::span<const int> Clears() const { return _clears; }

  int QuadCount() const { return static_cast<int>(_vertexCount / 4); }
  std::span<const Vertex> Vertices() const { return {_vertices.data(), _vertexCount}; }
  std::span<const DrawBatch> Batches() const { return _batches; }

 private:
  void OpenBatch(Texture* texture, EBlend blend);
  void Grow();

  std::vector<Vertex> _vertices;
  size_t _vertexCount = 0;
  std::vector<DrawBatch> _batches;
  DrawBatch* _open = nullptr;
  std::vector<int> _clears;
  std::vector<Rect> _outerClips;
  Rect _clip;
  Affine _view;
  Vec2 _screenSize{};
};

}  // namespace Velmora
