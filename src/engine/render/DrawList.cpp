/*
 * Collects a frame's quads in one vertex array and groups neighbours with the same texture, blend
 * and clip into batches. `Begin` starts a frame; `SetView` and the clip stack then decide what
 * applies to later quads. Each change of clip closes the open batch, and the next `AddQuad` goes
 * through `OpenBatch` to continue the last one or start another. `CutOut` takes back quads already
 * added and replaces them with the pieces around a hole.
 */
#include "engine/render/DrawList.h"

#include "engine/render/TextureAtlas.h"

namespace Velmora {
namespace {

constexpr size_t FirstVertexCapacity = 1024;

using Polygon = std::vector<Vertex>;

uint32_t ToByte(float channel) {
  // NaN and negative channels give 0; 0.5 gives 127.5 + 0.5 = 128.
  return channel > 0 ? static_cast<uint32_t>(std::min(channel, 1.f) * 255 + 0.5f) : 0;
}

Rect Intersection(const Rect& a, const Rect& b) {
  const Vec2 min = glm::max(a.Min(), b.Min());
  // Rectangles that do not meet give an empty one, never a negative size.
  return Rect::FromCorners(min, glm::max(min, glm::min(a.Max(), b.Max())));
}

/// The part of a convex polygon where `side` times the distance past `limit` is not negative.
Polygon KeepSide(const Polygon& polygon, int axis, float limit, float side) {
  Polygon kept;
  for (size_t i = 0; i < polygon.size(); ++i) {
    const Vertex& from = polygon[i];
    const Vertex& to = polygon[(i + 1) % polygon.size()];
    const float fromDepth = (from.position[axis] - limit) * side;
    const float toDepth = (to.position[axis] - limit) * side;
    if (fromDepth >= 0) kept.push_back(from);
    // Without a change of sign the edge does not cross the limit. Past this line the divisor
    // cannot be 0: depths of 3 and -1 cross at 3 / 4 of the way.
    if (fromDepth * toDepth >= 0) continue;
    const float share = fromDepth / (fromDepth - toDepth);
    kept.push_back(
        {glm::mix(from.position, to.position, share), from.color, glm::mix(from.uv, to.uv, share)});
  }
  return kept;
}

bool Touches(std::span<const Vertex> vertices, const Rect& rect) {
  Vec2 min(INFINITY), max(-INFINITY);
  for (const Vertex& vertex : vertices) {
    min = glm::min(min, vertex.position);
    max = glm::max(max, vertex.position);
  }
  return max.x > rect.x && max.y > rect.y && min.x < rect.Max().x && min.y < rect.Max().y;
}

}  // namespace

uint32_t PackColor(Color color) {
  return ToByte(color.r) | ToByte(color.g) << 8 | ToByte(color.b) << 16 | ToByte(color.a) << 24;
}

void DrawList::Begin(Vec2 screenSize) {
  TextureAtlas::Instance().BeginFrame(screenSize);
  _screenSize = screenSize;
  // Only the count is reset; the array keeps its size for the next frame.
  _vertexCount = 0;
  _batches.clear();
  _clears.clear();
  SetView({}, Rect::FromCorners({}, screenSize));
}

void DrawList::SetView(const Affine& worldToScreen, const Rect& viewport) {
  // Turns y around: on a screen 1080 high, 100 from the bottom becomes 980 from the top.
  const Affine flip{{1, 0}, {0, -1}, {0, _screenSize.y}};
  _view = flip * worldToScreen;
  _clip = Intersection(flip.Bounds(viewport), Rect::FromCorners({}, _screenSize));
  _outerClips.clear();
  // `_open` points into `_batches`, so `Begin` also relies on this after clearing them.
  _open = nullptr;
}

void DrawList::PushClip(const Rect& worldRect) {
  _outerClips.push_back(_clip);
  _clip = Intersection(_clip, _view.Bounds(worldRect));
  _open = nullptr;
}

void DrawList::PopClip() {
  if (_outerClips.empty()) return;
  _clip = _outerClips.back();
  _outerClips.pop_back();
  _open = nullptr;
}

bool DrawList::IsVisible(const Rect& worldRect) const {
  const Rect box = _view.Bounds(worldRect);
  return Overlaps(box.Min(), box.Max());
}

void DrawList::OpenBatch(Texture* texture, EBlend blend) {
  // Comparing the clip as well lets a push and pop with nothing drawn between them continue the
  // same batch.
  const bool continuesLast = !_batches.empty() && _batches.back().texture == texture &&
                             _batches.back().blend == blend && _batches.back().clip == _clip;
  if (!continuesLast) _batches.push_back({texture, blend, _clip, QuadCount(), 0});
  _open = &_batches.back();
}

void DrawList::Grow() { _vertices.resize(std::max(FirstVertexCapacity, _vertices.size() * 2)); }

void DrawList::CutOut(int firstQuad, const Rect& worldRect) {
  if (_batches.empty()) return;
  const DrawBatch batch = _batches.back();
  // Quads of earlier batches stay whole, even if `firstQuad` lies among them.
  firstQuad = std::clamp(firstQuad, batch.firstQuad, QuadCount());
  const Rect hole = _view.Bounds(worldRect);
  const std::span<const Vertex> affected = Vertices().subspan(static_cast<size_t>(firstQuad) * 4);
  if (!Touches(affected, hole)) return;

  // A copy, since `AddQuad` writes the pieces over the same stretch of the array.
  const Polygon quads(affected.begin(), affected.end());
  _vertexCount -= quads.size();
  _batches.back().quadCount = firstQuad - batch.firstQuad;
  const auto addFan = [&](const Polygon& polygon) {
    // Each quad covers two triangles of the fan. Five corners give 0 1 2 3 and 0 3 4 4, the
    // repeated corner making an empty triangle; fewer than three give nothing.
    for (size_t i = 1; i + 1 < polygon.size(); i += 2) {
      Vertex* quad = AddQuad(batch.texture, batch.blend);
      quad[0] = polygon[0];
      quad[1] = polygon[i];
      quad[2] = polygon[i + 1];
      quad[3] = polygon[std::min(i + 2, polygon.size() - 1)];
    }
  };
  // What lies beyond each side of the hole is kept, and the rest goes on to the next side.
  for (auto quad = quads.begin(); quad != quads.end(); quad += 4) {
    Polygon rest(quad, quad + 4);
    for (const int axis : {0, 1}) {
      addFan(KeepSide(rest, axis, hole.Min()[axis], -1));
      addFan(KeepSide(rest, axis, hole.Max()[axis], 1));
      rest = KeepSide(KeepSide(rest, axis, hole.Min()[axis], 1), axis, hole.Max()[axis], -1);
    }
  }
}

}  // namespace Velmora
