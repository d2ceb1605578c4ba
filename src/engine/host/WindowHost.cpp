/*
 * Puts SDL's window, input, clipboard and clocks behind the engine's host interface. PumpEvents
 * drains SDL's queue through Translate, which turns each event the game cares about into a
 * HostEvent and passes it to Inject. SDL measures in points from the top left while the engine
 * uses pixels from the bottom left, so positions are converted on the way in and text fields on
 * the way out. BeginFrame paces the frames, and Present hands the finished draw list to the
 * display.
 */
#include "engine/host/WindowHost.h"

#include <SDL.h>

#include <unistd.h>

#include <cstdlib>
#include <thread>

#include "base/Log.h"
#include "base/Text.h"
#include "engine/host/AudioOutput.h"
#include "engine/host/Display.h"
#include "engine/host/SystemClock.h"

namespace Velmora {
namespace {

#if defined(__linux__) && !defined(__ANDROID__)
/// Whether a program of that name can be run from one of the folders of `PATH`.
bool IsOnPath(std::string_view program) {
  const char* const path = std::getenv("PATH");
  if (!path) return false;
  for (const std::string& folder : Split(path, ':')) {
    // An empty entry in PATH stands for the current folder, so it is searched as "./" and the
    // name.
    const std::string file =
        (folder.empty() ? std::string(".") : folder) + "/" + std::string(program);
    if (access(file.c_str(), X_OK) == 0) return true;
  }
  return false;
}
#endif

// What SDL allocates must go back through SDL_free, not delete. A null pointer is fine, as
// unique_ptr then skips the deleter.
template <typename T>
using SdlMemory = std::unique_ptr<T, decltype([](T* memory) { SDL_free(memory); })>;

constexpr std::pair<SDL_Keycode, EKey> Keys[] = {
    {SDLK_ESCAPE, EKey::Escape}, {SDLK_AC_BACK, EKey::Escape}, {SDLK_BACKSPACE, EKey::Backspace},
    {SDLK_DELETE, EKey::Delete}, {SDLK_RETURN, EKey::Enter},   {SDLK_KP_ENTER, EKey::Enter},
    {SDLK_LEFT, EKey::Left},     {SDLK_RIGHT, EKey::Right},    {SDLK_HOME, EKey::Home},
    {SDLK_END, EKey::End},       {SDLK_PASTE, EKey::Paste},
};

EKey KeyOf(const SDL_KeyboardEvent& event) {
  const SDL_Keysym& symbol = event.keysym;
  // V is not in the table, so the shortcut has to be caught first. A plain V falls through to
  // None, and its letter arrives as typed text instead.
  if (symbol.sym == SDLK_v && (symbol.mod & (KMOD_CTRL | KMOD_GUI))) return EKey::Paste;
  // Only Escape loses its repeats; a held Backspace or arrow key goes on sending KeyDown.
  for (const auto& [code, key] : Keys) {
    // A back key that is held down must not close one screen after another.
    if (code == symbol.sym) return key == EKey::Escape && event.repeat ? EKey::None : key;
  }
  return EKey::None;
}

std::string SystemLanguage() {
  const SdlMemory<SDL_Locale> locales(SDL_GetPreferredLocales());
  // Only the first, most preferred locale counts: French before Japanese gives English. The view
  // points into the SDL list, so `locales` must live until the comparisons are done.
  const std::string_view code = locales && locales->language ? locales->language : "";
  if (code == "ko") return "Korean";
  return code == "ja" ? "Japanese" : "English";
}

}  // namespace

bool WindowHost::HasDisplay() { return Display::HasDesktop(); }

WindowHost::WindowHost(const std::string& title, int width, int height)
    : _display(Display::OpenWindow(title, {width, height})),
      _audio(AudioOutput::Open()),
      _startTime(SystemClock::MonotonicSeconds()) {
  // The base class needs the size before the first event, since PumpEvents has not run yet.
  SetWindowSize(_display->PixelSize());
  SetLanguage(SystemLanguage());
  // SDL may begin with text input switched on; text is wanted only once a field calls
  // StartTextInput.
  SDL_StopTextInput();
}

// Defined here because the header only declares Display, and unique_ptr cannot delete an
// incomplete type.
WindowHost::~WindowHost() = default;

// Each due time follows from the last one, so small oversleeps do not add up. At 60 frames a
// second a frame due at 1.000 is followed by one at 1.017; if it is already 1.030, that becomes
// the due time and no burst of short frames makes up for the delay.
double WindowHost::BeginFrame() {
  // Where the display's own refresh already holds frames back, the due time has passed.
  _frameDue = std::max(_frameDue + 1.0 / FrameRate(), RealTime());
  // A wait of zero or less returns at once.
  std::this_thread::sleep_for(std::chrono::duration<double>(_frameDue - RealTime()));
  const double now = RealTime();
  // Gives the seconds since the previous call; the first call counts from construction, as
  // `_frameStart` begins at zero.
  return now - std::exchange(_frameStart, now);
}

double WindowHost::RealTime() const { return SystemClock::MonotonicSeconds() - _startTime; }

int64_t WindowHost::SystemTimeMs() const { return SystemClock::WallMs(); }

void WindowHost::PumpEvents() {
  for (SDL_Event event; SDL_PollEvent(&event);) Translate(event);
  // The size is read again after every drain, so Translate needs no case for resizing.
  SetWindowSize(_display->PixelSize());
}

Vec2 WindowHost::PointToScreen(int x, int y) const {
  // At two pixels per point, the point (100, 50) becomes the pixel (200, 100) before the change of
  // origin.
  return WindowToScreen(Vec2(x, y) * _display->PixelsPerPoint());
}

void WindowHost::Translate(const SDL_Event& event) {
  using enum EHostEvent;
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (event.button.button != SDL_BUTTON_LEFT) return;
      return Inject({.type = event.button.state == SDL_PRESSED ? PointerDown : PointerUp,
                     .position = PointToScreen(event.button.x, event.button.y)});
    case SDL_MOUSEMOTION:
      return Inject(
          {.type = PointerMove, .position = PointToScreen(event.motion.x, event.motion.y)});
    case SDL_MOUSEWHEEL:
      // The precise values keep the fractions of a notch that a trackpad or a smooth wheel
      // reports.
      return Inject({.type = Wheel,
                     .position = PointToScreen(event.wheel.mouseX, event.wheel.mouseY),
                     .wheel = {event.wheel.preciseX, event.wheel.preciseY}});
    case SDL_KEYDOWN:
      if (const EKey key = KeyOf(event.key); key != EKey::None) {
        Inject({.type = KeyDown, .key = key});
      }
      return;
    case SDL_TEXTINPUT: return Inject({.type = Text, .text = event.text.text});
    case SDL_TEXTEDITING: return Inject({.type = Composition, .text = event.edit.text});
    case SDL_TEXTEDITING_EXT:
      // SDL leaves this text for the receiver to free. The temporary lives to the end of the full
      // expression, so the event's string has copied the text by then.
      return Inject({.type = Composition, .text = SdlMemory<char>(event.editExt.text).get()});
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) Inject({.type = FocusGained});
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Inject({.type = FocusLost});
      return;
    case SDL_APP_WILLENTERBACKGROUND: return Inject({.type = Background});
    case SDL_APP_DIDENTERFOREGROUND: return Inject({.type = Foreground});
    case SDL_APP_LOWMEMORY: return Inject({.type = LowMemory});
    // Concerns the display alone: textures are lost with the device, and the game is not told.
    case SDL_RENDER_DEVICE_RESET: return _display->DropTextures();
    case SDL_QUIT: return Inject({.type = Quit});
    default: return;
  }
}

