/*
 * Shows a bonus tile and pools its views. Get numbers a view and then sets it up, which undoes the
 * shrinking and the edges of its last use.
 */
#include "game/presentation/board/BoardObject.h"

#include "engine/assets/Fields.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tasks/Wait.h"
#include "engine/tween/Tween.h"
#include "game/framework/assets/AssetsKey.h"
#include "game/match/Match3Pool.h"
#include "game/presentation/board/BoardViewUtil.h"

namespace Lumaris {
namespace {

constexpr float ShrinkSeconds = 0.3f;
constexpr float RemovalSeconds = 0.2f;

}  // namespace

void BoardObject::BindFields(Fields& fields) { BIND(boardRenderer, edgeTransform, edgeRenderers); }

void BoardObject::SetData(int groupId, EBoardType type) {
  SetGroup(groupId);
  // All rewards look alike.
  const bool isReward = EBoardTypeUtil::IsBossReward(type);
  boardRenderer->SetSprite(EBoardTypeUtil::ToSprite(isReward ? EBoardType::BossRewardStart : type));
  // Edges start hidden, so DrawEdge has to come after SetData. The scale is reset because a
  // removal leaves the node shrunk.
  edgeTransform->SetActive(false);
  GetNode()->SetLocalScale(1);
}

void BoardObject::DrawEdge(EBoardEdgeType type, bool top, bool right, bool bottom, bool left) {
  edgeTransform->SetActive(true);
  // The order of this list must match edgeRenderers, which needs an entry for each of the four
  // sides.
  for (size_t side = 0; const bool visible : {top, right, bottom, left}) {
    edgeRenderers.at(side++)->SetActive(visible);
  }
}

Routine BoardObject::RemoveRoutine(std::function<void()> callback) {
  TweenScale(GetNode(), 0.f, ShrinkSeconds);
  co_await WaitSeconds(RemovalSeconds);
  // Runs before the push, while the view is not yet free for another use.
  if (callback) callback();
  Match3Pool::Board()->Push(this);
}

Ref<BoardObject> BoardObjectPool::Get(int groupId, EBoardType type) {
  const Ref<BoardObject> view = Pool::Get(groupId, type);
  if (!view) return nullptr;
  // Counts uses, not views: a view handed out first as 1 may come back later as 2.
  view->Id = ++_generatedId;
  view->SetData(groupId, type);
  return view;
}

Ref<BoardObject> BoardObjectPool::Create(int, EBoardType) {
  return BoardViewUtil::Instantiate<BoardObject>(AssetsKey::Match3BoardObject, container);
}

}  // namespace Lumaris
