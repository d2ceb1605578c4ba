/*
 * Lifts a panel's canvas to a fixed sorting order and puts it back, and places the panels of one
 * board. A lift stores the order it replaces and the lowering restores it; with -1 stored,
 * lowering does nothing.
 */
#include "game/presentation/hud/Match3UiBase.h"

#include "engine/assets/Fields.h"

namespace Lumaris {

void Match3UiBase::SetDimmedFocusOn() { Lift(OwnNode().GetComponent<Canvas>()); }

void Match3UiBase::SetDimmedFocusOff() { Lower(OwnNode().GetComponent<Canvas>()); }

void Match3UiBase::Lift(Ref<Canvas> canvas) {
  // A lifted canvas is left alone. From order 3, a second lift would otherwise store 10 as the old
  // order, and lowering would never bring back the 3.
  if (!canvas || canvas->SortingOrder() == DimmedFocusSortingOrder) return;
  LastSortingOrder = canvas->SortingOrder();
  canvas->SetSortingOrder(DimmedFocusSortingOrder);
}

void Match3UiBase::Lower(Ref<Canvas> canvas) const {
  if (canvas && LastSortingOrder != -1) canvas->SetSortingOrder(LastSortingOrder);
}

void Match3UiBaseGroupable::BindFields(Fields& fields) { BIND(container); }

void Match3UiBaseGroupable::Init(int groupId) {
  SetGroup(groupId);
  const float distance = Match3Config::IsCoOpMode() ? CoOpUiYPos : DefaultUiYPos;
  // The local board's panels go to -600, or -530 in co-op, and the other board's to the same
  // distance upwards.
  container->SetAnchoredY(IsLocalBoard() ? -distance : distance);
  lastSortingOrder = -1;
}

void Match3UiBaseGroupable::PlaceInSoloEvent(Vec2 anchoredPosition) {
  if (Match3Config::IsSoloEvent()) container->SetAnchoredPosition(anchoredPosition);
}

void Match3UiBaseGroupable::SetDimmedFocusOn() {
  const Ref<Canvas> canvas = OwnNode().GetComponent<Canvas>();
  if (!canvas) return;
  lastSortingOrder = canvas->SortingOrder();
  canvas->SetSortingOrder(DimmedFocusSortingOrder);
}

void Match3UiBaseGroupable::SetDimmedFocusOff() {
  const Ref<Canvas> canvas = OwnNode().GetComponent<Canvas>();
  if (canvas && lastSortingOrder != -1) canvas->SetSortingOrder(lastSortingOrder);
}

}  // namespace Lumaris