void WindowHost::StartTextInput(const Rect& field) {
  const float density = _display->PixelsPerPoint();
  // The top edge of the field, `Max().y`, is the one that SDL's rectangle starts from. Dividing by
  // the density returns to points: at density 2, a field of 300 by 60 pixels becomes 150 by 30.
  const glm::ivec2 corner(ScreenToWindow({field.x, field.Max().y}) / density);
  const glm::ivec2 size(field.Size() / density);
  const SDL_Rect area{corner.x, corner.y, size.x, size.y};
  // Set before input starts, so that the input method knows where the field is when it opens.
  SDL_SetTextInputRect(&area);
  SDL_StartTextInput();
}

void WindowHost::StopTextInput() { SDL_StopTextInput(); }

std::string WindowHost::Clipboard() const {
  const SdlMemory<char> text(SDL_GetClipboardText());
  return text ? text.get() : "";
}

void WindowHost::SetClipboard(const std::string& text) { SDL_SetClipboardText(text.c_str()); }

void WindowHost::Present(const DrawList& list) {
  _display->UploadAll();
  _display->Draw(list);
  _display->Show();
}

bool WindowHost::SaveScreenshot(const DrawList& list, const std::filesystem::path& file) {
  // Draws the list afresh and reads it back with no Show in between. The result is that of writing
  // the file.
  _display->Draw(list);
  return _display->ReadPixels().SavePng(file);
}

bool WindowHost::OpenUrl(const std::string& url) {
  // On a Linux desktop the library hands the address to the desktop's opener in a process of its
  // own and reports success whether or not there is one to run; so the host looks for it first.
#if defined(__linux__) && !defined(__ANDROID__)
  if (!IsOnPath("xdg-open")) {
    Log::Warning("[Host] Cannot open {}: the desktop has no opener of addresses", url);
    return false;
  }
#endif
  // Zero means that the request was handed on, not that a page has opened.
  if (SDL_OpenURL(url.c_str()) == 0) return true;
  Log::Warning("[Host] Cannot open {}: {}", url, SDL_GetError());
  return false;
}

void WindowHost::SetScreenMaySleep(bool maySleep) {
  maySleep ? SDL_EnableScreenSaver() : SDL_DisableScreenSaver();
}

}  // namespace Velmora
