// The frame loop. One engine exists at a time; when it goes, the scene and all tasks go with it.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/lifetime/Signal.h"

namespace Velmora {

class DrawList;
class Host;
struct HostEvent;

class Engine {
 public:
  explicit Engine(Host& host, uint64_t seed = 0);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();

  /// One frame, as long as the host says.
  void Step();
  /// What the last frame drew, drawn now if the host let it go undrawn.
  const DrawList& LastDrawList() const;

  /// Tells the components, and asks whoever runs the loop to end it.
  void Quit();
  bool HasQuit() const { return _hasQuit; }
  /// True once the components have heard of the quit, while the engine goes, and without one.
  static bool IsShuttingDown();
  bool IsInBackground() const { return _isInBackground; }

  /// The place in the frame for network completions: after input, before due tasks.
  Signal<> Polling;

 private:
  void Dispatch(const HostEvent& event);
  void SetInBackground(bool inBackground);

  Host& _host;
  std::unique_ptr<DrawList> _drawList;
  /// Whether `_drawList` shows the scene as the last frame left it.
  mutable bool _isDrawn = false;
  bool _hasQuit = false;
  bool _isShuttingDown = false;
  bool _isInBackground = false;
};

}  // namespace Velmora
