// A canvas from text and a finger to touch it with. Points count from the screen's centre.
#pragma once

#include <fmt/core.h>

#include "engine/assets/Template.h"
#include "engine/ui/Ui.h"
#include "support/EngineTest.h"

namespace Velmora::Testing {

class UiFixture : public EngineTest {
 protected:
  void Show(std::string_view widgets) {
    root = Template::Parse(fmt::format("<Canvas>{}</Canvas>", widgets), "test").Instantiate();
    Step();
  }

  Ref<Node> Find(std::string_view id) const { return root->FindDescendant(id); }

  template <typename T>
  Ref<T> Get(std::string_view id) const {
    return Find(id)->GetComponent<T>();
  }

  /// In pixels from the bottom left.
  Rect Box(std::string_view id) const { return Ui::ScreenRect(*Find(id)).value(); }
  Vec2 ToScreen(Vec2 point) const { return point + host.ScreenSize() / 2.f; }

  void Send(HostEvent event) {
    host.Inject(std::move(event));
    Step();
  }

  void Down(Vec2 point) { Send({EHostEvent::PointerDown, ToScreen(point)}); }
  void MoveTo(Vec2 point) { Send({EHostEvent::PointerMove, ToScreen(point)}); }
  void Up(Vec2 point) { Send({EHostEvent::PointerUp, ToScreen(point)}); }

  void Tap(Vec2 point) {
    Down(point);
    Up(point);
  }

  /// Leaves the pointer down.
  void Pull(Vec2 from, Vec2 to) {
    Down(from);
    for (int step = 1; step <= 10; ++step) MoveTo(glm::mix(from, to, step / 10.f));
  }

  Ref<Node> root;
};

}  // namespace Velmora::Testing

namespace Velmora {

inline void PrintTo(const Rect& rect, std::ostream* out) {
  *out << fmt::format("({}, {}, {} x {})", rect.x, rect.y, rect.width, rect.height);
}

}  // namespace Velmora
