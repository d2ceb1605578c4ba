/*
 * Drives screens built from templates in a headless client and checks what a player would see and
 * could touch. Most tests build a tree into the shared `root`, let the driver play commands
 * through Do, and then read the components back by id. Layout follows a resize only after some
 * played time, hence the short waits before sizes are read. The expected numbers come from the
 * screen sizes and margins given in each test.
 */
#include <gmock/gmock.h>

#include <set>

#include "engine/assets/Template.h"
#include "engine/host/HeadlessHost.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/Ui.h"
#include "game/ui/SafeArea.h"
#include "game/ui/UiItem.h"
#include "support/GameTest.h"

namespace Lumaris {
namespace {

class ScreenTest : public GameTest {
 protected:
  ScreenTest() { Open(); }

  // Casting to a reference throws std::bad_cast if the client runs on another host, so a wrong
  // set-up cannot go on unnoticed.
  HeadlessHost& Device() { return dynamic_cast<HeadlessHost&>(client->GetHost()); }

  template <typename T>
  Ref<T> Get(std::string_view id) const {
    // `root` must be set and must hold the id, since the found node is used without a check.
    return root->FindDescendant(id)->GetComponent<T>();
  }

  Ref<Node> root;
};

TEST_F(ScreenTest, TheGalleryCanBePlayedOnShortAndTallScreens) {
  for (const auto& [width, height] : {std::pair(720, 1280), {1080, 2400}}) {
    Device().Resize(width, height);
    root = Template::Load("Gallery/Gallery").Instantiate();
    // A tap lands in the middle of the slider, which is why its value is then about 0.5. The final
    // "!" of the typed text is not expected to arrive in the field.
    Do("wait 0.1\ntap tabKorean\ntap tglSwitch\ntap sldVolume\ntap infName\ntype 별똥별のStar!");
    EXPECT_FALSE(Get<Toggle>("tabEnglish")->IsOn() || Get<Toggle>("tglSwitch")->IsOn());
    EXPECT_NEAR(Get<Slider>("sldVolume")->Value(), 0.5, 0.01);
    EXPECT_EQ(Get<InputField>("infName")->GetText(), "별똥별のStar");
    // The last card must be out of sight first, or the scroll below would prove nothing.
    EXPECT_FALSE(IsVisible("lastCard"));
    Do("scroll scrCards -9\nuntil lastCard 1\nscroll scrList -9\nwait 1\ntap btnLast");
    // The tree goes before the next size is tried, so that the ids in the next round belong to one
    // gallery only.
    root->Destroy();
  }
}

TEST_F(ScreenTest, TheDriverOpensATemplateAndNamesWhatItCannotDo) {
  Do("open Gallery/Gallery\ntap tabJapanese");
  EXPECT_TRUE(IsVisible("Gallery/btnClose"));
  // Each pair is a line that the driver must refuse and a part of the reason it must give. Execute
  // is called directly, because here the failed reply is the thing to look at.
  for (const auto& [line, cause] : {std::pair{"jump 3", "no such command"},
                                    {"open Gallery/Nowhere", "Gallery/Nowhere"},
                                    {"wait soon", "soon is not a number"},
                                    {"tap nothingHere", "nothingHere"},
                                    {"net 42", "42 is no fault"},
                                    {"wait", "usage: wait SECONDS"}}) {
    const Json reply = client->GetDriver().Execute(line);
    EXPECT_FALSE(reply.GetBool("ok")) << line;
    EXPECT_THAT(reply.GetText("error"), testing::HasSubstr(cause)) << line;
  }
}

TEST_F(ScreenTest, ACentrePieceGrowsIntoATallScreensHeightUpToItsLimit) {
  // Laid out on the height that the bands above and below leave at 720x1280.
  const auto show = [&](float maxScale) {
    // The margins leave 1280 - 548 - 414 = 318 at the first size, which is exactly
    // `laidOutHeight`, so the scale starts at 1.
    root = Template::Parse(Format(R"(<Canvas><Rect id="room" margin="0 548 0 414">
        <Rect id="piece" component="GrowWithHeight" laidOutHeight="318" maxScale="{0}" margin="0 0 168 0">
          <Image size="200"/></Rect></Rect></Canvas>)",
                                  maxScale),
                           "piece")
               .Instantiate();
    Do("wait 0.1");
  };
  const auto scale = [&] { return root->FindDescendant("piece")->LocalScale().x; };
  // The scale expected without a limit: the room's present height over the laid-out one.
  const auto grown = [&] {
    return root->FindDescendant("room")->GetComponent<RectTransform>()->Size().y / 318;
  };
  // Where its centre is, in fractions of the screen.
  const auto centre = [&] {
    return root->FindDescendant("piece")->GetComponent<RectTransform>()->WorldRect().Center() /
           Device().ScreenSize();
  };
  Device().Resize(720, 1280);
  show(3);
  EXPECT_FLOAT_EQ(scale(), 1);
  const Vec2 before = centre();

