/*
 * Shared helpers for a board's views. One builds a node from a template and turns a template error
 * into a log line and an empty result; the others choose colours from the group, mode and block
 * level, or tween a node's scale and rotation.
 */
#include "game/presentation/board/BoardViewUtil.h"

#include <cmath>

#include "base/Log.h"
#include "engine/assets/Template.h"
#include "engine/tween/Tween.h"
#include "game/match/Match3Config.h"

namespace Lumaris::BoardViewUtil {
namespace {

constexpr Color FriendColor = Color::FromHex(0x45d8f5);
constexpr Color FoeColor = Color::FromHex(0xff5f7e);

constexpr float PunchStartScale = 0.6f;
constexpr float PunchSize = 0.2f;
constexpr float PunchSeconds = 0.1f;

}  // namespace

Ref<Node> InstantiateNode(std::string_view key, Ref<Node> parent) {
  try {
    return Template::Load(key).Instantiate(std::move(parent));
  } catch (const TemplateError& error) {
    Log::Error("[BoardView] {}", error.what());
    return nullptr;
  }
}

Color GetBoardColor(int groupId) {
  const bool isFoe = groupId != Match3Config::LocalUserGroupId && Match3Config::IsPvpMode();
  return isFoe ? FoeColor : FriendColor;
}

Color GetSymbolColor(int level) {
  if (level <= 0) return Color::Black().WithAlpha(0.5f);
  return Color::White().WithAlpha(level < Match3Config::MaxBlockLevel ? 0.85f : 1);
}

void Punch(Ref<Node> node) {
  // Earlier tweens go first, so that a second shot in quick succession starts again from the same
  // scale instead of competing with the first.
  KillTweens(node);
  node->SetLocalScale(PunchStartScale);
  TweenPunch(node, EProperty::Scale, Vec2(PunchSize), PunchSeconds).OnComplete(node, [node] {
    node->SetLocalScale(1);
  });
}

void TurnTo(Ref<Node> node, float degrees, float seconds) {
  const float from = node->LocalRotation();
  // The remainder lies between -180 and 180. From 350 to 10 degrees it is 20, so the tween runs to
  // 370 rather than back through 340.
  TweenRotation(node, from + std::remainder(degrees - from, 360.f), seconds);
}

}  // namespace Lumaris::BoardViewUtil
