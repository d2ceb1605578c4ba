// The host of a real window, with the mouse, the keyboard, the real clocks and the sound device.
#pragma once

#include <memory>

#include "engine/host/Host.h"

union SDL_Event;

namespace Velmora {

class Display;

class WindowHost final : public Host {
 public:
  /// Whether there is a desktop to open a window on.
  static bool HasDisplay();

  /// A size of zero fits the desktop. Throws `std::runtime_error` when no window can be opened.
  explicit WindowHost(const std::string& title, int width = 0, int height = 0);
  ~WindowHost() override;

  double BeginFrame() override;
  double RealTime() const override;

  void StartTextInput(const Rect& field) override;
  void StopTextInput() override;
  std::string Clipboard() const override;
  void SetClipboard(const std::string& text) override;

  void Present(const DrawList& list) override;
  bool SaveScreenshot(const DrawList& list, const std::filesystem::path& file) override;

  AudioOutput* Audio() override { return _audio.get(); }
  bool OpenUrl(const std::string& url) override;
  void SetScreenMaySleep(bool maySleep) override;

 private:
  void PumpEvents() override;
  int64_t SystemTimeMs() const override;
  void Translate(const SDL_Event& event);
  Vec2 PointToScreen(int x, int y) const;

  std::unique_ptr<Display> _display;
  std::unique_ptr<AudioOutput> _audio;
  double _startTime;
  double _frameStart = 0;
  double _frameDue = 0;
};

}  // namespace Velmora
