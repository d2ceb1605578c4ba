/*
 * Switches a good between its for-sale and owned looks. OnAttach records the original colours
 * once, and Show works from that record each time, so it can be called repeatedly in either
 * direction.
 */
#include "game/lobby/shop/OwnedLook.h"

#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/ui/Text.h"

namespace Lumaris {
namespace {

constexpr Color OwnedColor = Color::FromHex(0x3F3F3F);

}  // namespace

void OwnedLook::BindFields(Fields& fields) {
  BIND(face, imgCheck, headline, animator, forSaleState, ownedState);
  _hasForSaleColor = fields.Optional("forSaleColor", forSaleColor);
}

void OwnedLook::Show(bool isOwned) {
  animator->Rebind();
  for (const auto& [part, color] : _forSaleColors) {
    // Each part keeps its own alpha, so a half-transparent one is darkened but stays half
    // transparent.
    part->SetColor(isOwned ? OwnedColor.WithAlpha(color.a) : color);
  }
  headline->SetOutlineColor(isOwned ? Color::Black() : _forSaleOutline);
  imgCheck->SetActive(isOwned);
  animator->Play(isOwned ? ownedState : forSaleState);
}

void OwnedLook::OnAttach() {
  for (const Ref<Graphic>& part : face->GetComponentsInChildren<Graphic>(true)) {
    _forSaleColors.emplace_back(part, _hasForSaleColor ? forSaleColor : part->GetColor());
  }
  _forSaleOutline = headline->OutlineColor();
}

}  // namespace Lumaris
