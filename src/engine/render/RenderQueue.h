// The running renderers, kept in painting order from frame to frame so that little needs sorting.
#pragma once

#include <compare>
#include <cstdint>
#include <vector>

namespace Velmora {

class Camera;
class DrawList;
class Renderer;

class RenderQueue {
 public:
  struct Key {
    int layer, order;
    float nearness;
    uint64_t sequence;

    auto operator<=>(const Key&) const = default;
  };

  static RenderQueue& Instance();
  static Key KeyOf(const Renderer& renderer);

  void Add(Renderer& renderer);
  void Remove(Renderer& renderer);
  void Draw(DrawList& list);

 private:
  struct Entry {
    /// Null once removed.
    Renderer* renderer;
    Key key;
    /// The bit of its node's layer; none when it is not for cameras to choose.
    uint32_t layerBit;
    bool isPinned;
    const Camera* camera;
  };

  void Refresh();
  /// True when any entry changed its place.
  bool SortByKey();
  /// A null camera stands for the screen itself.
  void DrawFor(const Camera* camera, DrawList& list) const;

  std::vector<Entry> _entries;
};

}  // namespace Velmora
