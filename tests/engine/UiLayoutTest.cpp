/*
 * Shows small XML canvases and checks where widgets end up, what is laid out again after a change,
 * and which texts count as visible. Box gives screen pixels from the bottom left, while WorldRect
 * and AnchoredPosition are in the world's and the canvas's own units. Changes to a layout are
 * followed by a step before the boxes are read again.
 */
#include "UiFixture.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"

namespace Velmora::Testing {
namespace {

using UiLayoutTest = UiFixture;

TEST_F(UiLayoutTest, AttributesPlaceAWidget) {
  // The screen is 720 by 1280. Margins run left, bottom, right, top, so the second box is 720 - 10
  // - 30 = 680 wide. An anchor leaves the pivot in the centre: 1280 - 48 - 20 = 1212. A pin moves
  // the pivot as well: 1280 - 20 - 100 = 1160. Where a pin fills an axis, the margin decides and
  // the given width of 5 is ignored.
  const std::pair<const char*, Rect> cases[] = {
      {R"(<Rect id="a"/>)", {0, 0, 720, 1280}},
      {R"(<Rect id="a" margin="10 20 30 40"/>)", {10, 20, 680, 1220}},
      {R"(<Rect id="a" size="100 40" anchor="top" at="0 -48"/>)", {310, 1212, 100, 40}},
      {R"(<Rect id="a" size="100" pin="top-left" at="20 -20"/>)", {20, 1160, 100, 100}},
      {R"(<Rect id="a" size="5 90" pin="fill-bottom" margin="10 0"/>)", {10, 0, 700, 90}},
      {R"(<Image id="a" sprite="Kit/icon_gold"/>)", {328, 608, 64, 64}},
      {R"(<Image id="a" sprite="Kit/panel"/>)", {0, 0, 720, 1280}},
  };
  for (const auto& [xml, expected] : cases) {
    Show(xml);
    EXPECT_EQ(Box("a"), expected) << xml;
  }
}

TEST_F(UiLayoutTest, AnchoredPositionFollowsTheNodeAndSurvivesResizeCloneAndNewParent) {
  Show(R"(<Rect id="a" size="100" pin="top-right" at="-10 -10"/><Rect id="small" size="200"/>)");
  const Ref<RectTransform> rect = Get<RectTransform>("a");
  // Moves the node directly, past the RectTransform, which must still report the new offset of -10
  // - 20 = -30.
  Find("a")->SetLocalXY(Vec2(Find("a")->LocalPosition()) - Vec2(20, 0));
  EXPECT_EQ(rect->AnchoredPosition(), Vec2(-30, -10));

  host.Resize(1080, 2400);
  Step();
  EXPECT_EQ(root->GetComponent<Canvas>()->Size(), Vec2(720, 1600));
  // The canvas keeps its width of 720, so a unit is now 1.5 pixels. The left edge is 720 - 30 -
  // 100 = 590 units, or 885 pixels, and the bottom is 1600 - 10 - 100 = 1490, or 2235.
  EXPECT_EQ(Box("a"), (Rect{885, 2235, 150, 150}));
  EXPECT_EQ(Clone(rect, Find("small"))->AnchoredPosition(), Vec2(-30, -10));

  const Ref<Node> node = rect->GetNode();
  // Without keeping the world placement the anchored offset stays and the widget moves; the second
  // call does the opposite.
  node->SetParent(Find("small"), false);
  EXPECT_EQ(rect->AnchoredPosition(), Vec2(-30, -10));
  const Rect before = rect->WorldRect();
  node->SetParent(root, true);
  EXPECT_EQ(rect->WorldRect(), before);

  TweenAnchoredPosition(node, {0.1f, -0.7f}, 0.1f);
  RunFor(0.2);
  EXPECT_EQ(rect->AnchoredPosition(), Vec2(0.1f, -0.7f));
}

TEST_F(UiLayoutTest, ACanvasCoversItsCamerasView) {
  Show(R"(<Rect id="a" size="100" pin="bottom-left"/>)");
  const Ref<Camera> camera = Node::Create("camera")->AddComponent<Camera>();
  camera->OrthographicSize = 1280;
  camera->GetNode()->SetLocalXY({1000, 0});
  root->GetComponent<Canvas>()->SetCamera(camera);
  // The orthographic size is half the height of the view, which is thus 1440 by 2560 around (1000,
  // 0), with its corner at (280, -1280). The canvas doubles to cover it, yet the widget's place on
  // the screen stays the same.
  EXPECT_EQ(Get<RectTransform>("a")->WorldRect(), (Rect{280, -1280, 200, 200}));
  EXPECT_EQ(Box("a"), (Rect{0, 0, 100, 100}));
}

TEST_F(UiLayoutTest, ARowSharesSpareRoomAndClosesGaps) {
  Show(R"(<Row pin="bottom-left" size="500 100" padding="10" spacing="20" align="top-left">
            <Rect id="a" size="100 30"/><Rect id="b" grow="1" height="80"/><Rect id="c" size="40"/>
            <Rect ignoreLayout="true"/>
          </Row>)");
  EXPECT_EQ(Box("a"), (Rect{10, 60, 100, 30}));
  // Inside the padding 480 remain; less 100, 40 and two gaps of 20 that leaves 300 for the growing
  // child. The child that ignores the layout takes neither room nor a gap.
  EXPECT_EQ(Box("b"), (Rect{130, 10, 300, 80}));
  EXPECT_EQ(Box("c"), (Rect{450, 50, 40, 40}));
  Find("a")->SetActive(false);
  Get<RectTransform>("c")->SetWidth(60);
  Step();
  // With "a" off, its gap goes too: 480 - 60 - 20 = 400.
  EXPECT_EQ(Box("b"), (Rect{10, 10, 400, 80}));
}

TEST_F(UiLayoutTest, AColumnFitsWrappedTextGridsAndPreferredSizes) {
  Show(R"(<Column id="column" pin="top" width="220" fit="height" stretch="true">
            <Text id="text" wrap="true" text="One"/>
            <Grid id="grid" cell="100 50" spacing="10"><Rect/><Rect/><Rect id="third"/></Grid>
            <Rect id="section" component="LayoutElement" preferredHeight="30"/>
          </Column>)");
  const float line = Box("text").height;
  // Two cells and a gap, 210, fit into the width of 220, so three cells take two rows: 50 + 10 +
  // 50 = 110.
  EXPECT_EQ(Box("column").height, line + 110 + 30);
  // The column starts at 250 and the 210 wide block of cells is centred in it, hence 255.
  EXPECT_EQ(Box("third"), (Rect{255, 1280 - line - 110, 100, 50}));

  Get<Text>("text")->SetText("One two three four five six seven");
  Find("third")->Destroy();
  Get<LayoutElement>("section")->SetPreferredHeight(70);
  Step();
  EXPECT_GT(Box("text").height, line * 1.5f);
  // Two cells need one row, so the grid shrinks to 50 while the text and the section grow.
  EXPECT_EQ(Box("column").height, Box("text").height + 50 + 70);
}

TEST_F(UiLayoutTest, AnOutlineWidensTheSpacesBetweenWordsOnly) {
  Show(R"(<Text id="plain" text="a b" outline="0"/><Text id="outlined" text="a b" outline="10"/>
          <Text id="bare" text="ab" outline="0"/><Text id="word" text="ab" outline="10"/>)");
  const auto width = [&](const char* id) { return Get<Text>(id)->InkRect().width; };
  // One space widened by the outline of 10; the word without a space keeps its width.
  EXPECT_NEAR(width("outlined") - width("plain"), 10, 0.01);
  EXPECT_EQ(width("word"), width("bare"));
  EXPECT_EQ(Get<Text>("outlined")->PreferredWidth(), std::ceil(width("outlined")));
}

TEST_F(UiLayoutTest, AStillScreenRedoesNothing) {
  // Forces drawing on a still screen, so unchanged counters show that frames were drawn without
  // repeating layout or shaping. The quad count guards against an empty screen passing.
  host.DrawEveryFrame();
  Template::Load("Gallery/Gallery").Instantiate();
  Step();
  const int64_t layouts = RectTransform::LayoutCount();
  const int64_t shapings = TextLayout::ShapeCount();
  Step(5);
  EXPECT_GT(engine.LastDrawList().QuadCount(), 100);
  EXPECT_EQ(RectTransform::LayoutCount(), layouts);
  EXPECT_EQ(TextLayout::ShapeCount(), shapings);
}

TEST_F(UiLayoutTest, KeysFollowTheLocalizerUntilATextIsSet) {
  Show(R"(<Text id="a" key="A"/><Text id="hidden" key="B" active="false"/><Text id="c" key="C"/>)");
  // Setting a text before the localizer arrives detaches the widget from its key for good. The
  // hidden text must pick up the localizer although it was inactive when that was set.
  Get<Text>("c")->SetText("mine");
  Text::SetLocalizer([](const std::string& key) { return key + "!"; });
  Find("hidden")->SetActive(true);
  EXPECT_EQ(Get<Text>("a")->GetText(), "A!");
  EXPECT_EQ(Get<Text>("hidden")->GetText(), "B!");
  EXPECT_EQ(Get<Text>("c")->GetText(), "mine");
}

TEST_F(UiLayoutTest, WhatIsClippedFadedOrOffScreenIsNotVisible) {
  Show(
      R"(<Clip size="100"><Text text="half" size="100" at="50 0"/><Text text="out" at="200 0"/></Clip>
          <Group alpha="0"><Text text="faded"/></Group>
          <Text text="clear" alpha="0"/><Text text="far" at="900 0"/><Text text="boxless" at="0 0"/>)");
  std::vector<std::string> texts;
  for (const Ui::VisibleNode& visible : Ui::VisibleNodes()) {
    if (!visible.text.empty()) texts.push_back(visible.text);
    // The clip covers x from 310 to 410 and the text starts at 360, so only 50 of its 100 units
    // remain.
    if (visible.text == "half") EXPECT_EQ(visible.rect, (Rect{360, 590, 50, 100}));
  }
  // A text without a size of its own still counts as visible. The others drop out for lying
  // outside the clip or the screen, or for an alpha of zero, whether their own or the group's.
  EXPECT_EQ(texts, (std::vector<std::string>{"half", "boxless"}));
}

}  // namespace
}  // namespace Velmora::Testing
