#include "driver/Driver.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <optional>

#include "base/Log.h"
#include "base/ScopeGuard.h"
#include "base/Text.h"
#include "driver/GameProbe.h"
#include "driver/MatchProbe.h"
#include "driver/ScreenProbe.h"
#include "driver/SpoilingTransport.h"
#include "engine/Engine.h"
#include "engine/assets/Template.h"
#include "engine/host/HeadlessHost.h"
#include "engine/scene/Scene.h"
#include "engine/tasks/TaskState.h"
#include "engine/ui/Canvas.h"
#include "game/framework/network/NetworkHelper.h"
#include "platform/rooms/RelayNetwork.h"
#include "platform/rooms/RoomClient.h"

namespace Lumaris {
namespace {

constexpr double DefaultPatience = 30;
constexpr double TapSeconds = 0.03;
constexpr int DragFrames = 8;
constexpr double AutoplayPause = 0.5;
constexpr int IdlePollMs = 20;
constexpr double LargestNumber = 1e10;
// Sums of frame times fall a hair short of the round numbers that they stand for.
constexpr double Tolerance = 1e-6;
constexpr std::chrono::milliseconds FrameOfTheRealClock{1000 / HeadlessHost::FramesPerSecond};
/// The most frames that a headless game in a room plays without a round trip: a quarter second.
constexpr int RoundTripFrames = HeadlessHost::FramesPerSecond / 4;
// An opened screen lies above every popup of the game.
constexpr std::string_view OpenedLayer = "UpperPopup";
constexpr int OpenedOrder = 1000;

}  // namespace

struct Driver::Arguments {
  std::string text;
  std::vector<std::string> words = SplitNonEmpty(text, ' ');

  double Number(size_t index) const {
    const std::optional<double> number = ParseDouble(words[index]);
    if (number && std::abs(*number) <= LargestNumber) return *number;
    throw std::runtime_error(words[index] + " is not a number");
  }

  double Seconds(size_t index) const {
    if (Number(index) < 0) throw std::runtime_error("a time cannot be negative");
    return Number(index);
  }

