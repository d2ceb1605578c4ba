#include "game/presentation/effects/HitNumberSpacing.h"

#include <algorithm>
#include <limits>

#include "engine/Time.h"
#include "game/presentation/hud/HudUtil.h"

namespace Lumaris {

bool HitNumberSpacing::Meets(Vec2 at, Vec2 half, const Shown& shown) const {
  const Vec2 apart = half + shown.half + Gap;
  const float risen = shown.text->Position().y;
  return std::abs(at.x - shown.start.x) < apart.x && at.y > shown.start.y - apart.y &&
         at.y < risen + apart.y;
}

Vec2 HitNumberSpacing::Place(Ref<Node> text, Vec2 size, Life life, std::optional<Rect> view,
                             Path path, std::span<const Rect> covers) {
  const double now = Time::Now();
  std::erase_if(_shown, [now](const Shown& shown) {
    return shown.life.shownUntil <= now || !shown.text || !shown.text->ActiveInHierarchy();
  });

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
  const auto isCovered = [&](Vec2 at) { return HudUtil::Meets(at + toSwept, sweptHalf, covers); };
  // Its own place, moved in from any edge that it would cross and out from under the HUD.
  const Vec2 base = HudUtil::ClearOf(own + toSwept, sweptHalf, covers, view) - toSwept;

  // Only the numbers that some place within the spread could meet count, and under the heaviest
  // fire only the latest of them, so that the search stays small however many are shown.
  std::vector<const Shown*> near;
  for (const Shown& shown : _shown) {
    const Vec2 apart = half + shown.half + Gap;
    if (std::abs(shown.start.x - base.x) < MaxSide + apart.x &&
        shown.start.y - apart.y < base.y + MaxLift && shown.text->Position().y + apart.y > base.y) {
      near.push_back(&shown);
    }
  }
  if (near.size() > MostNear) near.erase(near.begin(), near.end() - MostNear);

  // The places worth trying: its own, and those just above or beside each near number.
  std::vector<float> xs{base.x};
  std::vector<float> ys{base.y};
  for (const Shown* shown : near) {
    const Vec2 apart = half + shown->half + Gap;
    xs.push_back(shown->start.x - apart.x);
    xs.push_back(shown->start.x + apart.x);
    ys.push_back(shown->text->Position().y + apart.y);
  }

  Vec2 chosen = base;
  auto best = std::pair(std::numeric_limits<int>::max(), std::numeric_limits<float>::infinity());
  for (const float x : xs) {
    for (const float y : ys) {
      const Vec2 offset(x - base.x, y - base.y);
      if (std::abs(offset.x) > MaxSide || offset.y < 0 || offset.y > MaxLift) continue;
      if (!isSeen({x, y}) || isCovered({x, y})) continue;
      int met = 0;
      for (const Shown* shown : near) {
        if (Meets({x, y}, half, *shown)) met += shown->life.solidUntil > now ? 2 : 1;
      }
      const auto cost = std::pair(met, glm::length(offset));
      if (cost >= best) continue;
      best = cost;
      chosen = {x, y};
    }
  }
  _shown.push_back({std::move(text), chosen, half, life});
  return chosen - own;
}

}  // namespace Lumaris
