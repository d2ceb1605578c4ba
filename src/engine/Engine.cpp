/*
 * Runs each frame in a fixed order: host events, input, network completions, due tasks,
 * components, tweens, animation, layout and drawing. The constructor claims `current` and prepares
 * clocks, random sources and component names; the destructor takes the scene down first and gives
 * up `current` last. Drawing is lazy: Step marks the draw list stale, and LastDrawList fills it
 * when somebody asks.
 */
#include "engine/Engine.h"

#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/animation/Animator.h"
#include "engine/assets/ComponentTable.h"
#include "engine/host/Host.h"
#include "engine/input/Input.h"
#include "engine/render/Components.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureAtlas.h"
#include "engine/scene/Scene.h"
#include "engine/tasks/Wait.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Ui.h"

namespace Velmora {
namespace {

Engine* current = nullptr;

}  // namespace

Engine::Engine(Host& host, uint64_t seed) : _host(host), _drawList(std::make_unique<DrawList>()) {
  // A throw here skips the destructor, so the first engine keeps its place in `current`.
  if (current) throw std::logic_error("Another engine is running");
  current = this;
  Time::Reset(host.WallTimeMs());
  Random::Seed(seed);
  REGISTER_COMPONENT(Animator);
  RegisterRenderComponents();
  Ui::RegisterComponents();
}

Engine::~Engine() {
  // Set before the scene goes, so that code run by the teardown already sees IsShuttingDown as
  // true.
  _isShuttingDown = true;
  Scene::DestroyAll();
  Owner::Run().StopWork();
  Owner::Process().StopWork();
  KillAllTweens();
  Scheduler::Clear();
  Owner::FreeRetired();
  Ui::Reset();
  Input::Reset();
  current = nullptr;
}

Engine& Engine::Current() {
  if (!current) throw std::logic_error("No engine is running");
  return *current;
}

void Engine::Step() {
  const double frameSeconds = _host.BeginFrame();
  Time::Advance(frameSeconds, _host.RealTime(), _host.WallTimeMs());

  for (const HostEvent& event : _host.PollEvents()) Dispatch(event);
  // The remaining events are still dispatched after a quit, but the frame then ends without
  // updates or drawing.
  if (_hasQuit) return;
  Input::BeginFrame();
  Ui::DispatchInput();
  Polling.Emit();
  Scheduler::RunDueTasks();
  Scene::StartComponents();
  Scene::UpdateComponents();
  AdvanceTweens();
  Scene::AnimateComponents();
  Ui::UpdateLayout();
  Owner::FreeRetired();
  _isDrawn = false;
  if (_host.DrawsThisFrame()) {
    _host.Present(LastDrawList());
  } else {
    // The art still settles on a new size of the screen a frame later, as if drawn.
    TextureAtlas::Instance().BeginFrame(_host.ScreenSize());
  }
}

const DrawList& Engine::LastDrawList() const {
  if (!_isDrawn) {
    Renderer::DrawScene(*_drawList);
    _isDrawn = true;
  }
  return *_drawList;
}

void Engine::Quit() {
  // A second quit does nothing. The shutdown flag follows the notice, so that handlers can still
  // tell the two stages apart.
  if (std::exchange(_hasQuit, true)) return;
  Scene::NotifyQuit();
  _isShuttingDown = true;
}

bool Engine::IsShuttingDown() { return !current || current->_isShuttingDown; }

void Engine::Dispatch(const HostEvent& event) {
  switch (event.type) {
    case EHostEvent::Background: return SetInBackground(true);
    case EHostEvent::Foreground: return SetInBackground(false);
    case EHostEvent::LowMemory: return Scene::NotifyLowMemory();
    case EHostEvent::Quit: return Quit();
    default: return Input::Push(event);
  }
}

void Engine::SetInBackground(bool inBackground) {
  // The new state is stored before the components hear of it, and a repeated event notifies
  // nobody.
  if (inBackground != std::exchange(_isInBackground, inBackground))
    Scene::NotifyPause(inBackground);
}

}  // namespace Velmora
