/*
 * Checks a scrolling list that shows many records with few cells, by asking which record lies at a
 * given point of the view. Show builds the list from a template, SetCellData or ReloadData fills
 * it, and NumberAt finds the active cell under the point. Most expectations rest on cells of 100
 * with a spacing of 20, so that record n starts at n * 120 in a view 600 long.
 */
#include "game/ui/ScrollViewController.h"

#include <numeric>

#include "engine/assets/ComponentTable.h"
#include "support/GameTest.h"

namespace Lumaris {
namespace {

/// A record is a number; a negative one asks for a cell of that size.
class NumberCell : public ScrollViewBaseCell<int> {
 public:
  void UpdateContent(const int& data) override { number = data; }
  float GetCellSize() const override { return static_cast<float>(-number); }

  int number = 0;
};

class NumberList : public ScrollViewController<int> {
 public:
  // The cell's template is set on construction; a test that wants another calls UseCell before it
  // gives the list its data.
  NumberList() { UseCell(R"(<Rect component="NumberCell" size="100"/>)"); }
  void UseCell(std::string_view xml) { cellObject = Template::Parse(xml, "cell"); }
  float GetCellSize(int index) const override {
    // A record of -300 asks for 300; others, zero included, take the default.
    return CellData()[index] < 0 ? static_cast<float>(-CellData()[index]) : defaultCellSize;
  }
};

class ScrollViewControllerTest : public GameTest {
 protected:
  ScrollViewControllerTest() {
    Open();
    // Registered before a test parses its template, which names both components as text.
    REGISTER_COMPONENT(NumberCell);
    REGISTER_COMPONENT(NumberList);
  }

  void Show(std::string_view attributes, std::string_view others = "") {
    // The former list is destroyed first, so a test may call this repeatedly, as the one over the
    // layouts does.
    if (root) root->Destroy();
    constexpr auto Xml = R"(<Canvas><ScrollView id="list" component="NumberList" size="600" {}>
                              <Rect>{}</Rect></ScrollView></Canvas>)";
    root = Template::Parse(fmt::format(Xml, attributes, others), "list").Instantiate();
    list = root->GetComponentInChildren<NumberList>();
    view = root->GetComponentInChildren<ScrollView>();
  }

  static std::vector<int> Numbers(int count) {
    std::vector<int> numbers(count);
    std::iota(numbers.begin(), numbers.end(), 0);
    return numbers;
  }

  std::vector<Ref<NumberCell>> Cells() const {
    std::vector<Ref<NumberCell>> cells;
    // The lambda is generic, so the type of `cell` is dependent and the call to As needs the word
    // `template`.
    list->ForEachCell([&](auto cell) { cells.push_back(cell.template As<NumberCell>()); });
    return cells;
  }

  /// The record shown at a point of the view, from its centre; -1 for none.
  int NumberAt(Vec2 point) const {
    const Vec2 world = Vec2(list->GetNode()->Position()) + point;
    for (const Ref<NumberCell>& cell : Cells()) {
      // Inactive cells are passed over, since they may still hold the number of a record shown
      // earlier.
      if (cell->ActiveSelf() && cell->GetRect()->WorldRect().Contains(world)) return cell->number;
    }
    return -1;
  }

