// What the HUD's panels have in common.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/Geometry.h"
#include "engine/render/Sprite.h"
#include "engine/tasks/Task.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "game/Namespace.h"
#include "game/combat/enemies/EnemyData.h"
#include "game/events/tutorial/TutorialManager.h"
#include "game/framework/events/ObserverManager.h"

namespace Velmora {
class Animator;
class Image;
class RectTransform;
}  // namespace Velmora

namespace Lumaris {

namespace HudUtil {

inline constexpr float FadeSeconds = 0.3f;
inline constexpr float DimmedAlpha = 0.8f;
/// Where the top row sits in the solo events, from the top of the screen.
inline constexpr float SingleTowerSupportPosY = -150;

/// In place of whatever fade is running.
Tween FadeTo(Ref<Graphic> graphic, float alpha, float seconds = FadeSeconds);
Tween FillTo(Ref<Image> image, float amount, float seconds = FadeSeconds);
/// From 0 to 1; full when nothing is needed.
float ShareOf(int current, int needed);
void Restart(Ref<Animator> animator, std::string_view state);

void PlaceInTopRow(Ref<RectTransform> rect);
/// The top row in the solo events, the middle of the screen in versus; else it stays.
void PlaceBetweenBoards(Ref<RectTransform> rect);

/// For the tutorial's requests to lift a panel of that board above its dimmer, and to lower it.
void ListenForFocus(ObserverManager::IReceiver* panel, int groupId = -1);
bool IsFocusOn(EObserverKey key, const Hashtable& param, TutorialManager::EDimmedTarget target);

/// Where a node of the HUD is drawn in the world: nowhere while it, or a canvas that holds it, is
/// off.
std::optional<Rect> DrawnRect(Ref<Node> node);
/// Whether a box of that half size at a point meets one of the rectangles.
bool Meets(Vec2 at, Vec2 half, std::span<const Rect> rects);
/// The nearest point to `at` where a box of that half size lies within `area`, if there is one,
/// and at least `gap` from each of `covers`: `at` itself when it is clear, else just beside one
/// or two of them. Where no point is clear, `at` moved into the area.
Vec2 ClearOf(Vec2 at, Vec2 half, std::span<const Rect> covers, std::optional<Rect> area = {},
             float gap = 2);

Sprite BossTypeSprite(EEnemyType type);
/// "Wave 3".
std::string WaveText(int waveNumber);
/// Asks first, unless a popup is open; a match without a peer waits for the answer.
Task<> ConfirmSurrender(std::function<void()> surrender);

}  // namespace HudUtil

}  // namespace Lumaris
