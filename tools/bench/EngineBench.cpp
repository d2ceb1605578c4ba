// What a frame costs the engine. Only the figures of a release build mean anything.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <fmt/core.h>

#include <bit>

#include "engine/Engine.h"
#include "engine/Random.h"
#include "engine/assets/Template.h"
#include "engine/host/Display.h"
#include "engine/host/HeadlessHost.h"
#include "engine/host/SystemClock.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextLayout.h"
#include "engine/render/TextureAtlas.h"
#include "engine/tasks/Wait.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"

namespace Velmora {
namespace {

// The first TweenCount and TaskCount of the sprites get the extra work, so sprites 0 to 199 drift,
// scale and wait, while 200 to 1999 only drift.
constexpr int SpriteCount = 2000;
constexpr int TweenCount = 200;
constexpr int TaskCount = 200;
constexpr int PictureCount = 8;
constexpr int StillRowCount = 20;

/// Crosses the screen again and again.
class Drifter : public Component {
 public:
  // Never finishes: each wake draws a new wait of 1 to 5 seconds, so the number of waiting tasks
  // stays level while their wakes spread over many frames.
  Task<> Idle() {
    for (;;) co_await WaitSeconds(Random::Range(1.f, 5.f));
  }

 private:
  void OnUpdate() override {
    Vec2 position = Vec2(OwnNode().LocalPosition()) + _velocity * Time::Delta();
    // Both velocity parts are positive, so only the far edges need a test. The overshoot is
    // dropped, not carried over.
    if (position.x > ReferenceScreen.x) position.x = 0;
    if (position.y > ReferenceScreen.y) position.y = 0;
    OwnNode().SetLocalXY(position);
  }

  Vec2 _velocity{Random::Range(20.f, 200.f), Random::Range(20.f, 200.f)};
};

struct BusyScene {
  BusyScene() {
    host.DrawEveryFrame();
    const Ref<Node> camera = Node::Create("camera");
    camera->SetLocalXY(ReferenceScreen / 2.f);
    camera->AddComponent<Camera>();
    std::vector<Sprite> pictures;
    // Radii 8 to 15 give eight different pictures under one name. The largest spans 1 to 31,
    // inside its 32-pixel square.
    for (int i = 0; i < PictureCount; ++i) {
      constexpr auto Disc =
          R"(<svg width="32" height="32"><circle cx="16" cy="16" r="{}" fill="#fc3"/></svg>)";
      pictures.push_back(Sprite::FromSvg("disc", fmt::format(Disc, 8 + i)));
    }

    const Ref<Node> root = Node::Create("sprites");
    for (int i = 0; i < SpriteCount; ++i) {
      const Ref<Node> node = Node::Create("sprite", root);
      // Depths cycle through 0 to 6 and pictures through 0 to 7. As 7 and 8 share no factor, each
      // pairing turns up once in every 56 sprites.
      node->SetLocalPosition({ReferenceScreen * Vec2{Random::Value(), Random::Value()}, i % 7});
      node->AddComponent<SpriteRenderer>()->SetSprite(pictures[i % PictureCount]);
      const Ref<Drifter> drifter = node->AddComponent<Drifter>();
      if (i < TweenCount) TweenScale(node, 1.2f, 0.5f).SetLoops(Tween::Forever, ELoop::Yoyo);
      if (i < TaskCount) drifter->Idle();
    }
    // Leaves a finished draw list behind, which DrawBusyFrameAgainstBareSdl relies on because it
    // never steps the engine itself.
    engine.Step();
  }

