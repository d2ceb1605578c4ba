// A host without a window, whose clock moves only when a frame begins. It rasterises nothing
// until a picture is asked for.
#pragma once

#include <functional>
#include <memory>

#include "engine/host/Host.h"

namespace Velmora {

class Bitmap;
class Display;

class HeadlessHost final : public Host {
 public:
  static constexpr int FramesPerSecond = 60;
  /// Six times a second of the game's clock.
  static constexpr int FramesPerDrawing = 10;

  /// The wall clock starts at the real time; see `SetWallTimeMs`.
  explicit HeadlessHost(int width = 720, int height = 1280);
  ~HeadlessHost() override;

  double BeginFrame() override;
  double RealTime() const override { return _earlierTime + static_cast<double>(_frames) / _rate; }
  /// For checking that the game does not depend on the length of its frames.
  void SetFrameRate(int framesPerSecond);
  /// While on, a frame takes as long as it stands for: for waiting on something outside.
  void SetRealPace(bool on) { _realPace = on; }

  void Resize(int width, int height);
  /// Nobody sees a headless frame, so only one in `FramesPerDrawing` is drawn: enough for the draw
  /// code to run on every screen the game shows, without the cost of drawing all of them. A picture
  /// or a look at the draw list still gets the frame as it ended. Every frame is drawn while
  /// `OnPresent` is set, or with `DrawEveryFrame`, for timing what a window's frame costs.
  bool DrawsThisFrame() const override;
  void DrawEveryFrame() { _framesPerDrawing = 1; }
  void Present(const DrawList& list) override;
  bool SaveScreenshot(const DrawList& list, const std::filesystem::path& file) override;
  /// The window's pixels with `list` drawn; empty, with the cause logged, when it cannot draw.
  Bitmap Capture(const DrawList& list);

  std::string Clipboard() const override { return _clipboard; }
  void SetClipboard(const std::string& text) override { _clipboard = text; }
  bool OpenUrl(const std::string& url) override;
  /// For a system with nothing that opens an address.
  void SetOpensUrls(bool opens) { _opensUrls = opens; }

  /// For tools that time or draw every frame: called as a frame begins, and with its finished list.
  std::function<void()> OnFrameBegin;
  std::function<void(const DrawList&)> OnPresent;

 private:
  int64_t SystemTimeMs() const override { return _startMs + _frames * 1000 / _rate; }

  std::unique_ptr<Display> _display;
  std::string _clipboard;
  bool _opensUrls = true;
  int64_t _startMs;
  /// Since the rate was last set.
  int64_t _frames = 0;
  int _rate = FramesPerSecond;
  double _earlierTime = 0;
  bool _realPace = false;
  int _framesPerDrawing = FramesPerDrawing;
};

}  // namespace Velmora
