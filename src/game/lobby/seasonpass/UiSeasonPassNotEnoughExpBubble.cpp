#include "game/lobby/seasonpass/UiSeasonPassNotEnoughExpBubble.h"

#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/framework/locale/LocaleUtil.h"

namespace Lumaris {
namespace {

/// Beyond this x of the world, the body steps left to stay in the list.
constexpr float RightEdge = 250;
constexpr Vec2 BodyPosition{0, -30};
constexpr Vec2 BodyPositionAtEdge{-60, -30};

}  // namespace

void UiSeasonPassNotEnoughExpBubble::BindFields(Fields& fields) {
  BIND(animator, btnBubble, txtSpeech);
}

void UiSeasonPassNotEnoughExpBubble::OnAwake() {
  btnBubble->Clicked.Subscribe(this, [this] { Hide(); });
}

void UiSeasonPassNotEnoughExpBubble::Display(bool inverse) {
  txtSpeech->SetText(LocaleUtil::ToLocale("SEASON_PASS_NOT_ENOUGH_EXP_BUBBLE"));
  IsDisplaying = true;
  const bool isAtEdge = OwnNode().Position().x > RightEdge;
  btnBubble->GetRect()->SetAnchoredPosition(isAtEdge ? BodyPositionAtEdge : BodyPosition);
  // The text is flipped a second time, and so stays upright.
  const Vec2 flip{1, inverse ? -1 : 1};
  OwnNode().SetLocalScale(flip);
  txtSpeech->GetNode()->SetLocalScale(flip);
  Play("SeasonPassNotEnoughExpAnim_show");
}

void UiSeasonPassNotEnoughExpBubble::Hide() {
  Play("SeasonPassNotEnoughExpAnim_hide");
  IsDisplaying = false;
}

void UiSeasonPassNotEnoughExpBubble::Play(std::string_view state) {
  animator->Rebind();
  animator->Play(state);
}

}  // namespace Lumaris
