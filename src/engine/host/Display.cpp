#include "engine/host/Display.h"

#include <SDL.h>

#include <algorithm>
#include <bit>
#include <span>
#include <vector>

#include "base/Log.h"
#include "engine/render/DrawList.h"
#include "engine/render/TextureAtlas.h"

#if __has_feature(address_sanitizer)
// The memory of a graphics driver that has been unloaded would be reported as leaked.
extern "C" int dlclose(void*) { return 0; }
#endif

namespace Velmora {
namespace {

constexpr SDL_Color MarginColor{8, 5, 24, 255};
/// Beside a game narrower than the window, the margins fade from about the sky's tone at the game's
/// edge to the margin colour, so the game does not end on a hard cut.
constexpr SDL_Color MarginGlow{24, 13, 58, 255};
constexpr float DesktopShare = 0.9f;
constexpr Vec2 SmallestWindow{180, 320};
constexpr int QuadCorners[] = {0, 1, 2, 0, 2, 3};
constexpr int IndicesPerQuad = std::size(QuadCorners);
/// The software renderer interpolates a texel coordinate times four times a triangle's doubled
/// area in pixels in 32 bits. Past 2^31 it wraps, and reads beside the art or outside the texture,
/// as a large quad from deep in an atlas page would; such triangles are drawn in pieces that keep
/// to half of that.
constexpr double SoftwareInterpolationLimit = 1 << 30;
/// Each level quarters a triangle's area. A full screen from the far side of a page needs three;
/// five serve a quad of 8,000 pixels square, and keep what a wild one costs to a thousand pieces.
constexpr int DeepestSplit = 5;

[[noreturn]] void Fail(std::string_view what) {
  throw std::runtime_error(fmt::format("{}: {}", what, SDL_GetError()));
}

Vec2 SizeThatFitsDesktop() {
  SDL_Rect desktop;
  if (SDL_GetDisplayUsableBounds(0, &desktop) != 0) return ReferenceScreen;
  const float share = std::min(1.f, desktop.h * DesktopShare / ReferenceScreen.y);
  return glm::round(ReferenceScreen * share);
}

SDL_Rect ToPixels(const Rect& rect) {
  const glm::ivec2 min(glm::round(rect.Min()));
  const glm::ivec2 max(glm::round(rect.Max()));
  return {min.x, min.y, max.x - min.x, max.y - min.y};
}

/// Fills the band from `inner` to `outer` (x in pixels, full height), fading from the glow to the
/// margin.
void FadeMargin(SDL_Renderer* renderer, float inner, float outer, float height) {
  const auto corner = [](float x, float y, SDL_Color color) {
    return SDL_Vertex{.position = {x, y}, .color = color, .tex_coord = {0, 0}};
  };
  const SDL_Vertex corners[] = {corner(inner, 0, MarginGlow), corner(outer, 0, MarginColor),
                                corner(outer, height, MarginColor),
                                corner(inner, height, MarginGlow)};
  SDL_RenderGeometry(renderer, nullptr, corners, std::size(corners), QuadCorners,
                     std::size(QuadCorners));
}

bool Covers(Vec2 min, Vec2 max, Vec2 screen) {
  return min.x <= 0 && min.y <= 0 && max.x >= screen.x && max.y >= screen.y;
}

/// The plain colours laid over the whole screen, such as a popup's dimmer, in the order painted.
/// Nothing else reaches the margins, so these are all that they must show as well. A camera's
/// clear and a picture over the whole screen are the game's backdrop, which the margins have their
/// own of; they hide the washes painted before them.
std::vector<SDL_Color> ScreenWashes(const DrawList& list) {
  std::vector<SDL_Color> washes;
  const AtlasRegion& white = TextureAtlas::Instance().White();
  const auto isWhite = [&](Vec2 uv) {
    const Vec2 far = white.uvTopLeft + white.uvSize;
    return uv.x >= white.uvTopLeft.x && uv.y >= white.uvTopLeft.y && uv.x <= far.x && uv.y <= far.y;
  };
  const Vec2 screen = list.ScreenSize();
  for (const DrawBatch& batch : list.Batches()) {
    if (batch.blend != EBlend::Alpha || !Covers(batch.clip.Min(), batch.clip.Max(), screen)) {
      continue;
    }
    const std::span<const Vertex> quads =
        list.Vertices().subspan(static_cast<size_t>(batch.firstQuad) * 4, batch.quadCount * 4);
    for (size_t first = 0; first < quads.size(); first += 4) {
      const std::span<const Vertex> quad = quads.subspan(first, 4);
      Vec2 min = quad[0].position, max = quad[0].position;
      bool isEven = true;
      for (const Vertex& corner : quad) {
        min = glm::min(min, corner.position);
        max = glm::max(max, corner.position);
        isEven = isEven && corner.color == quad[0].color;
      }
      const auto isCorner = [&](Vec2 p) {
        return (p.x == min.x || p.x == max.x) && (p.y == min.y || p.y == max.y);
      };
      // A turned box covers less than its bounds.
      if (!isEven || !std::ranges::all_of(quad, isCorner, &Vertex::position) ||
          !Covers(min, max, screen)) {
        continue;
      }
      const SDL_Color color = std::bit_cast<SDL_Color>(quad[0].color);
      const bool isPlain =
          batch.texture == white.texture && std::ranges::all_of(quad, isWhite, &Vertex::uv);
      const int index = batch.firstQuad + static_cast<int>(first / 4);
      if (std::ranges::binary_search(list.Clears(), index) || (!isPlain && color.a == 255)) {
        washes.clear();
      } else if (isPlain && color.a > 0) {
        washes.push_back(color);
      }
    }
  }
  return washes;
}

/// How many times the triangle must be halved along its sides to stay within the software
/// renderer's arithmetic.
int SplitLevels(const Vertex& a, const Vertex& b, const Vertex& c, Vec2 textureSize) {
  const Vec2 farthest =
      glm::max(glm::max(glm::abs(a.uv), glm::abs(b.uv)), glm::abs(c.uv)) * textureSize;
  const Vec2 ab = b.position - a.position, ac = c.position - a.position;
  const double doubledArea = std::abs(double{ab.x} * ac.y - double{ab.y} * ac.x);
  double product = (std::max(farthest.x, farthest.y) + 1) * 4 * doubledArea;
  int levels = 0;
  for (; product > SoftwareInterpolationLimit && levels < DeepestSplit; product /= 4) ++levels;
  return levels;
}

/// The same whichever comes first, so that triangles sharing a side split it alike.
Vertex Midpoint(const Vertex& a, const Vertex& b) {
  const uint32_t color = (a.color & b.color) + ((a.color ^ b.color) & 0xfefefefe) / 2;
  return {(a.position + b.position) * 0.5f, color, (a.uv + b.uv) * 0.5f};
}

void AddTriangle(const Vertex& a, const Vertex& b, const Vertex& c, int levels,
                 std::vector<Vertex>& out) {
  if (levels == 0) {
    out.insert(out.end(), {a, b, c});
    return;
  }
  const Vertex ab = Midpoint(a, b), bc = Midpoint(b, c), ca = Midpoint(c, a);
  AddTriangle(a, ab, ca, levels - 1, out);
  AddTriangle(ab, b, bc, levels - 1, out);
  AddTriangle(ca, bc, c, levels - 1, out);
  AddTriangle(ab, bc, ca, levels - 1, out);
}

/// Both halves of a quad split alike, so that their shared diagonal leaves no seam.
int QuadSplitLevels(const Vertex* quad, Vec2 textureSize) {
  return std::max(SplitLevels(quad[0], quad[1], quad[2], textureSize),
                  SplitLevels(quad[0], quad[2], quad[3], textureSize));
}

/// False when no quad of the batch is too large for the software renderer; else gives them all as
/// triangles, those in pieces.
bool SplitForSoftware(std::span<const Vertex> quads, Vec2 textureSize, std::vector<Vertex>& out) {
  size_t first = 0;
  while (first + 4 <= quads.size() && QuadSplitLevels(&quads[first], textureSize) == 0) first += 4;
  if (first + 4 > quads.size()) return false;
  out.clear();
  for (first = 0; first + 4 <= quads.size(); first += 4) {
    const Vertex* quad = &quads[first];
    const int levels = QuadSplitLevels(quad, textureSize);
    AddTriangle(quad[0], quad[1], quad[2], levels, out);
    AddTriangle(quad[0], quad[2], quad[3], levels, out);
  }
  return true;
}

}  // namespace

bool Display::HasDesktop() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  const std::string_view driver = SDL_GetCurrentVideoDriver();
  const bool isSeen = driver != "offscreen" && driver != "dummy" && driver != "evdev";
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return isSeen;
}

