#include "game/presentation/effects/HitNumberSpacing.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <tuple>
#include <unordered_map>

#include "engine/Time.h"
#include "game/presentation/hud/HudUtil.h"

namespace Lumaris {

bool HitNumberSpacing::Meets(Vec2 at, Vec2 reach, const Shown& shown) const {
  const Vec2 apart = Apart(reach, shown);
  const float risen = shown.text->Position().y;
  return std::abs(at.x - shown.start.x) < apart.x && at.y > shown.start.y - apart.y &&
         at.y < risen + apart.y;
}

void HitNumberSpacing::Forget(double now) {
  std::erase_if(_shown, [&](const Shown& shown) {
    return shown.life.shownUntil <= now || !shown.text || !shown.text->ActiveInHierarchy();
  });
}

Rect HitNumberSpacing::StillSwept(const Shown& shown) {
  const float risen = shown.text->Position().y;
  return Rect::FromCorners(
      {shown.start.x - shown.reach.x, risen - shown.reach.y},
      {shown.start.x + shown.reach.x, std::max(risen, shown.start.y + shown.rise) + shown.reach.y});
}

void HitNumberSpacing::MakeWayFor(std::span<const Rect> numbers) {
  Forget(Time::Now());
  if (_shown.empty() || numbers.empty()) return;

  // In cells as large as the largest of both, a number meets none beyond its own cell and the
  // eight around it.
  std::vector<Rect> swept;
  swept.reserve(_shown.size());
  Vec2 largest(1);
  for (const Shown& shown : _shown) {
    swept.push_back(StillSwept(shown));
    largest = glm::max(largest, swept.back().Size());
  }
  for (const Rect& number : numbers) largest = glm::max(largest, number.Size());
  const auto keyOf = [&](Vec2 at, glm::ivec2 step = {}) {
    const glm::ivec2 index = glm::ivec2(glm::floor(at / largest)) + step;
    return (static_cast<uint64_t>(static_cast<uint32_t>(index.x)) << 32) |
           static_cast<uint32_t>(index.y);
  };
  std::unordered_map<uint64_t, std::vector<size_t>> grid;
  for (size_t index = 0; index < swept.size(); ++index) {
    grid[keyOf(swept[index].Center())].push_back(index);
  }

  std::vector<bool> goes(_shown.size());
  for (const Rect& number : numbers) {
    for (int dx = -1; dx <= 1; ++dx) {
      for (int dy = -1; dy <= 1; ++dy) {
        const auto found = grid.find(keyOf(number.Center(), {dx, dy}));
        if (found == grid.end()) continue;
        for (const size_t index : found->second) {
          if (goes[index] ||
              !HudUtil::Meets(number.Center(), number.Size() / 2.f, std::span(&swept[index], 1))) {
            continue;
          }
          // Where it was placed across an enemy's number, the number is drawn over it as foreseen.
          const auto within = [&](const Rect& cover) {
            return glm::all(glm::greaterThanEqual(number.Min(), cover.Min())) &&
                   glm::all(glm::lessThanEqual(number.Max(), cover.Max()));
          };
          goes[index] = !std::ranges::any_of(_shown[index].across, within);
        }
      }
    }
  }
  for (size_t index = 0; index < _shown.size(); ++index) {
    if (goes[index] && _shown[index].makeWay) std::exchange(_shown[index].makeWay, {})();
  }
  size_t index = 0;
  std::erase_if(_shown, [&](const Shown&) { return goes[index++]; });
}

Vec2 HitNumberSpacing::Place(Ref<Node> text, Vec2 size, Life life, std::optional<Rect> view,
                             Path path, std::span<const Rect> covers,
                             std::function<void()> makeWay) {
  const double now = Time::Now();
  Forget(now);
  // A number that went back early may already be out again as this one.
  std::erase_if(_shown, [&](const Shown& shown) { return shown.text == text; });

  const Vec2 own(text->Position());
  const Vec2 half = size / 2.f;
  const Vec2 reach = half * path.swell;
  // The path from a place, swollen and risen, within the view.
  const auto isSeen = [&](Vec2 at) {
    return !view || (at.x - reach.x >= view->x && at.x + reach.x <= view->Max().x &&
                     at.y - reach.y >= view->y && at.y + reach.y + path.rise <= view->Max().y);
  };
  // The box that the path sweeps, from a place.
  const Vec2 sweptHalf = reach + Vec2(0, path.rise / 2);
  const Vec2 toSwept(0, path.rise / 2);
  // Its own place, moved in from any edge that it would cross and out from under the HUD.
  const Vec2 base = HudUtil::ClearOf(own + toSwept, sweptHalf, covers, view) - toSwept;

  // The spread around it. Beside a panel that it was moved out from under, or by an edge of the
  // screen, the part of the spread beyond is lost, so there it reaches as far again the other way:
  // the ends of the roads, in the corners and along the middle row, have as many places as
  // anywhere.
  Vec2 low(-MaxSide, -MaxDrop);
  Vec2 high(MaxSide, MaxLift);
  const Vec2 inView = HudUtil::ClearOf(own + toSwept, sweptHalf, {}, view) - toSwept;
  const Vec2 pushed = base - inView;
  for (const int axis : {0, 1}) {
    const float away = pushed[axis] > 0 ? -low[axis] : pushed[axis] < 0 ? -high[axis] : 0;
    low[axis] += away;
    high[axis] += away;
  }
  if (view) {
    const Vec2 least = view->Min() + reach;
    const Vec2 most = view->Max() - reach - Vec2(0, path.rise);
    for (const int axis : {0, 1}) {
      const float beyond = std::max(least[axis] - (base[axis] + low[axis]), 0.f) -
                           std::max(base[axis] + high[axis] - most[axis], 0.f);
      low[axis] += beyond;
      high[axis] += beyond;
    }
  }

  // Only the numbers that some place within the spread could meet count. No two shown meet, so
  // there are only as many as fit in the spread.
  std::vector<const Shown*> near;
  for (const Shown& shown : _shown) {
    const Vec2 apart = Apart(reach, shown);
    if (shown.start.x + apart.x > base.x + low.x && shown.start.x - apart.x < base.x + high.x &&
        shown.start.y - apart.y < base.y + high.y &&
        shown.text->Position().y + apart.y > base.y + low.y) {
      near.push_back(&shown);
    }
  }
  // Under the heaviest fire only the edges of the latest are tried, so that the search stays small.
  const auto latest = std::span(near).last(std::min(near.size(), MostNear));

  // Likewise the covers that a path from within the spread could cross.
  const Rect spread = Rect::FromCorners(base + low + toSwept - sweptHalf - Gap,
                                        base + high + toSwept + sweptHalf + Gap);
  std::vector<Rect> nearCovers;
  for (const Rect& cover : covers) {
    if (HudUtil::Meets(spread.Center(), spread.Size() / 2.f, std::span(&cover, 1))) {
      nearCovers.push_back(cover);
    }
  }
  // How many a place crosses, counted no further than `most`, which is already too many.
  const auto coveredBy = [&](Vec2 at, ptrdiff_t most) {
    ptrdiff_t crossed = 0;
    for (const Rect& cover : nearCovers) {
      if (!HudUtil::Meets(at + toSwept, sweptHalf, std::span(&cover, 1))) continue;
      if (++crossed > most) break;
    }
    return crossed;
  };

  // The places worth trying: its own, those just above, below or beside each near number, and
  // those beside each near cover, since where enemies crowd only the gaps between their numbers
  // may be clear.
  std::vector<float> xs{base.x};
  std::vector<float> ys{base.y};
  for (const Shown* shown : latest) {
    const Vec2 apart = Apart(reach, *shown);
    xs.push_back(shown->start.x - apart.x);
    xs.push_back(shown->start.x + apart.x);
    ys.push_back(shown->text->Position().y + apart.y);
    ys.push_back(shown->start.y - apart.y);
  }
  for (const Rect& cover : nearCovers) {
    xs.push_back(cover.x - sweptHalf.x - Gap.x);
    xs.push_back(cover.Max().x + sweptHalf.x + Gap.x);
    ys.push_back(cover.y - toSwept.y - sweptHalf.y - Gap.y);
    ys.push_back(cover.Max().y - toSwept.y + sweptHalf.y + Gap.y);
  }

  // Enemies on one stretch of road share their edges: each line is tried once, and only within
  // the spread, in the order found.
  const auto within = [&](std::vector<float>& values, int axis) {
    std::vector<float> kept;
    for (const float value : values) {
      const float offset = value - base[axis];
      if (offset >= low[axis] && offset <= high[axis] &&
          std::ranges::find(kept, value) == kept.end()) {
        kept.push_back(value);
      }
    }
    values = std::move(kept);
  };
  within(xs, 0);
  within(ys, 1);

  // How far a place leaves the number from where it was hit, moved in from the edges of the view
  // as it must be, in steps of `AwayStep` beyond `MaxAway`: 0 while it is by the hit. Out from
  // under a panel counts: a number beside the panel over its enemy is already a way off.
  const auto stepsAway = [&](Vec2 at) {
    const float away = glm::length(glm::max(glm::abs(at - inView) - half, Vec2(0)));
    return away <= MaxAway ? 0 : 1 + static_cast<int>((away - MaxAway) / AwayStep);
  };

  // A place under a cover is taken only where every place is, the one under the fewest. A place
  // too far from the hit counts as under one: in open sky a number reads as a hit on nothing, as
  // over the cells it reads as a hit there. Of those, the nearest step out is taken, however
  // crowded, and the numbers there make way: the further out, the less it reads as the hit's.
  Vec2 chosen = base;
  auto best =
      std::tuple(std::numeric_limits<ptrdiff_t>::max(), std::numeric_limits<int>::max(),
                 std::numeric_limits<int>::max(), true, std::numeric_limits<float>::infinity());
  for (const float x : xs) {
    for (const float y : ys) {
      const Vec2 offset(x - base.x, y - base.y);
      if (glm::any(glm::lessThan(offset, low)) || glm::any(glm::greaterThan(offset, high))) {
        continue;
      }
      if (!isSeen({x, y})) continue;
      // Most places lose on what they cross, so that is counted first, and only as far as needed.
      const int steps = stepsAway({x, y});
      const ptrdiff_t away = steps > 0 ? 1 : 0;
      const ptrdiff_t covered = away + coveredBy({x, y}, std::get<0>(best) - away);
      if (covered > std::get<0>(best)) continue;
      int met = 0;
      for (const Shown* shown : near) {
        if (Meets({x, y}, reach, *shown)) met += shown->life.solidUntil > now ? 2 : 1;
      }
      const auto cost = std::tuple(covered, steps, met, offset.y < 0, glm::length(offset));
      if (cost >= best) continue;
      best = cost;
      chosen = {x, y};
    }
  }
  // Those in its way go, so that every number shown is read whole.
  std::erase_if(_shown, [&](Shown& shown) {
    if (!Meets(chosen, reach, shown)) return false;
    if (shown.makeWay) std::exchange(shown.makeWay, {})();
    return true;
  });
  std::vector<Rect> across;
  if (std::get<0>(best) > 0) {
    for (const Rect& cover : nearCovers) {
      if (HudUtil::Meets(chosen + toSwept, sweptHalf, std::span(&cover, 1)))
        across.push_back(cover);
    }
  }
  _shown.push_back(
      {std::move(text), chosen, reach, path.rise, life, std::move(makeWay), std::move(across)});
  return chosen - own;
}

}  // namespace Lumaris
