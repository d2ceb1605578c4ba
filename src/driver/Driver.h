// Plays the real game as a finger would: one command a line, one JSON reply each.
// docs/driver.md lists the commands.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "base/Json.h"
#include "engine/host/HostEvent.h"
#include "game/Namespace.h"

namespace Velmora {
class Engine;
class Host;
}  // namespace Velmora

namespace Lumaris {

class SpoilingTransport;

class Driver {
 public:
  Driver(Engine& engine, Host& host, SpoilingTransport& network);

  /// Never throws. Null for a blank line or a comment.
  Json Execute(std::string_view line);

  /// Runs the commands of a file, or of standard input for "-", and gives the exit status.
  int Run(const std::string& source);

  /// One frame, with `autoplay` and a real server's pace.
  void Step();

 private:
  struct Command;
  struct Arguments;

  /// The round trip to the room service that ends a headless frame.
  void EndFrameOnTheLink();

  void Wait(const Arguments& arguments, Json& reply);
  void Until(const Arguments& arguments, Json& reply);
  void Tap(const Arguments& arguments, Json& reply);
  void Hold(const Arguments& arguments, Json& reply);
  void Drag(const Arguments& arguments, Json& reply);
  void Scroll(const Arguments& arguments, Json& reply);
  void Type(const Arguments& arguments, Json& reply);
  void Back(const Arguments& arguments, Json& reply);
  void Background(const Arguments& arguments, Json& reply);
  void Foreground(const Arguments& arguments, Json& reply);
  void Skip(const Arguments& arguments, Json& reply);
  void Net(const Arguments& arguments, Json& reply);
  void Autoplay(const Arguments& arguments, Json& reply);
  void Shot(const Arguments& arguments, Json& reply);
  void Tree(const Arguments& arguments, Json& reply);
  void State(const Arguments& arguments, Json& reply);
  void Open(const Arguments& arguments, Json& reply);

  void RunFor(double seconds);
  void Send(HostEvent event);
  void Press(Vec2 point, double seconds);
  void QueueDrag(Vec2 from, Vec2 to);
  void FinishGesture();
  void AwaitInput(int descriptor);

  Engine& _engine;
  Host& _host;
  SpoilingTransport& _network;
  /// What the finger does in the coming frames, one event each.
  std::deque<HostEvent> _gesture;
  bool _autoplay = false;
  bool _isFingerTaken = false;
  double _nextMoveAt = 0;
  /// Headless frames played since the last round trip to the room service.
  int _framesSinceRoundTrip = 0;
};

}  // namespace Lumaris