std::unique_ptr<Display> Display::OpenWindow(const std::string& title, Vec2 size) {
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
  SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  std::unique_ptr<Display> display(new Display);
  if (size.x <= 0 || size.y <= 0) size = SizeThatFitsDesktop();
  display->CreateOrThrow(title, size, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI,
                         SDL_RENDERER_PRESENTVSYNC);
  const glm::ivec2 smallest(glm::min(SmallestWindow, size));
  SDL_SetWindowMinimumSize(display->_window, smallest.x, smallest.y);
  return display;
}

std::unique_ptr<Display> Display::OpenOffscreen(Vec2 size) {
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
  // Nobody polls for the quit event that a signal would be turned into.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  std::unique_ptr<Display> display(new Display);
  display->CreateOrThrow("", size, SDL_WINDOW_HIDDEN, 0);
  return display;
}

Display::Display() {
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) Fail("Cannot start the video system");
}

Display::~Display() {
  Close();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (SDL_WasInit(0) == 0) SDL_Quit();
}

bool Display::Create(const std::string& title, Vec2 size, uint32_t windowFlags,
                     uint32_t rendererFlags) {
  Close();
  _window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             static_cast<int>(size.x), static_cast<int>(size.y), windowFlags);
  if (_window) _renderer = SDL_CreateRenderer(_window, -1, rendererFlags);
  SDL_RendererInfo info{};
  _isSoftware = _renderer && SDL_GetRendererInfo(_renderer, &info) == 0 &&
                (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  return _renderer != nullptr;
}

