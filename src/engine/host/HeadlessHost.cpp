/*
 * Runs the host's clocks from a frame counter, so game time depends on frames begun and not on the
 * machine's speed. The display is opened by the first `Capture` and kept for later ones until
 * `Resize` drops it.
 */
#include "engine/host/HeadlessHost.h"

#include <thread>

#include "base/Log.h"
#include "engine/host/Display.h"
#include "engine/host/SystemClock.h"

namespace Velmora {

HeadlessHost::HeadlessHost(int width, int height) : _startMs(SystemClock::WallMs()) {
  Resize(width, height);
}

HeadlessHost::~HeadlessHost() = default;

double HeadlessHost::BeginFrame() {
  // At 60 frames a second this is about 0.0167 s, slept through only at real pace.
  const double frameTime = 1.0 / _rate;
  if (_realPace) std::this_thread::sleep_for(std::chrono::duration<double>(frameTime));
  ++_frames;
  if (OnFrameBegin) OnFrameBegin();
  return frameTime;
}

bool HeadlessHost::DrawsThisFrame() const { return OnPresent || _frames % _framesPerDrawing == 0; }

void HeadlessHost::Present(const DrawList& list) {
  if (OnPresent) OnPresent(list);
}

// Both clocks are read before the counter and rate change, so neither jumps. After 90 frames at
// 60, `_earlierTime` is 1.5, and the next frame at 30 brings `RealTime` to about 1.533.
void HeadlessHost::SetFrameRate(int framesPerSecond) {
  _earlierTime = RealTime();
  _startMs = SystemTimeMs();
  _frames = 0;
  _rate = framesPerSecond;
}

void HeadlessHost::Resize(int width, int height) {
  _display.reset();
  SetWindowSize({width, height});
}

Bitmap HeadlessHost::Capture(const DrawList& list) {
  try {
    if (!_display) _display = Display::OpenOffscreen(WindowSize());
  } catch (const std::runtime_error& error) {
    Log::Error("[Host] {}", error.what());
    return {};
  }
  _display->Draw(list);
  return _display->ReadPixels();
}

bool HeadlessHost::SaveScreenshot(const DrawList& list, const std::filesystem::path& file) {
  const Bitmap picture = Capture(list);
  return !picture.IsEmpty() && picture.SavePng(file);
}

bool HeadlessHost::OpenUrl(const std::string& url) {
  if (!_opensUrls) {
    Log::Warning("[Host] Nothing opens {}", url);
    return false;
  }
  Log::Info("[Host] Open {}", url);
  return true;
}

}  // namespace Velmora