  /// In screen pixels.
  Vec2 Point(size_t index) const {
    return Host::Current().WindowToScreen(Vec2(Number(index), Number(index + 1)));
  }
};

struct Driver::Command {
  std::string_view name;
  std::string_view usage;
  size_t fewestWords, mostWords;
  void (Driver::*run)(const Arguments&, Json&);
};

Driver::Driver(Engine& engine, Host& host, SpoilingTransport& network)
    : _engine(engine), _host(host), _network(network) {}

Json Driver::Execute(std::string_view line) {
  static constexpr Command Commands[] = {
      {"wait", "SECONDS", 1, 1, &Driver::Wait},
      {"until", "NODE [SECONDS]", 1, 2, &Driver::Until},
      {"tap", "NODE | X Y", 1, 2, &Driver::Tap},
      {"hold", "X Y SECONDS", 3, 3, &Driver::Hold},
      {"drag", "X1 Y1 X2 Y2", 4, 4, &Driver::Drag},
      {"scroll", "NODE DY", 2, 2, &Driver::Scroll},
      {"type", "TEXT", 1, SIZE_MAX, &Driver::Type},
      {"back", "", 0, 0, &Driver::Back},
      {"background", "", 0, 0, &Driver::Background},
      {"foreground", "", 0, 0, &Driver::Foreground},
      {"skip", "SECONDS", 1, 1, &Driver::Skip},
      {"net", "ok|down|stall|lose|STATUS [COUNT [PATH]]", 1, 3, &Driver::Net},
      {"autoplay", "on|off", 1, 1, &Driver::Autoplay},
      {"shot", "FILE", 1, SIZE_MAX, &Driver::Shot},
      {"tree", "", 0, 0, &Driver::Tree},
      {"state", "[screen]", 0, 1, &Driver::State},
      {"open", "TEMPLATE", 1, 1, &Driver::Open},
  };

  const std::string text = Trim(line);
  if (text.empty() || text.starts_with('#')) return {};
  const std::string name = text.substr(0, text.find(' '));
  const Arguments arguments{Trim(text.substr(name.size()))};
  try {
    const auto command = std::ranges::find(Commands, name, &Command::name);
    if (command == std::end(Commands)) throw std::runtime_error("there is no such command");
    const size_t count = arguments.words.size();
    if (count < command->fewestWords || count > command->mostWords) {
      throw std::runtime_error(Trim(fmt::format("usage: {} {}", name, command->usage)));
    }
    Json reply = Json::Object({{"ok", true}});
    (this->*command->run)(arguments, reply);
    return reply;
  } catch (const std::exception& error) {
    return Json::Object({{"ok", false}, {"error", fmt::format("{}: {}", text, error.what())}});
  }
}

int Driver::Run(const std::string& source) {
  const bool isFile = source != "-";
  const int input = isFile ? open(source.c_str(), O_RDONLY | O_CLOEXEC) : STDIN_FILENO;
  const ScopeGuard closeInput([&] {
    if (isFile && input >= 0) close(input);
  });

  std::string line;
  for (ssize_t count = 1; count > 0;) {
    if (input >= 0) AwaitInput(input);
    if (_engine.HasQuit()) break;
    // The end of input also ends the last line.
    char letter = '\n';
    count = input >= 0 ? read(input, &letter, 1) : -1;
    if (count < 0) {
      Log::Error("[Driver] Cannot read the commands in {}", source);
      return 1;
    }
    line += letter;
    if (letter != '\n') continue;

    const Json reply = Execute(std::exchange(line, {}));
    if (reply.IsNull()) continue;
    std::puts(reply.Dump().c_str());
    std::fflush(stdout);
    if (isFile && !reply.GetBool("ok")) return 1;
  }
  return 0;
}

// A window goes on playing meanwhile. Headless, time stands still but the room must not drop us.
void Driver::AwaitInput(int descriptor) {
  const bool isHeadless = dynamic_cast<HeadlessHost*>(&_host) != nullptr;
  pollfd wanted{descriptor, POLLIN, 0};
  while (!_engine.HasQuit() && poll(&wanted, 1, isHeadless ? IdlePollMs : 0) <= 0) {
    isHeadless ? RelayNetwork::Client().Serve() : Step();
  }
}

void Driver::Step() {
  if (_autoplay && !_isFingerTaken && _gesture.empty() && _host.RealTime() >= _nextMoveAt) {
    if (const auto move = MatchProbe::BestMove()) {
      QueueDrag(move->from, move->to);
      _nextMoveAt = _host.RealTime() + AutoplayPause;
    }
  }
  if (!_gesture.empty()) {
    _host.Inject(_gesture.front());
    _gesture.pop_front();
  }

  auto* headless = dynamic_cast<HeadlessHost*>(&_host);
  if (headless) headless->SetRealPace(_network.IsBusy() || NetworkHelper::IsProbeAwaited());
  _engine.Step();
  if (headless) EndFrameOnTheLink();
}

void Driver::EndFrameOnTheLink() {
  RoomClient& rooms = RelayNetwork::Client();
  // The link is made only once the network lets it through, seconds later while it is down; the
  // frames keep the clock's pace meanwhile, as a window's would, and as they do while a request
  // is out, rather than the first of them waiting for ENet to give the attempt up.
  const bool isBeingMade = rooms.State() == EClientState::Connecting;
  // A frame that sent nothing has nothing of its own for the service to deal with, and what the
  // service sent meanwhile is taken in by the next frame's poll; so only every few frames does it
  // wait, for a service that has hung to hold the game's time still within a fraction of a second,
  // as a round trip that never ends does.
  if (!isBeingMade && !rooms.IsAwaitingTheService() && ++_framesSinceRoundTrip < RoundTripFrames) {
    return;
  }
  _framesSinceRoundTrip = 0;
  rooms.RoundTrip(isBeingMade ? std::optional(FrameOfTheRealClock) : std::nullopt);
}

void Driver::RunFor(double seconds) {
  const double end = _host.RealTime() + seconds - Tolerance;
  while (_host.RealTime() < end && !_engine.HasQuit()) Step();
}

void Driver::Send(HostEvent event) {
  _host.Inject(std::move(event));
  Step();
}

void Driver::FinishGesture() {
  const ScopedFlag taken(_isFingerTaken);
  while (!_gesture.empty()) Step();
}

void Driver::Press(Vec2 point, double seconds) {
  FinishGesture();
  const ScopedFlag taken(_isFingerTaken);
  Send({EHostEvent::PointerDown, point});
  RunFor(seconds);
  Send({EHostEvent::PointerUp, point});
}

void Driver::QueueDrag(Vec2 from, Vec2 to) {
  _gesture.push_back({EHostEvent::PointerDown, from});
  for (int frame = 1; frame <= DragFrames; ++frame) {
    const float progress = static_cast<float>(frame) / DragFrames;
    _gesture.push_back({EHostEvent::PointerMove, Lerp(from, to, progress)});
  }
  _gesture.push_back({EHostEvent::PointerUp, to});
}

void Driver::Wait(const Arguments& arguments, Json&) { RunFor(arguments.Seconds(0)); }

void Driver::Until(const Arguments& arguments, Json&) {
  const double patience = arguments.words.size() > 1 ? arguments.Seconds(1) : DefaultPatience;
  const double end = _host.RealTime() + patience - Tolerance;
  while (!ScreenProbe::Find(arguments.words[0])) {
    if (_host.RealTime() >= end || _engine.HasQuit()) throw std::runtime_error("it did not appear");
    Step();
  }
}

void Driver::Tap(const Arguments& arguments, Json&) {
  FinishGesture();
  const bool isNamed = arguments.words.size() == 1;
  Press(isNamed ? ScreenProbe::PointOf(arguments.words[0]) : arguments.Point(0), TapSeconds);
}

void Driver::Hold(const Arguments& arguments, Json&) {
  Press(arguments.Point(0), arguments.Seconds(2));
}

void Driver::Drag(const Arguments& arguments, Json&) {
  QueueDrag(arguments.Point(0), arguments.Point(2));
  FinishGesture();
}

void Driver::Scroll(const Arguments& arguments, Json&) {
  Send({EHostEvent::Wheel, ScreenProbe::PointOf(arguments.words[0]), Vec2(0, arguments.Number(1))});
}

void Driver::Type(const Arguments& arguments, Json&) {
  Send({.type = EHostEvent::Text, .text = arguments.text});
}

void Driver::Back(const Arguments&, Json&) {
  Send({.type = EHostEvent::KeyDown, .key = EKey::Escape});
}

void Driver::Background(const Arguments&, Json&) { Send({EHostEvent::Background}); }
void Driver::Foreground(const Arguments&, Json&) { Send({EHostEvent::Foreground}); }

void Driver::Skip(const Arguments& arguments, Json&) {
  _host.SkipWallTime(arguments.Seconds(0));
  Step();
}

void Driver::Net(const Arguments& arguments, Json&) {
  using enum SpoilingTransport::EFault;
  const std::string& kind = arguments.words[0];
  std::optional<int> count;
  if (arguments.words.size() > 1) count = TruncateToInt(arguments.Number(1));
  std::string path = arguments.words.size() > 2 ? arguments.words[2] : "";

  if (kind == "ok") return _network.Spoil(None);
  if (kind == "down") return _network.Spoil(Down, count, 0, std::move(path));
  if (kind == "stall") return _network.Spoil(Stall, count, 0, std::move(path));
  if (kind == "lose") return _network.Spoil(Lost, count, 0, std::move(path));
  const int status = ParseInt(kind).value_or(0);
  if (status < 100 || status > 599) throw std::runtime_error(kind + " is no fault or HTTP status");
  _network.Spoil(Status, count, status, std::move(path));
}

void Driver::Autoplay(const Arguments& arguments, Json&) {
  const std::string& word = arguments.words[0];
  if (word != "on" && word != "off") throw std::runtime_error("usage: autoplay on|off");
  _autoplay = word == "on";
  FinishGesture();
}

void Driver::Shot(const Arguments& arguments, Json&) {
  const std::filesystem::path file = arguments.text;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
  if (!_host.SaveScreenshot(_engine.LastDrawList(), file)) {
    throw std::runtime_error("the picture could not be saved");
  }
}

void Driver::Tree(const Arguments&, Json& reply) {
  reply.Set("nodes", ScreenProbe::DescribeTree());
}

void Driver::State(const Arguments& arguments, Json& reply) {
  const bool isScreenOnly = !arguments.words.empty();
  if (isScreenOnly && arguments.words[0] != "screen")
    throw std::runtime_error("usage: state [screen]");
  reply.Set("time", Round(_host.RealTime(), 3))
      .Set("status", GameProbe::Status())
      .Set("popups", Json::ArrayOf(GameProbe::Popups()))
      .Set("room", GameProbe::Room())
      .Set("errors", Log::ErrorCount())
      .Set("nodes", Scene::NodeCount())
      .Set("tasks", TaskState::AliveCount());
  // The boards, their enemies and the best move are most of the cost of a look, which a caller
  // that only waits on a screen or a popup is spared.
  if (!isScreenOnly) reply.Set("match", MatchProbe::Describe());
}

void Driver::Open(const Arguments& arguments, Json&) {
  const Ref<Node> root = Template::Load(arguments.words[0]).Instantiate();
  if (const Ref<Canvas> canvas = root->GetComponent<Canvas>()) {
    canvas->SetSortingLayer(OpenedLayer);
    canvas->SetSortingOrder(OpenedOrder);
  }
  Step();
}

}  // namespace Lumaris