  Ref<Node> root;
  Ref<NumberList> list;
  Ref<ScrollView> view;
};

TEST_F(ScrollViewControllerTest, AThousandRowsKeepAScreenfulOfCellsInEveryLayout) {
  // `head` is just inside the edge where record 0 lies, past the padding.
  const std::pair<const char*, Vec2> layouts[] = {
      {"", {0, 285}},
      {R"(scrollReverse="true")", {0, -285}},
      {R"(scrollDirection="Horizontal")", {-285, 0}},
      {R"(scrollDirection="Horizontal" scrollReverse="true")", {285, 0}},
  };
  for (const auto& [layout, head] : layouts) {
    SCOPED_TRACE(layout);
    Show(fmt::format(R"(defaultCellSize="100" contentPadding="10" {})", layout));
    list->SetCellData(Numbers(1000));
    EXPECT_EQ(NumberAt(head), 0);
    // 285 * 1.04 is 296.4, which lies in the padding between 290 and the view's edge at 300.
    EXPECT_EQ(NumberAt(head * 1.04f), -1);
    EXPECT_EQ(Cells()[0]->GetRect()->Size(), head.x == 0 ? Vec2(580, 100) : Vec2(100, 580));

    // The content is 1000 * 100 + 999 * 20 + 2 * 10 = 120000 long, which is 1000 * 120; less the
    // view's 600, that is the way to the end. The sign of `head` gives the direction for each
    // layout.
    const Vec2 toEnd = glm::sign(head) * (1000.f * 120 - 600);
    list->Move(toEnd, 1);
    Do("wait 1.1");
    EXPECT_EQ(NumberAt(-head), 999);
    // Move is relative, so the way already gone is taken off again, which leaves the list 500
    // strides from its start.
    list->Move(glm::sign(head) * 120.f * 500.f - toEnd, 0);
    Do("wait 0.1");
    EXPECT_EQ(NumberAt(head), 500);
    // The view holds five strides of 120, and the bound leaves two cells over for those cut at the
    // edges.
    EXPECT_LE(view->Content()->GetNode()->ChildCount(), 7);

    list->SetCellData(Numbers(2));
    EXPECT_EQ(NumberAt(head), 0);
    EXPECT_EQ(NumberAt(-head), -1);
  }
}

TEST_F(ScrollViewControllerTest, AReloadInPlaceKeepsThePositionUntilTheListIsTooShort) {
  Show(R"(defaultCellSize="100")");
  list->SetCellData(Numbers(100));
  list->SetPosition({0, 120 * 50});
  Do("wait 0.1");
  list->CellData()[50] = 777;
  list->ReloadData(false, false);
  EXPECT_EQ(NumberAt({0, 290}), 777);

  // Three rows take only 3 * 100 + 2 * 20 = 340 of the 600, so the old position cannot stand and
  // the list returns to record 0.
  list->CellData().resize(3);
  list->ReloadData(false, false);
  Do("wait 2");
  EXPECT_EQ(NumberAt({0, 290}), 0);
}

TEST_F(ScrollViewControllerTest, AHiddenListWaitsForItsNextReload) {
  Show("");
  list->SetActive(false);
  list->SetCellData({-50, -300, -70});
  list->SetActive(true);
  Do("wait 0.1");
  EXPECT_TRUE(Cells().empty());
  list->ReloadData(false, false);
  EXPECT_EQ(Cells()[2]->Top(), -(50 + 20 + 300 + 20));
  // The records need only 50 + 20 + 300 + 20 + 70 = 460, but the content is never shorter than the
  // view here.
  EXPECT_EQ(view->Content()->Height(), 600);
}

TEST_F(ScrollViewControllerTest, CellsStayBetweenTheOtherChildren) {
  Show(R"(scrollingNonItemCountHead="1" scrollingNonItemCountTail="1")", "<Rect/><Rect/>");
  list->SetCellData(Numbers(50));
  for (const char* drag : {"drag 360 900 360 400", "drag 360 400 360 900"}) {
    Do(drag);
    // Place 0 belongs to the head child, so the cells must follow from 1 without a gap, in the
    // order of their records, after scrolling either way.
    int place = 1;
    for (const Ref<NumberCell>& cell : Cells()) EXPECT_EQ(cell->GetNode()->SiblingIndex(), place++);
  }
}

TEST_F(ScrollViewControllerTest, ALockedListIgnoresDragsButRecyclesWhenMoved) {
  Show(R"(defaultCellSize="100")");
  list->SetCellData(Numbers(100));
  list->SetScrollRectEnable(false);
  Do("drag 360 900 360 400");
  EXPECT_EQ(list->ScrollRectYPosition(), 0);
  // Locking stops only the drag: a move by code still arrives, and 20 strides bring record 20 to
  // the top.
  list->MoveTo({0, 120 * 20}, 0.3f);
  Do("wait 0.4");
  EXPECT_EQ(NumberAt({0, 290}), 20);
}

TEST_F(ScrollViewControllerTest, CellsWithoutSizeOrSpacingDoNotHangIt) {
  // With a stride of 0, endless cells would fit in the view, so the number of records has to end
  // the filling.
  Show(R"(defaultCellSize="0" spacing="0")");
  list->UseCell(R"(<Rect component="NumberCell" size="0"/>)");
  list->SetCellData(Numbers(3));
  Do("drag 360 900 360 400\nwait 1");
  EXPECT_LT(Cells().size(), 5u);
}

TEST_F(ScrollViewControllerTest, TellsHowFarACellIsOutOfTheBand) {
  Show(R"(defaultCellSize="100" margin="0 340" anchor="fill")");
  list->SetCellData(Numbers(10));
  // The margins leave a band of 1280 - 2 * 340 = 600. Cell 0 starts at its very top, 30 short of
  // the inner edge, so -30; cell 2 spans 240 to 340 and is inside; cell 4 ends at 580, 10 past 600
  // - 30, so 10.
  EXPECT_EQ(list->IsOutOfVerticalScrollView(Cells()[0], 1280, 30, 0), -30);
  EXPECT_EQ(list->IsOutOfVerticalScrollView(Cells()[2], 1280, 30, 30), 0);
  EXPECT_EQ(list->IsOutOfVerticalScrollView(Cells()[4], 1280, 0, 30), 10);
}

}  // namespace
}  // namespace Lumaris
