// A list of any length that keeps only the cells which cover its viewport, and binds them to other
// records as it scrolls. It sits on a scroll view:
//
//   <ScrollView component="MailList" cellObject="Mail/Cell" defaultCellSize="120">
//     <Rect/>
//   </ScrollView>
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "engine/assets/Template.h"
#include "engine/ui/ScrollView.h"
#include "game/ui/ScrollViewBaseCell.h"

namespace Lumaris {

/// All of the list that does not depend on the type of its records.
class RecyclingList : public Widget, public IDragHandler {
 public:
  enum class Direction { Vertical, Horizontal };

  /// Sizes the content. With `isReset` it starts over at the first record with new cells; otherwise
  /// it binds its cells again where they are. With `ignoreInActive` a hidden list does nothing.
  void ReloadData(bool isReset, bool ignoreInActive);

  // These take the content's anchored position. A time of zero moves at once.
  void Move(Vec2 delta, float seconds);
  void MoveTo(Vec2 position, float seconds);
  void SetPosition(Vec2 position);
  void MoveToBottom();
  float ScrollRectYPosition() const { return _content->AnchoredPosition().y; }

  /// Whether the player can drag it.
  void SetScrollRectEnable(bool enable) { _scrollView->SetEnabled(enable); }
  bool IsScrolling() const { return _isScrolling; }

  /// How far a cell lies above (negative) or below (positive) the visible band; 0 inside it.
  float IsOutOfVerticalScrollView(Ref<RecyclingCell> target, float canvasHeight,
                                  float additionalTop, float additionalBottom) const;

  /// A list whose cells differ in size overrides this to agree with the cells' own answer.
  virtual float GetCellSize(int index) const { return defaultCellSize; }

  void BindFields(Fields& fields) override;
  bool WantsDrag(Vec2 direction) const override;
  void OnBeginDrag(const PointerEvent& event) override { _isScrolling = true; }
  void OnEndDrag(const PointerEvent& event) override { _isScrolling = false; }

 protected:
  void OnAttach() override;

  virtual int RecordCount() const = 0;
  virtual void ShowRecord(RecyclingCell& cell, int index) = 0;
  const std::deque<Ref<RecyclingCell>>& Cells() const { return _cells; }
  Ref<RectTransform> Content() const { return _content; }

  Direction scrollDirection = Direction::Vertical;
  /// Record 0 sits at the bottom or right edge.
  bool scrollReverse = false;
  Template cellObject;
  float defaultCellSize = 200;
  float spacing = 20;
  Insets contentPadding;
  /// How far beyond each end of the viewport cells are kept.
  float activePadding = 0;
  /// Children of the content that are no cells, and stay before and after them.
  int scrollingNonItemCountHead = 0;
  int scrollingNonItemCountTail = 0;
  bool reverseSibling = false;

 private:
  bool IsVertical() const { return scrollDirection == Direction::Vertical; }
  int Axis() const { return IsVertical() ? 1 : 0; }
  /// 1 when later records lie to the right or above, else -1.
  float Forward() const { return IsVertical() == scrollReverse ? 1.f : -1.f; }
  float SizeOf(const RecyclingCell& cell) const;
  bool TakesRoom(const RecyclingCell& cell) const;

  // Distances along the list, from the content's edge at record 0.
  float HeadOf(const RecyclingCell& cell) const;
  float TailOf(const RecyclingCell& cell) const;
  float CellsHeadEdge() const { return HeadOf(*_cells.front()); }
  float CellsTailEdge() const { return TailOf(*_cells.back()); }
  float ViewHeadEdge() const;
  float ActiveHeadEdge() const { return ViewHeadEdge() - activePadding; }
  float ActiveTailEdge() const;
  void PlaceHeadAt(RecyclingCell& cell, float head) const;

  void OnScrolled(Vec2 position);
  void ReuseCells(Vec2 scrollVector);
  void FillCells();
  void CreateCell(int index);
  void CoverHead();
  Ref<RecyclingCell> NewCell();
  void Append(Ref<RecyclingCell> cell, int index, float head);
  void Prepend(Ref<RecyclingCell> cell, int index, float tail);
  void UpdateCell(RecyclingCell& cell, int index);
  void UpdateCells();
  void MoveCellFirstToLast();
  void MoveCellLastToFirst();
  void SetSiblingOrder(RecyclingCell& cell, bool isLast) const;

  Ref<ScrollView> _scrollView;
  Ref<RectTransform> _content;
  /// In record order. Those beyond the records are hidden but keep their place.
  std::deque<Ref<RecyclingCell>> _cells;
  Vec2 _scrollPosition{};
  bool _isScrolling = false;
  bool _isLoaded = false;
};

template <typename T>
class ScrollViewController : public RecyclingList {
 public:
  /// After changing it in place, call `ReloadData`.
  std::vector<T>& CellData() { return *_cellData; }
  const std::vector<T>& CellData() const { return *_cellData; }

  /// Shows the records from the first, unless the list is hidden.
  void SetCellData(std::vector<T> records) {
    ShareCellData(std::make_shared<std::vector<T>>(std::move(records)));
  }
  /// The same with a list that the caller keeps and refills.
  void ShareCellData(std::shared_ptr<std::vector<T>> records) {
    _cellData = std::move(records);
    ReloadData(true, true);
  }

  /// In record order, hidden cells included. A cell that was destroyed is passed as empty.
  void ForEachCell(const std::function<void(Ref<ScrollViewBaseCell<T>>)>& callback) const {
    if (!callback) return;
    for (const Ref<RecyclingCell>& cell : std::deque(Cells())) {
      callback(cell.As<ScrollViewBaseCell<T>>());
    }
  }

 private:
  int RecordCount() const override { return static_cast<int>(_cellData->size()); }
  void ShowRecord(RecyclingCell& cell, int index) override {
    // A copy, because the cell may change the list.
    dynamic_cast<ScrollViewBaseCell<T>&>(cell).UpdateContent(T((*_cellData)[index]));
  }

  std::shared_ptr<std::vector<T>> _cellData = std::make_shared<std::vector<T>>();
};

}  // namespace Lumaris