void Display::CreateOrThrow(const std::string& title, Vec2 size, uint32_t windowFlags,
                            uint32_t vsync) {
  if (Create(title, size, windowFlags, SDL_RENDERER_ACCELERATED | vsync)) return;
  Log::Warning("[Host] Drawing in software, without filtering: {}", SDL_GetError());
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  if (!Create(title, size, windowFlags, SDL_RENDERER_SOFTWARE)) Fail("Cannot open a window");
}

void Display::Close() {
  DropTextures();
  if (_renderer) SDL_DestroyRenderer(std::exchange(_renderer, nullptr));
  if (_window) SDL_DestroyWindow(std::exchange(_window, nullptr));
}

Vec2 Display::PixelSize() const {
  glm::ivec2 size{};
  SDL_GetRendererOutputSize(_renderer, &size.x, &size.y);
  return size;
}

float Display::PixelsPerPoint() const {
  int width = 0;
  SDL_GetWindowSize(_window, &width, nullptr);
  return width > 0 ? PixelSize().x / static_cast<float>(width) : 1;
}

void Display::DropTextures() {
  for (const auto& [source, uploaded] : _textures) {
    if (uploaded.texture) SDL_DestroyTexture(uploaded.texture);
  }
  _textures.clear();
}

size_t Display::TextureBytes() const {
  size_t bytes = 0;
  for (const auto& [source, uploaded] : _textures) {
    glm::ivec2 size{};
    if (uploaded.texture &&
        SDL_QueryTexture(uploaded.texture, nullptr, nullptr, &size.x, &size.y) == 0) {
      bytes += size_t{4} * size.x * size.y;
    }
  }
  return bytes;
}

SDL_Texture* Display::Upload(const Texture& texture) {
  const int generation = TextureAtlas::Instance().Generation();
  if (std::exchange(_atlasGeneration, generation) != generation) DropTextures();

  const auto [entry, isNew] = _textures.try_emplace(&texture);
  Uploaded& uploaded = entry->second;
  if (isNew) {
    uploaded.texture = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32,
                                         SDL_TEXTUREACCESS_STATIC, texture.size.x, texture.size.y);
    if (!uploaded.texture) Log::Error("[Host] Cannot make a texture: {}", SDL_GetError());
    SDL_SetTextureScaleMode(uploaded.texture, SDL_ScaleModeLinear);
  }
  if (!uploaded.texture) return nullptr;

  while (uploaded.patchCount < texture.patches.size()) {
    const Texture::Patch& patch = texture.patches[uploaded.patchCount++];
    const Bitmap bitmap = patch.paint();
    if (bitmap.IsEmpty()) continue;
    const SDL_Rect area{patch.corner.x, patch.corner.y, std::min(patch.size.x, bitmap.Width()),
                        std::min(patch.size.y, bitmap.Height())};
    SDL_UpdateTexture(uploaded.texture, &area, &bitmap.At(0, 0), bitmap.Width() * 4);
  }
  return uploaded.texture;
}

void Display::UploadAll() {
  for (const auto& texture : TextureAtlas::Instance().Textures()) Upload(*texture);
}

