// Pixels in memory, and the picture formats that become them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace Velmora {

class Bitmap {
 public:
  Bitmap() = default;
  Bitmap(int width, int height, uint32_t fill = 0)
      : _width(width), _height(height), _pixels(static_cast<size_t>(width) * height, fill) {}

  /// Empty when the bytes are no such picture. An SVG comes at the size that its root names.
  static Bitmap FromPng(std::string_view bytes);
  static Bitmap FromSvg(std::string_view svg);
  /// Logs the cause when it fails.
  bool SavePng(const std::filesystem::path& file) const;

  bool IsEmpty() const { return _pixels.empty(); }
  int Width() const { return _width; }
  int Height() const { return _height; }
  /// From the top left; straight alpha, red in the lowest byte.
  uint32_t& At(int x, int y) { return _pixels[static_cast<size_t>(y) * _width + x]; }
  const uint32_t& At(int x, int y) const { return _pixels[static_cast<size_t>(y) * _width + x]; }

  /// A copy with one more pixel on every side, repeating the nearest edge or, with `wrap`, the
  /// opposite one. That is what filtering then finds beyond the edge.
  Bitmap WithMargin(bool wrap) const;

 private:
  int _width = 0, _height = 0;
  std::vector<uint32_t> _pixels;
};

}  // namespace Velmora