  // The same tree lives through both resizes, so this also checks that the piece follows a change
  // of screen and not just its first layout.
  for (const auto& [width, height] : {std::pair(720, 1400), {1080, 2400}}) {
    Device().Resize(width, height);
    Do("wait 0.1");
    EXPECT_GT(grown(), 1.1f) << height;
    EXPECT_FLOAT_EQ(scale(), grown()) << height;
    // Only x is compared. The bands keep unequal fixed heights, so the room's own centre moves to
    // another fraction of a taller screen.
    EXPECT_NEAR(centre().x, before.x, 0.001f) << "it grows about its own place";
  }
  root->Destroy();

  // The device is still at 1080x2400, where the loop found room for more than 1.1, so here the
  // limit decides the scale.
  show(1.1f);
  EXPECT_FLOAT_EQ(scale(), 1.1f) << "the room beside it caps it";
  Device().Resize(720, 1280);
  Do("wait 0.1");
  EXPECT_FLOAT_EQ(scale(), 1) << "and it never shrinks below its laid-out size";
  root->Destroy();

  // A laid-out height of zero would leave the scale without a divisor, so the template is refused
  // with an error that names the attribute.
  EXPECT_THAT(
      [] {
        Template::Parse(R"(<Rect component="GrowWithHeight" laidOutHeight="0" maxScale="2"/>)",
                        "flat")
            .Instantiate();
      },
      testing::ThrowsMessage<TemplateError>(testing::HasSubstr("laidOutHeight")));
}

TEST_F(ScreenTest, TheTreeTellsWhatADimmerCovers) {
  // A dimmer over all but one lifted button, as a tutorial lays it.
  root = Template::Parse(R"(<Canvas>
      <Button id="dimmed" size="200 100" at="0 200"/>
      <Image id="veil" pin="fill" blocks="true"/>
      <Button id="lifted" size="200 100" at="0 -200"/></Canvas>)",
                         "veiled")
             .Instantiate();
  Do("wait 0.1");
  std::map<std::string, bool> covered;
  const Json tree = Do("tree");
  for (const Json& node : tree["nodes"].Items()) {
    // The last part of the path is the node's own id, which is enough to tell the two buttons
    // apart.
    covered[Split(node.GetText("path"), '/').back()] = node.GetBool("covered");
  }
  // Comparing the whole map also checks that the tree lists nothing else, neither the veil nor the
  // canvas.
  EXPECT_EQ(covered, (std::map<std::string, bool>{{"dimmed", true}, {"lifted", false}}));
  // What the tree calls covered, the driver must refuse to tap.
  EXPECT_FALSE(client->GetDriver().Execute("tap dimmed").GetBool("ok"));
}

TEST_F(ScreenTest, OneWalkFindsWhatTheTopIsAtEachPointAsAWalkForEachPointDoes) {
  // The gallery's scrolled and clipped lists, with a canvas of its own order over part of it,
  // a clip in it that holds a button wider than itself and a canvas of its own order, which
  // escapes it: everywhere on the screen, and off it.
  Device().Resize(720, 1280);
  root = Template::Load("Gallery/Gallery").Instantiate();
  const Ref<Node> over =
      Template::Parse(R"(<Canvas order="5"><Button id="over" size="300 500" at="-200 100"/>
          <Clip size="200 200" at="200 -300"><Button id="clipped" size="500 60" at="0 40"/>
          <Canvas order="3"><Button id="escaped" size="600 60" at="0 -40"/></Canvas></Clip>
          </Canvas>)",
                      "over")
          .Instantiate();
  Do("wait 0.1\nscroll scrCards -3\nscroll scrList -2\nwait 0.5");
  std::vector<Vec2> points;
  // The grid starts and ends outside the 720x1280 screen: 84 columns from -13 to 734 and 102 rows
  // from -17 to 1296, 8568 points in all. Steps of 9 and 13 are finer than any of the buttons
  // added above.
  for (float x = -13; x < 740; x += 9) {
    for (float y = -17; y < 1300; y += 13) points.push_back({x, y});
  }
  const std::vector<Ref<Node>> tops = Ui::HitTest(points);
  // Checked with an assertion that stops the test, as the loop below indexes `tops` by the points'
  // places.
  ASSERT_EQ(tops.size(), points.size());
  std::set<std::string> named;
  // The parent of "clipped" is the Clip, 200 wide around a button of 500, so 150 of the button
  // hangs over on either side and must not be hit there.
  const Rect clip = Ui::ScreenRect(*over->FindDescendant("clipped")->Parent()).value();
  for (size_t i = 0; i < points.size(); ++i) {
    const Ref<Node> one = Ui::HitTest(points[i]);
    // The walk for a single point serves as the reference. Both may find nothing, and then two
    // null references must agree.
    ASSERT_EQ(tops[i], one) << points[i].x << ", " << points[i].y;
    if (!one) continue;
    named.insert(one->Name());
    if (one->Name() == "clipped") EXPECT_TRUE(clip.Contains(points[i]));
  }
  // Guards against an agreement that means little: the points must really have met the upper
  // canvas, the clipped button, the one that escapes the clip and the gallery beneath.
  EXPECT_THAT(named, testing::IsSupersetOf({"over", "clipped", "escaped", "btnLast"}));
  EXPECT_GT(named.size(), 8u);
  over->Destroy();
  root->Destroy();
}

