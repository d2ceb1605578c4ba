// A window, seen or not, with the renderer and the textures that draw lists need.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Geometry.h"
#include "engine/host/Bitmap.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;

namespace Velmora {

class DrawList;
struct Texture;
struct Vertex;

class Display {
 public:
  static bool HasDesktop();
  /// Both throw `std::runtime_error` when they cannot. A window without a size fits the desktop.
  static std::unique_ptr<Display> OpenWindow(const std::string& title, Vec2 size);
  static std::unique_ptr<Display> OpenOffscreen(Vec2 size);

  ~Display();
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  Vec2 PixelSize() const;
  /// Above 1 on a dense screen, where the system counts mouse positions in larger points.
  float PixelsPerPoint() const;

  /// Paints `list` in the middle of the window, first rasterising what it shows for the first time.
  void Draw(const DrawList& list);
  void Show();
  /// What `Draw` painted; ask before `Show`.
  Bitmap ReadPixels();
  /// Also rasterises what has only been preloaded.
  void UploadAll();
  void DropTextures();
  /// What the uploaded textures hold, as the renderer made them.
  size_t TextureBytes() const;

  /// For measuring against the bare library.
  SDL_Renderer* NativeRenderer() const { return _renderer; }
  SDL_Texture* Upload(const Texture& texture);

 private:
  struct Uploaded {
    SDL_Texture* texture = nullptr;
    size_t patchCount = 0;
  };

  Display();
  bool Create(const std::string& title, Vec2 size, uint32_t windowFlags, uint32_t rendererFlags);
  void CreateOrThrow(const std::string& title, Vec2 size, uint32_t windowFlags, uint32_t vsync);
  void Close();
  const int* IndicesFor(int quadCount);
  /// Three vertices a triangle.
  void DrawTriangles(SDL_Texture* texture, std::span<const Vertex> vertices);

  SDL_Window* _window = nullptr;
  SDL_Renderer* _renderer = nullptr;
  std::unordered_map<const Texture*, Uploaded> _textures;
  int _atlasGeneration = 0;
  std::vector<int> _indices;
  bool _isSoftware = false;
  /// The pieces of a batch that the software renderer takes apart.
  std::vector<Vertex> _pieces;
  std::vector<int> _pieceIndices;
};

}  // namespace Velmora
