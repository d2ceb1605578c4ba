// The machine as the engine sees it: input, clocks, a screen and a loudspeaker.
//
// The *window* is measured in pixels from its top left. The *screen* is the part of it that the
// game uses, never wider than 3:4 and centred, measured in pixels from its bottom left.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "base/Geometry.h"
#include "engine/host/HostEvent.h"

namespace Velmora {

class AudioOutput;
class DrawList;

class Host {
 public:
  /// The newest living host. Throws when there is none.
  static Host& Current();
  static bool Exists();

  virtual ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  /// Waits until the next frame is due, and answers the seconds since the last one began.
  virtual double BeginFrame() = 0;
  void SetFrameRate(int framesPerSecond);
  int FrameRate() const { return _frameRate; }
  /// Monotonic seconds since the host was made.
  virtual double RealTime() const = 0;
  /// Milliseconds since 1970, UTC.
  int64_t WallTimeMs() const;
  void SetWallTimeMs(int64_t now);
  void SkipWallTime(double seconds);

  /// Everything that has happened since the last call, oldest first.
  std::vector<HostEvent> PollEvents();
  /// Queues an event as if the player had caused it.
  void Inject(HostEvent event);
  bool HasFocus() const { return _hasFocus; }
  /// `field`, in screen pixels, is where the input method should show its candidates.
  virtual void StartTextInput(const Rect& field) {}
  virtual void StopTextInput() {}
  virtual std::string Clipboard() const = 0;
  virtual void SetClipboard(const std::string& text) = 0;

  Vec2 WindowSize() const { return _windowSize; }
  Vec2 ScreenSize() const;
  /// The part of the screen that no notch or system bar covers.
  Rect SafeArea() const;
  void SetSafeInsets(float top, float bottom);
  Vec2 WindowToScreen(Vec2 point) const;
  Vec2 ScreenToWindow(Vec2 point) const;

  /// Whether the frame now ending is drawn and presented. One that is not is drawn only if its
  /// list is asked for.
  virtual bool DrawsThisFrame() const { return true; }
  virtual void Present(const DrawList& list) = 0;
  /// Draws `list` into a PNG file of the window's size. Logs the cause when it fails.
  virtual bool SaveScreenshot(const DrawList& list, const std::filesystem::path& file) = 0;

  /// Null when there is nothing to play sound on.
  virtual AudioOutput* Audio() { return nullptr; }
  /// Whether the system took the address; false where nothing on it opens one.
  virtual bool OpenUrl(const std::string& url) = 0;
  virtual void SetScreenMaySleep(bool maySleep) {}
  /// "Korean", "Japanese" or "English": the system's choice unless one was set.
  const std::string& Language() const { return _language; }
  void SetLanguage(std::string language) { _language = std::move(language); }

 protected:
  Host();
  /// Passes the system's events to `Inject`.
  virtual void PumpEvents() {}
  /// Milliseconds since 1970 before any skip.
  virtual int64_t SystemTimeMs() const = 0;
  /// Announces the change with a `Resize` event.
  void SetWindowSize(Vec2 size);

 private:
  float ScreenLeft() const;

  Host* _previous;
  std::vector<HostEvent> _events;
  std::string _language = "English";
  Vec2 _windowSize{};
  float _topInset = 0, _bottomInset = 0;
  int64_t _wallOffsetMs = 0;
  int _frameRate = 60;
  bool _hasFocus = true;
};

}  // namespace Velmora