const int* Display::IndicesFor(int quadCount) {
  for (int quad = static_cast<int>(_indices.size()) / IndicesPerQuad; quad < quadCount; ++quad) {
    for (const int corner : QuadCorners) _indices.push_back(quad * 4 + corner);
  }
  return _indices.data();
}

void Display::DrawTriangles(SDL_Texture* texture, std::span<const Vertex> vertices) {
  // Indices that share no vertex: without them, the renderer joins pairs of triangles that it
  // takes for rectangles, and loses some of the pieces.
  for (int index = static_cast<int>(_pieceIndices.size()); index < std::ssize(vertices); ++index) {
    _pieceIndices.push_back(index);
  }
  const Vertex& first = vertices.front();
  const int count = static_cast<int>(vertices.size());
  SDL_RenderGeometryRaw(_renderer, texture, &first.position.x, sizeof(Vertex),
                        reinterpret_cast<const SDL_Color*>(&first.color), sizeof(Vertex),
                        &first.uv.x, sizeof(Vertex), count, _pieceIndices.data(), count,
                        sizeof(int));
}

void Display::Draw(const DrawList& list) {
  SDL_SetRenderDrawColor(_renderer, MarginColor.r, MarginColor.g, MarginColor.b, MarginColor.a);
  SDL_RenderClear(_renderer);
  const Vec2 screen = list.ScreenSize();
  const float left = std::floor((PixelSize().x - screen.x) / 2);
  if (left > 0) {
    FadeMargin(_renderer, left, 0, PixelSize().y);
    FadeMargin(_renderer, left + screen.x, PixelSize().x, PixelSize().y);
    const SDL_Rect margins[] = {
        ToPixels({0, 0, left, PixelSize().y}),
        ToPixels({left + screen.x, 0, PixelSize().x - left - screen.x, PixelSize().y})};
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    for (const SDL_Color wash : ScreenWashes(list)) {
      SDL_SetRenderDrawColor(_renderer, wash.r, wash.g, wash.b, wash.a);
      SDL_RenderFillRects(_renderer, margins, std::size(margins));
    }
  }
  const SDL_Rect viewport = ToPixels({left, 0, screen.x, screen.y});
  SDL_RenderSetViewport(_renderer, &viewport);

  for (const DrawBatch& batch : list.Batches()) {
    const SDL_Rect clip = ToPixels(batch.clip);
    SDL_Texture* texture = Upload(*batch.texture);
    if (!texture || batch.quadCount == 0 || SDL_RectEmpty(&clip)) continue;
    SDL_RenderSetClipRect(_renderer, &clip);
    SDL_SetTextureBlendMode(
        texture, batch.blend == EBlend::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    const std::span<const Vertex> quads =
        list.Vertices().subspan(static_cast<size_t>(batch.firstQuad) * 4, batch.quadCount * 4);
    if (_isSoftware && SplitForSoftware(quads, batch.texture->size, _pieces)) {
      DrawTriangles(texture, _pieces);
      continue;
    }
    const Vertex& first = quads.front();
    SDL_RenderGeometryRaw(_renderer, texture, &first.position.x, sizeof(Vertex),
                          reinterpret_cast<const SDL_Color*>(&first.color), sizeof(Vertex),
                          &first.uv.x, sizeof(Vertex), batch.quadCount * 4,
                          IndicesFor(batch.quadCount), batch.quadCount * IndicesPerQuad,
                          sizeof(int));
  }
  SDL_RenderSetClipRect(_renderer, nullptr);
  SDL_RenderSetViewport(_renderer, nullptr);
}

void Display::Show() { SDL_RenderPresent(_renderer); }

Bitmap Display::ReadPixels() {
  const glm::ivec2 size(PixelSize());
  Bitmap bitmap(size.x, size.y);
  if (bitmap.IsEmpty()) return bitmap;
  // Read as a format without alpha and then widened, so that the picture is opaque.
  std::vector<uint32_t> pixels(static_cast<size_t>(size.x) * size.y);
  const int pitch = size.x * 4;
  if (SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_XBGR8888, pixels.data(), pitch)) {
    Log::Error("[Host] Cannot read the screen: {}", SDL_GetError());
    return {};
  }
  SDL_ConvertPixels(size.x, size.y, SDL_PIXELFORMAT_XBGR8888, pixels.data(), pitch,
                    SDL_PIXELFORMAT_RGBA32, &bitmap.At(0, 0), pitch);
  return bitmap;
}

}  // namespace Velmora
