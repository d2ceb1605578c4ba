// The window changes under a popup and a match, at either shape: resized to the other shape and
// back, shrunk to nothing as a minimised window may be, its focus lost and found, the app sent to
// the background and brought back. Afterward whatever stood still stands where it stood, a swap
// lands on the cells it names, and the board drawn at the other shape mid-match is the board that a
// match begun at that shape draws.
#include <gmock/gmock.h>

#include "driver/MatchProbe.h"
#include "engine/host/HeadlessHost.h"
#include "support/PlayTest.h"

namespace Lumaris {
namespace {

using Size = std::pair<int, int>;
constexpr Size Shapes[] = {{720, 1280}, {1080, 2400}};
constexpr const char* Changes[] = {"resize", "minimise", "focus", "background"};

/// Each node that is drawn, by its path and its place among those of the same path, at its place.
using Layout = std::map<std::string, std::string>;

class WindowChange : public PlayTest, public testing::WithParamInterface<int> {
 protected:
  HeadlessHost& Window() { return dynamic_cast<HeadlessHost&>(client->GetHost()); }
  Size Shape() const { return Shapes[GetParam()]; }
  Size OtherShape() const { return Shapes[1 - GetParam()]; }
  void Resize(Size size) { Window().Resize(size.first, size.second); }

  Layout Snapshot() {
    Layout layout;
    std::map<std::string, int> seen;
    const Json tree = Do("tree");
    for (const Json& node : tree["nodes"].Items()) {
      const std::string path = node.GetText("path");
      layout[path + "#" + std::to_string(seen[path]++)] = node["rect"].Dump();
    }
    return layout;
  }

  /// What stands still over the longest idle loop: the lobby's play buttons pulse once in three
  /// seconds and rest between, so a look a second apart may see two rests.
  Layout StillNodes() {
    Layout still = Snapshot();
    for (int look = 0; look < 7; ++look) {
      Do("wait 0.5");
      const Layout now = Snapshot();
      std::erase_if(still, [&](const auto& entry) {
        const auto found = now.find(entry.first);
        return found == now.end() || found->second != entry.second;
      });
    }
    return still;
  }

  void Change(std::string_view how) {
    if (how == "resize" || how == "minimise") {
      how == "resize" ? Resize(OtherShape()) : Window().Resize(0, 0);
      Do("wait 1");
      Resize(Shape());
    } else if (how == "focus") {
      Window().Inject({.type = EHostEvent::FocusLost});
      Do("wait 1");
      Window().Inject({.type = EHostEvent::FocusGained});
    } else {
      Do("background\nwait 1\nforeground");
    }
    Do("wait 1");
  }

  /// Each change in turn leaves what stood still before it where it stood.
  void ExpectEveryChangeToLeaveThingsInPlace(std::string_view where) {
    for (const char* how : Changes) {
      SCOPED_TRACE(Format("{0}, {1}", where, how));
      const Layout still = StillNodes();
      ASSERT_FALSE(still.empty());
      Change(how);
      ExpectInPlace(still, Snapshot());
    }
  }

  static void ExpectInPlace(const Layout& still, const Layout& now) {
    for (const auto& [node, rect] : still) {
      if (const auto found = now.find(node); found != now.end()) {
        EXPECT_EQ(found->second, rect) << node;
      }
    }
  }

  static Json Board() { return MatchProbe::Describe()["boards"][0]; }
};

TEST_P(WindowChange, LeavesEverythingInPlaceAndTheMatchInStep) {
  Open();
  Resize(Shape());
  Enrol();
  client->Launch();
  AwaitHome();
  Do("tap btnSetting\nuntil PopupSetting\nwait 1");
  ExpectEveryChangeToLeaveThingsInPlace("a popup of the lobby");
  Do("back\nwait 1");

  StartComputerMatch();
  Do("autoplay on\nwait 3");
  for (const char* how : Changes) {
    SCOPED_TRACE(how);
    const Layout still = StillNodes();
    const double wave = MatchProbe::Describe().GetInt("wave");
    const std::string played = Board()["types"].Dump();
    Change(how);
    ExpectInPlace(still, Snapshot());
    // Played on: the board changes and the waves come.
    RunUntil([&] { return Board()["types"].Dump() != played; }, 10);
    EXPECT_NE(Board()["types"].Dump(), played);
    EXPECT_GE(MatchProbe::Describe().GetInt("wave"), wave);
  }

  // A swap made after each change lands on the cells that it names.
  Do("autoplay off\nwait 2");
  const std::string cells = Board()["cells"].Dump();
  for (const char* how : Changes) {
    SCOPED_TRACE(how);
    Change(how);
    EXPECT_EQ(Board()["cells"].Dump(), cells);
    if (!RunUntil([] { return MatchProbe::Describe()["move"].IsArray(); }, 20)) continue;
    const Json move = MatchProbe::Describe()["move"];
    const std::string types = Board()["types"].Dump();
    Do(Format("drag {0} {1} {2} {3}\nwait 1.5", move[0].AsInt(), move[1].AsInt(), move[2].AsInt(),
              move[3].AsInt()));
    EXPECT_NE(Board()["types"].Dump(), types) << "the swap missed";
  }
  // At the other shape for good, as a match begun at it draws it.
  Resize(OtherShape());
  Do("wait 1");
  const std::string cellsAtTheOther = Board()["cells"].Dump();
  Resize(Shape());

  Do("wait 1\ntap btnSurrender\nuntil PopupAlert\nwait 0.5");
  ExpectEveryChangeToLeaveThingsInPlace("the alert of a match");
  Do("tap PopupAlert/btnOk");
  AwaitStatus(EStatus::InGameEnd);
  Do("until PopupDefenceEnd/btnOk\nwait 1");
  ExpectEveryChangeToLeaveThingsInPlace("the result");
  Do("tap PopupDefenceEnd/btnOk");
  AwaitStatus(EStatus::Lobby);
  Do("wait 5");
  AwaitHome();

  Resize(OtherShape());
  StartComputerMatch();
  EXPECT_EQ(Board()["cells"].Dump(), cellsAtTheOther);
}

INSTANTIATE_TEST_SUITE_P(EitherShape, WindowChange, testing::Values(0, 1), [](const auto& info) {
  const Size shape = Shapes[info.param];
  return Format("At{0}x{1}", shape.first, shape.second);
});

}  // namespace
}  // namespace Lumaris
