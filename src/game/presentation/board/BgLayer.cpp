/*
 * Sets up the scenery behind one board: a backdrop scaled to cover the screen, a start point, a
 * chain of road pieces between corners, and the goal at the last corner. Init runs the backdrop
 * and then the road, and both ask Match3Config and the board's ownership what to show. The road
 * pieces are kept in _enemyLines, which Dispose empties out of the scene and the tutorial focus
 * walks through. The goal calls are passed straight on to endPointObject.
 */
#include "game/presentation/board/BgLayer.h"

#include "base/Text.h"
#include "engine/assets/Fields.h"
#include "engine/host/Host.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "game/combat/goal/EndPointObject.h"
#include "game/combat/road/LineUtil.h"
#include "game/framework/assets/AssetsKey.h"
#include "game/framework/util/SceneExtensions.h"
#include "game/presentation/board/BoardViewUtil.h"
#include "game/presentation/board/EnemyLine.h"

namespace Lumaris {
namespace {

constexpr Vec2 StartPointSize{170, 100};
/// Before the enemies, which come out from under it.
constexpr float StartPointDepth = -500;
constexpr float PartnerStartPointX = 580;

// The challenge is asked first, so it wins over the support tower setting.
const char* BackdropName() {
  if (Match3Config::IsSingleChallengeMode()) return "ingame_bg_challenge";
  return Match3Config::IsSingleSupportTower() ? "ingame_bg_solo" : "ingame_bg_normal";
}

}  // namespace

void BgLayer::BindFields(Fields& fields) { BIND(bgRenderer, startPointRenderer, endPointObject); }

void BgLayer::Init(int groupId, bool rejoin) {
  Match3LayerBase::Init(groupId, rejoin);
  InitBackdrop();
  InitRoad();
}

// Only the local board draws a backdrop. The sprite is cleared first, so a partner's board, or a
// picture that is not found, shows none instead of an earlier one.
void BgLayer::InitBackdrop() {
  bgRenderer->SetSprite(nullptr);
  if (!IsLocalBoard()) return;
  const Sprite backdrop = Sprite::Find(
      Format("{0}/Textures/InGame/Background/{1}.png", AssetsKey::LocalDirectory, BackdropName()));
  if (!backdrop) return;
  backdrop.Preload();
  bgRenderer->SetSprite(backdrop);

  // The camera shows the whole reference space, and more along the screen's longer side.
  const Vec2 size = backdrop.Size();
  const Vec2 ratio = Host::Current().ScreenSize() / size;
  const Vec2 fit = IndexUtil::ScreenSize / size;
  // Stretches the fit on the tighter axis by how much longer the screen is on the other. With a
  // 1000x2000 picture, an 800x1600 reference space and a 1000x2400 screen, ratio is (1, 1.2) and
  // fit is (0.8, 0.8), so the scale is 0.8 * 1.2 = 0.96. The picture becomes 960x1920, which
  // covers the 800x1920 that the camera then shows.
  const float scale = ratio.x <= ratio.y ? fit.x * ratio.y / ratio.x : fit.y * ratio.x / ratio.y;
  bgRenderer->GetNode()->SetLocalScale(scale);
  bgRenderer->GetNode()->SetLocalPosition({IndexUtil::ScreenSize / 2.f, 1});
}

void BgLayer::InitRoad() {
  const bool isPartner = !IsLocalBoard() && Match3Config::IsCoOpMode();
  startPointRenderer->SetSize(StartPointSize);
  startPointRenderer->GetNode()->SetLocalPosition(
      {isPartner ? PartnerStartPointX : 0, 0, StartPointDepth});

  // Pieces join neighbouring corners, so there is one fewer than corners: 5 corners give 0-1, 1-2,
  // 2-3 and 3-4. The same index 4 is then the goal's corner.
  const int lastCorner = LineUtil::GetCornerCount(GroupId) - 1;
  for (int corner = 0; corner < lastCorner; ++corner) {
    const auto line = BoardViewUtil::Instantiate<EnemyLine>(AssetsKey::Match3EnemyLine, GetNode());
    if (!line) break;
    line->Init(GroupId, corner, corner + 1);
    _enemyLines.push_back(line);
  }

  // The challenge's road is a loop, without a goal.
  endPointObject->SetActive(!Match3Config::IsSingleChallengeMode());
  if (Match3Config::IsSingleChallengeMode()) return;
  const Vec2 goal = LineUtil::GetCornerAt(GroupId, lastCorner);
  endPointObject->SetUp(GroupId, goal.x, goal.y);
}

// Init appends to _enemyLines, so the old road has to be destroyed before the new one is laid.
void BgLayer::StopGameByMapTool() {
  Dispose();
  Init(GroupId, false);
}

void BgLayer::Dispose() { ExtensionMethod::DestroySceneObjectList(_enemyLines); }

void BgLayer::DisplayEndPointCollisionEffect() { endPointObject->DisplayEndPointCollisionEffect(); }

Vec3 BgLayer::GetEndPointPosition() const { return endPointObject->GetNode()->Position(); }

void BgLayer::FocusEndPointForTutorial(bool focus) {
  endPointObject->FocusEndPointForTutorial(focus);
}

void BgLayer::FocusChallengeModeEnemyLine(bool focus) {
  for (const Ref<EnemyLine>& line : _enemyLines) line->UpdateSortingLayer(focus);
}

}  // namespace Lumaris
