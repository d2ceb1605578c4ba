/*
 * Decodes PNG and SVG through one shared path into tightly packed 32-bit RGBA pixels, writes them
 * back as PNG, and makes copies with a border. A decoding step that fails gives an empty bitmap.
 */
#include "engine/host/Bitmap.h"

#include <SDL.h>
#include <SDL_image.h>

#include "base/Log.h"

namespace Velmora {
namespace {

constexpr int BytesPerPixel = 4;

using Surface = std::unique_ptr<SDL_Surface, decltype([](SDL_Surface* s) { SDL_FreeSurface(s); })>;

Bitmap Decode(std::string_view bytes, SDL_Surface* (*load)(SDL_RWops*)) {
  SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  // Empty input ends here, as SDL makes no stream of zero bytes.
  if (!stream) return {};
  Surface surface(load(stream));
  // The loaders leave the stream open, whether or not they succeed.
  SDL_RWclose(stream);
  // Only a palette or a colour key needs a surface between; otherwise a large picture would be
  // held three times.
  if (surface &&
      (SDL_ISPIXELFORMAT_INDEXED(surface->format->format) || SDL_HasColorKey(surface.get()))) {
    // If this fails, the surface becomes null and the next check catches it.
    surface.reset(SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_RGBA32, 0));
  }
  if (!surface || surface->w <= 0 || surface->h <= 0) return {};

  Bitmap bitmap(surface->w, surface->h);
  if (SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels,
                        surface->pitch, SDL_PIXELFORMAT_RGBA32, &bitmap.At(0, 0),
                        surface->w * BytesPerPixel) != 0) {
    return {};
  }
  return bitmap;
}

}  // namespace

Bitmap Bitmap::FromPng(std::string_view bytes) { return Decode(bytes, IMG_LoadPNG_RW); }

Bitmap Bitmap::FromSvg(std::string_view svg) { return Decode(svg, IMG_LoadSVG_RW); }

bool Bitmap::SavePng(const std::filesystem::path& file) const {
  // The surface borrows the pixels, so it must not outlive them.
  const Surface surface(SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint32_t*>(_pixels.data()), _width, _height, BytesPerPixel * 8,
      _width * BytesPerPixel, SDL_PIXELFORMAT_RGBA32));
  if (surface && IMG_SavePNG(surface.get(), file.c_str()) == 0) return true;
  Log::Error("[Host] Cannot write {}: {}", file.string(), SDL_GetError());
  return false;
}

Bitmap Bitmap::WithMargin(bool wrap) const {
  if (IsEmpty()) return {};
  const auto inside = [wrap](int at, int size) {
    // For a size of 4, wrapping turns -1 into 3 and 4 into 0; clamping turns them into 0 and 3.
    return wrap ? (at + size) % size : std::clamp(at, 0, size - 1);
  };
  Bitmap wider(_width + 2, _height + 2);
  // Runs one row past each end, so the corners are filled by the same three writes as the sides.
  for (int y = -1; y <= _height; ++y) {
    const uint32_t* row = &At(0, inside(y, _height));
    wider.At(0, y + 1) = row[inside(-1, _width)];
    std::copy_n(row, _width, &wider.At(1, y + 1));
    wider.At(_width + 1, y + 1) = row[inside(_width, _width)];
  }
  return wider;
}

}  // namespace Velmora
