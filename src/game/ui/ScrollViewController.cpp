/*
 * Covers the view with a few cells and rebinds them as the list scrolls. ReloadData sizes the
 * content for all records; OnScrolled then moves cells that have left one end to the other and
 * adds cells where the view is still bare. Positions are handled as distances from the content's
 * edge at record 0, so the same loops serve both directions and their reverse. HeadOf,
 * ViewHeadEdge and PlaceHeadAt convert between these distances and coordinates. OnAttach has to
 * run before the first load, since it finds the content.
 */
#include "game/ui/ScrollViewController.h"

#include <algorithm>

#include "engine/assets/Fields.h"
#include "engine/tween/Tween.h"

namespace Lumaris {

void RecyclingList::BindFields(Fields& fields) {
  // A template that is already set is kept.
  if (!cellObject) BIND(cellObject);
  BIND_OPTIONAL(scrollDirection, scrollReverse, defaultCellSize, spacing, contentPadding);
  BIND_OPTIONAL(activePadding, scrollingNonItemCountHead, scrollingNonItemCountTail);
  BIND_OPTIONAL(reverseSibling);
  _scrollView = OwnNode().GetComponent<ScrollView>();
  if (!_scrollView || OwnNode().ChildCount() == 0) {
    fields.Fail("a list needs a scroll view on its node and a child for its content");
  }
}

void RecyclingList::OnAttach() {
  _scrollView->SetVertical(IsVertical());
  _scrollView->SetHorizontal(!IsVertical());
  _content = _scrollView->Content();

  // The content hangs on the edge where record 0 is, and spans the view across the list.
  Anchors anchors{{0, 0}, {1, 1}};
  // A vertical list that is not reversed has Forward() -1, so both y anchors are 1, the top.
  // Because the two anchors coincide, the size delta along the list is the content's length
  // itself.
  anchors.min[Axis()] = anchors.max[Axis()] = Forward() > 0 ? 0 : 1;
  _content->SetPivot({0, 1});
  _content->SetAnchors(anchors.min, anchors.max);
  _content->SetOffsets({0, 0}, {0, 0});
  _scrollView->ValueChanged.Subscribe(this, [this](Vec2 position) { OnScrolled(position); });
}

bool RecyclingList::WantsDrag(Vec2 direction) const { return _scrollView->WantsDrag(direction); }

void RecyclingList::ReloadData(bool isReset, bool ignoreInActive) {
  if (ignoreInActive && !ActiveInHierarchy()) return;
  _isLoaded = true;

  float length = contentPadding.Total()[Axis()];
  // Ten records of 200 with a spacing of 20 and no padding give 2000 + 9 * 20 = 2180.
  for (int i = 0; i < RecordCount(); ++i) length += GetCellSize(i) + (i > 0 ? spacing : 0);
  Vec2 size = _content->SizeDelta();
  size[Axis()] = std::max(length, OwnRect().Size()[Axis()]);
  _content->SetSizeDelta(size);

  if (!isReset) {
    // A reversed list starts at the far side of its content, which only now has a size.
    if (_cells.empty() && scrollReverse) _scrollView->SetNormalizedPosition(_content->AnchorMin());
    UpdateCells();
    FillCells();
    return;
  }
  // The deque is emptied before the event below is raised, so FillCells finds no cells and starts
  // again at record 0.
  for (const Ref<RecyclingCell>& cell : std::exchange(_cells, {})) {
    if (cell) cell->DestroyNode();
  }
  _scrollView->SetNormalizedPosition(_content->AnchorMin());
  // Raised by hand, so that cells are built even if the position was already at the start.
  _scrollView->ValueChanged.Emit(_scrollView->NormalizedPosition());
}

void RecyclingList::Move(Vec2 delta, float seconds) {
  MoveTo(_content->AnchoredPosition() + delta, seconds);
}

void RecyclingList::MoveTo(Vec2 position, float seconds) {
  if (seconds <= 0) return _content->SetAnchoredPosition(position);
  TweenAnchoredPosition(_content->GetNode(), position, seconds);
}

void RecyclingList::SetPosition(Vec2 position) {
  _content->SetAnchoredPosition(position);
  OnScrolled(position);
}

void RecyclingList::MoveToBottom() { _scrollView->SetVerticalNormalizedPosition(0); }

float RecyclingList::IsOutOfVerticalScrollView(Ref<RecyclingCell> target, float canvasHeight,
                                               float additionalTop, float additionalBottom) const {
  const float half = defaultCellSize / 2;
  // Treats the cell as one of default size with its pivot in the middle. With size 200, no padding
  // or additions, a cell at y -1500 and the content at 200, depth is 1300. A canvas of 1280 with
  // offsets of 100 at both ends leaves 1280 - 200 - 100 = 980, so the result is 320.
  const float depth = std::abs(target->GetRect()->AnchoredPosition().y + ScrollRectYPosition());
  const float above = depth - additionalTop - (half + contentPadding.top);
  if (above < 0) return above;
  const float visible =
      canvasHeight - std::abs(OwnRect().OffsetMin().y) - std::abs(OwnRect().OffsetMax().y) - half;
  return std::max(depth + additionalBottom - visible, 0.f);
}

float RecyclingList::SizeOf(const RecyclingCell& cell) const {
  const float size = cell.GetCellSize();
  return size > 0 ? size : defaultCellSize;
}

float RecyclingList::HeadOf(const RecyclingCell& cell) const {
  // Signs are chosen so that later records lie at larger distances: a top edge at -220 is a head
  // of 220.
  if (IsVertical()) return scrollReverse ? cell.Bottom() : -cell.Top();
  return scrollReverse ? -cell.Right() : cell.Left();
}

float RecyclingList::TailOf(const RecyclingCell& cell) const {
  return HeadOf(cell) + cell.GetRect()->Size()[Axis()];
}

float RecyclingList::ViewHeadEdge() const {
  const float scrolled = -Forward() * _content->AnchoredPosition()[Axis()];
  // The content's pivot is its top left corner, which in a reversed list is at the far end, so the
  // length is added back. A reversed vertical content of 3000 at y 2800 gives -2800 + 3000 = 200.
  return scrolled + (scrollReverse ? _content->Size()[Axis()] : 0);
}

float RecyclingList::ActiveTailEdge() const {
  return ViewHeadEdge() + OwnRect().Size()[Axis()] + activePadding;
}

void RecyclingList::PlaceHeadAt(RecyclingCell& cell, float head) const {
  // The edge goes first because its setter zeroes the position on the other axis, which the
  // offsets then fill.
  if (IsVertical()) {
    scrollReverse ? cell.SetBottom(head) : cell.SetTop(-head);
    cell.SetOffsetHorizontal(contentPadding.left, contentPadding.right);
  } else {
    scrollReverse ? cell.SetRight(-head) : cell.SetLeft(head);
    cell.SetOffsetVertical(contentPadding.top, contentPadding.bottom);
  }
}

void RecyclingList::OnScrolled(Vec2 position) {
  if (!_isLoaded) return;
  ReuseCells(position - _scrollPosition);
  FillCells();
  _scrollPosition = position;
}

// Cells without size or spacing would never cover the view, so every loop ends on one.
bool RecyclingList::TakesRoom(const RecyclingCell& cell) const {
  return cell.GetRect()->Size()[Axis()] + spacing > 0;
}

void RecyclingList::ReuseCells(Vec2 scrollVector) {
  if (_cells.empty()) return;
  // Only the sign of the scroll is used; the distances come from the content's position.
  const float advance = scrollVector[Axis()] * Forward();
  // Without active padding, a cell of 200 at head 0 moves once the view's head reaches 200. One
  // scroll may pass several cells, hence the loop.
  while (advance > 0 && TakesRoom(*_cells.front()) &&
         ActiveHeadEdge() >= CellsHeadEdge() + SizeOf(*_cells.front())) {
    MoveCellFirstToLast();
  }
  while (advance < 0 && TakesRoom(*_cells.back()) &&
         ActiveTailEdge() <= CellsTailEdge() - SizeOf(*_cells.back())) {
    MoveCellLastToFirst();
  }
  if (advance < 0) CoverHead();
}

// On the way back the view may need one cell more than it ever did on the way out.
void RecyclingList::CoverHead() {
  // Each step lowers the front index, so this ends at record 0 even if cells take no room.
  while (_cells.front()->dataIndex > 0 && ActiveHeadEdge() < CellsHeadEdge() - spacing) {
    Prepend(NewCell(), _cells.front()->dataIndex - 1, CellsHeadEdge() - spacing);
  }
}

void RecyclingList::FillCells() {
  if (_cells.empty()) CreateCell(0);
  // For a view of 1000, cells of 200 and a spacing of 20, the fourth tail is 860 and 880 <= 1000
  // adds a fifth cell; its tail of 1080 ends the loop. Indexes may run past the last record, which
  // yields hidden cells.
  while (TakesRoom(*_cells.back()) && CellsTailEdge() + spacing <= ActiveTailEdge()) {
    CreateCell(_cells.back()->dataIndex + 1);
  }
}

void RecyclingList::CreateCell(int index) {
  // The padding on record 0's side; only the first cell needs it, as later ones follow their
  // neighbour.
  const float padding = (Forward() > 0 ? contentPadding.Min() : contentPadding.Max())[Axis()];
  const float head = _cells.empty() ? padding : CellsTailEdge() + spacing;
  Append(NewCell(), index, head);
}

Ref<RecyclingCell> RecyclingList::NewCell() {
  const Ref<RecyclingCell> cell = cellObject.Instantiate<RecyclingCell>(_content->GetNode());
  // With the content's own anchors, a cell's edges are measured from the side where record 0 sits.
  cell->SetAnchors(_content->AnchorMin(), _content->AnchorMax());
  cell->ScrollViewController = this;
  return cell;
}

void RecyclingList::Append(Ref<RecyclingCell> cell, int index, float head) {
  // Binding comes first because it sets the size. The cell joins the deque before its sibling
  // order is set, since that may count the deque.
  UpdateCell(*cell, index);
  PlaceHeadAt(*cell, head);
  _cells.push_back(cell);
  SetSiblingOrder(*cell, true);
}

void RecyclingList::Prepend(Ref<RecyclingCell> cell, int index, float tail) {
  UpdateCell(*cell, index);
  PlaceHeadAt(*cell, tail - cell->GetRect()->Size()[Axis()]);
  _cells.push_front(cell);
  SetSiblingOrder(*cell, false);
}

void RecyclingList::MoveCellFirstToLast() {
  const Ref<RecyclingCell> cell = _cells.front();
  // Index and head are read before the pop: with a single cell, front and back are the same and
  // the deque would then be empty.
  const int index = _cells.back()->dataIndex + 1;
  const float head = CellsTailEdge() + spacing;
  _cells.pop_front();
  Append(cell, index, head);
}

void RecyclingList::MoveCellLastToFirst() {
  const Ref<RecyclingCell> cell = _cells.back();
  const int index = _cells.front()->dataIndex - 1;
  const float tail = CellsHeadEdge() - spacing;
  _cells.pop_back();
  Prepend(cell, index, tail);
}

void RecyclingList::UpdateCell(RecyclingCell& cell, int index) {
  // Set before ShowRecord, so the cell can already read its index while it is being bound.
  cell.dataIndex = index;
  const bool hasRecord = index >= 0 && index < RecordCount();
  if (hasRecord) {
    ShowRecord(cell, index);
    // Asked only after binding, because the cell's answer depends on its record. A cell without a
    // record keeps its former size.
    IsVertical() ? cell.SetHeight(SizeOf(cell)) : cell.SetWidth(SizeOf(cell));
  }
  cell.SetActive(hasRecord);
}

void RecyclingList::UpdateCells() {
  if (_cells.empty()) return;
  int index = _cells.front()->dataIndex;
  float head = CellsHeadEdge();
  // Walks a copy, since binding a cell may change the list. The first cell keeps its index and
  // head, and the others are placed anew because sizes may have changed.
  for (const Ref<RecyclingCell>& cell : std::deque(_cells)) {
    UpdateCell(*cell, index++);
    PlaceHeadAt(*cell, head);
    head = TailOf(*cell) + spacing;
  }
}

void RecyclingList::SetSiblingOrder(RecyclingCell& cell, bool isLast) const {
  const bool hasOtherChildren = scrollingNonItemCountHead + scrollingNonItemCountTail != 0;
  const int count =
      hasOtherChildren ? static_cast<int>(_cells.size()) : _content->GetNode()->ChildCount();
  // With one head child and five cells, an appended cell goes to 1 + 4 = 5, or to 1 under
  // reverseSibling.
  const int place = isLast != reverseSibling ? count - 1 : 0;
  cell.GetNode()->SetSiblingIndex(scrollingNonItemCountHead + place);
}

}  // namespace Lumaris