TEST_F(ScreenTest, AnItemKeepsOneBindingForEachButton) {
  root = Template::Parse(R"(<Canvas><Button id="a"/></Canvas>)", "item").Instantiate();
  const Ref<UiItem> item = root->AddComponent<UiItem>();
  const Ref<Button> button = Get<Button>("a");
  std::string heard;
  // The inner lambda copies `word`, which is gone once `say` returns, but refers to `heard`, which
  // outlives the bindings' use.
  const auto say = [&](const char* word) { return [&heard, word] { heard += word; }; };
  // Taking the text out with each tap leaves `heard` empty, so each expectation sees the effect of
  // one tap only.
  const auto tap = [&] {
    Do("tap a");
    return std::exchange(heard, {});
  };

  item->SetButtonAction(button, say("first"));
  // Replaces the first action instead of joining it: the tap gives "a", the node's name, and no
  // "first".
  item->SetButtonAction(button, [&](Ref<Button> pressed) { heard += pressed->GetNode()->Name(); });
  EXPECT_EQ(tap(), "a");
  // The hold pair takes the place of the click action in turn, so a plain tap gives "down up"
  // without the name.
  item->SetButtonHoldAction(button, say("down "), say("up"));
  EXPECT_EQ(tap(), "down up");

  // A subscription made beside the item's binding must outlast RemoveButtonAction, which takes
  // away only the binding.
  item->AddDisposable(button->Clicked.Subscribe(item, say("extra")));
  item->RemoveButtonAction(button);
  EXPECT_FALSE(item->HasButtonAction(button));
  EXPECT_EQ(tap(), "extra");

  item->SetButtonAction(button, say("gone"));
  // Disposing silences both the action and the extra subscription, yet the button still counts as
  // having an action. A later SetButtonAction must work all the same.
  item->DisposeItems();
  EXPECT_TRUE(item->HasButtonAction(button));
  EXPECT_EQ(tap(), "");
  item->SetButtonAction(button, say("again"));
  EXPECT_EQ(tap(), "again");
  EXPECT_THROW(item->SetButtonAction(nullptr, say("")), std::invalid_argument);
}

TEST_F(ScreenTest, TheCanvasAndTheSafeAreaFollowTheScreen) {
  constexpr auto Xml =
      R"(<Canvas component="AutoCanvasScaler"><Rect id="safe" component="SafeArea"/>
                            <Rect id="tall" component="SafeArea" conformY="false"/></Canvas>)";
  root = Template::Parse(Xml, "safe").Instantiate();
  // At 1080 wide the canvas is 720 units, 1.5 pixels to each, so 2340 pixels are 1560 units. The
  // inset of 90 pixels takes 60 of them and leaves 1500 for "safe", while "tall" ignores it.
  Device().Resize(1080, 2340);
  Device().SetSafeInsets(90, 0);
  Do("wait 0.1");
  EXPECT_NEAR(Get<RectTransform>("safe")->Height(), 1500, 0.01);
  EXPECT_NEAR(Get<RectTransform>("tall")->Height(), 1560, 0.01);
  // Losing 60 units at one end moves the middle by half of that, 30. The camera below moves the
  // opposite way.
  EXPECT_NEAR(SafeArea::GetPositionBySafeArea(true, false).y, -30, 0.01);
  const Ref<Node> camera = Node::Create("camera");
  SafeArea::SetPositionBySafeArea(camera, true, true);
  EXPECT_NEAR(camera->Position().y, 30, 0.01);

  // A rectangle that starts left of the screen is ignored, so the height from before stands.
  Get<SafeArea>("safe")->ApplySafeArea({-1, 0, 10, 10});
  EXPECT_NEAR(Get<RectTransform>("safe")->Height(), 1500, 0.01);

  // On a wide screen the height is held instead: 2048 pixels become 1280 units, 1.6 pixels to
  // each, and 1536 become 960. Keeping 720 units of width would leave only 960 of height.
  Device().Resize(1536, 2048);
  Do("wait 0.1");
  EXPECT_LT(glm::distance(root->GetComponent<Canvas>()->Size(), Vec2(960, 1280)), 0.01);

  // Announced before the component is added, because an error line is judged at the moment it is
  // logged.
  Testing::ExpectError("Cannot apply safe area - no RectTransform found on camera");
  camera->AddComponent<SafeArea>();
  // The reference turns false because the node does not survive the failed component.
  EXPECT_FALSE(camera);
}

}  // namespace
}  // namespace Lumaris