  // Must stay above the engine, which is built from a reference to it and is destroyed first.
  HeadlessHost host;
  Engine engine{host};
};

/// Aim: at most 0.5 ms.
void UpdateAndBatchBusyFrame(benchmark::State& state) {
  BusyScene scene;
  for (auto iteration : state) scene.engine.Step();
  state.counters["quads"] = scene.engine.LastDrawList().QuadCount();
  state.counters["batches"] = static_cast<double>(scene.engine.LastDrawList().Batches().size());
}
BENCHMARK(UpdateAndBatchBusyFrame)->Unit(benchmark::kMillisecond);

/// The seconds until what `draw` asks for is in the frame buffer.
template <typename Draw>
double TimeDrawing(SDL_Renderer* renderer, Draw&& draw) {
  const double start = SystemClock::MonotonicSeconds();
  draw();
  const SDL_Rect corner{0, 0, 1, 1};
  uint32_t pixel = 0;
  // SDL may queue drawing commands, so the clock can't stop after draw() alone. Reading back
  // forces them through, and one pixel keeps the copy small; its value is not used.
  SDL_RenderReadPixels(renderer, &corner, SDL_PIXELFORMAT_RGBA32, &pixel, sizeof pixel);
  return SystemClock::MonotonicSeconds() - start;
}

/// Aim: a ratio of at most 1.25. The two take turns, so that other load slows both alike.
void DrawBusyFrameAgainstBareSdl(benchmark::State& state) {
  const BusyScene scene;
  const DrawList& list = scene.engine.LastDrawList();
  const auto display = Display::OpenOffscreen(scene.host.WindowSize());
  SDL_Renderer* renderer = display->NativeRenderer();
  // Needs at least one batch in the list. The bare drawing uses this one texture for all quads in
  // a single call.
  SDL_Texture* texture = display->Upload(*list.Batches().front().texture);

  std::vector<SDL_Vertex> triangles;
  for (int quad = 0; quad < list.QuadCount(); ++quad) {
    // Two triangles share the diagonal from corner 0 to 2. Quad 3 starts at vertex 12 and yields
    // 12, 13, 14, 12, 14, 15.
    for (const int corner : {0, 1, 2, 0, 2, 3}) {
      // The cast compiles only while both vertex types have the same size; it does not check that
      // their fields are in the same order.
      triangles.push_back(std::bit_cast<SDL_Vertex>(list.Vertices()[quad * 4 + corner]));
    }
  }
  const auto drawOurs = [&] { display->Draw(list); };
  const auto drawBare = [&] {
    SDL_RenderClear(renderer);
    SDL_RenderGeometry(renderer, texture, triangles.data(), static_cast<int>(triangles.size()),
                       nullptr, 0);
  };
  // The first drawing compiles shaders.
  TimeDrawing(renderer, drawOurs);
  TimeDrawing(renderer, drawBare);

  double ours = 0, bare = 0;
  for (auto iteration : state) {
    const double seconds = TimeDrawing(renderer, drawOurs);
    // Only our drawing counts as the reported time; the bare one enters the ratio alone.
    state.SetIterationTime(seconds);
    ours += seconds;
    bare += TimeDrawing(renderer, drawBare);
  }
  state.counters["ratio"] = ours / bare;
}
BENCHMARK(DrawBusyFrameAgainstBareSdl)
    ->UseManualTime()
    ->Iterations(100)
    ->Unit(benchmark::kMillisecond);

/// Aim: no layouts and no shapings.
void StillScreen(benchmark::State& state) {
  HeadlessHost host;
  host.DrawEveryFrame();
  Engine engine(host);
  std::string rows;
  for (int i = 0; i < StillRowCount; ++i) {
    rows += R"(<Row><Image size="40 40"/><Text text="Lightning 번개 稲妻"/></Row>)";
  }
  Template::Parse(fmt::format("<Canvas><Column>{}</Column></Canvas>", rows), "still").Instantiate();
  // The first frame has to come before the counts are read, so that the work of building the
  // screen stays out of them.
  engine.Step();

  const int64_t layouts = RectTransform::LayoutCount();
  const int64_t shapings = TextLayout::ShapeCount();
  for (auto iteration : state) engine.Step();
  // A total over all iterations, not a mean, so even one layout in a single frame shows.
  state.counters["layouts"] = static_cast<double>(RectTransform::LayoutCount() - layouts);
  state.counters["shapings"] = static_cast<double>(TextLayout::ShapeCount() - shapings);
  state.counters["quads"] = engine.LastDrawList().QuadCount();
}
BENCHMARK(StillScreen)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace Velmora
