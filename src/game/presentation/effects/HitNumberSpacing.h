// Keeps a board's hit numbers readable under heavy fire.
//
// Every number rises along the same path and never drifts sideways, and a younger number rises
// faster than an older one. So a new number that starts beside a shown one, above where that one
// has risen to, or below where it started, stays clear of it for as long as both are shown, even
// while both swell. Where there is no such place, the numbers in the way of the new one make way:
// the latest hit is the one a player reads.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "engine/scene/Node.h"
#include "game/Namespace.h"

namespace Lumaris {

class HitNumberSpacing {
 public:
  /// How far above its own place a number may start.
  static constexpr float MaxLift = 90;
  /// How far to either side.
  static constexpr float MaxSide = 60;
  /// How far below, which is tried only when every place above and beside is taken: at the top
  /// edge of the screen, or under a panel, there is no room above.
  static constexpr float MaxDrop = 90;
  /// How far from where it was hit a number's nearest edge may start before the place counts as
  /// under a cover: a number further out, in open sky, reads as a hit on nothing. Where every near
  /// place is only crowded, the numbers in the way make way, as under the heaviest fire.
  static constexpr float MaxAway = MaxLift;
  /// Beyond that, how much further out makes a place the worse of two.
  static constexpr float AwayStep = 30;
  /// The least room between two numbers; side by side they need more, or they read as one.
  static constexpr Vec2 Gap{12, 4};
  /// The most numbers around a new one whose edges are tried as its places.
  static constexpr size_t MostNear = 16;

  /// Game times until which a number shows in full, and at all.
  struct Life {
    double solidUntil;
    double shownUntil;
  };

  /// Where a number goes after it starts: how far it climbs, and how much larger than its size it
  /// swells on the way.
  struct Path {
    float rise;
    float swell;
  };

  /// `text` is the new number's text, posed where it starts, of the given size. Returns how far the
  /// number is to move: to the nearest place within the spread above and beside its own where it
  /// meets no other number, else the nearest such place below (by an edge the spread reaches as
  /// far again the other way), or, when fire is too heavy for that, where it meets the fewest, a
  /// fading one counting half; a place more than `MaxAway` from its own counts as crossing one
  /// more cover, and the nearer of two such places is taken however crowded; `makeWay` is then
  /// called on those, which go at once. Where there is a `view`, the number's whole path stays
  /// within it: one that would leave it by an edge starts that much further in. Nor does the path
  /// cross any of the `covers`, which are drawn over it or must stay readable: one that would
  /// starts beside the nearest, and the spread is searched from there; where every place within it
  /// crosses some, it takes one that crosses the fewest.
  Vec2 Place(Ref<Node> text, Vec2 size, Life life, std::optional<Rect> view = {},
             Path path = {0, 1}, std::span<const Rect> covers = {},
             std::function<void()> makeWay = {});

  /// `numbers` are drawn over the shown ones and must stay readable, but may have come where they
  /// are after those started: born there, shown again, or moved there otherwise than foreseen.
  /// Each shown number whose rise from here on meets one, unless it lies within a cover that the
  /// number was placed across, goes at once.
  void MakeWayFor(std::span<const Rect> numbers);

 private:
  struct Shown {
    Ref<Node> text;
    Vec2 start;
    /// Swollen.
    Vec2 reach;
    float rise;
    Life life;
    std::function<void()> makeWay;
    /// The covers that it was placed across, where there was no clear place.
    std::vector<Rect> across;
  };

  static Vec2 Apart(Vec2 reach, const Shown& shown) { return reach + shown.reach + Gap; }
  bool Meets(Vec2 at, Vec2 reach, const Shown& shown) const;
  /// Drops the numbers that have ended or gone back to their pool.
  void Forget(double now);
  /// The box that a number still sweeps, from where it has risen to.
  static Rect StillSwept(const Shown& shown);

  std::vector<Shown> _shown;
};

}  // namespace Lumaris
