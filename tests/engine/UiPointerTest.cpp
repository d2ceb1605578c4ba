/*
 * Drives the UI through a headless host's pointer, key, text and wheel events, then checks which
 * node, button, view or field reacted. Most tests build a screen from inline markup with Show and
 * send input with the fixture's gestures. The reactions show either in component state or in the
 * `heard` log, which subscribed callbacks append to and Heard empties. Because that log is shared,
 * the order of its words proves the order of the signals. The cases run from raw polling through
 * clicks, hit testing and dragging to text composition.
 */
#include "UiFixture.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace Velmora::Testing {
namespace {

class UiPointerTest : public UiFixture {
 protected:
  void Record(std::string_view id) {
    const Ref<Button> button = Get<Button>(id);
    button->PointerDown.Subscribe(&owner, [this] { heard += "down "; });
    button->PointerUp.Subscribe(&owner, [this] { heard += "up "; });
    button->Clicked.Subscribe(&owner, [this] { heard += "click "; });
  }

  // Reading also clears the log, so each expectation covers only what was heard since the last
  // call.
  std::string Heard() { return std::exchange(heard, {}); }
  void Type(std::string text) { Send({.type = EHostEvent::Text, .text = std::move(text)}); }
  void Key(EKey key) { Send({.type = EHostEvent::KeyDown, .key = key}); }

  std::string heard;
};

// Three events are queued at once, yet the press and the release come out in separate steps. The
// first step stops at the press, at (1, 2). The second takes in the move and the release together,
// at (5, 6).
TEST_F(UiPointerTest, APollerSeesEveryPressAndReleaseOfABurst) {
  host.Inject({EHostEvent::PointerDown, {1, 2}});
  host.Inject({EHostEvent::PointerMove, {3, 4}});
  host.Inject({EHostEvent::PointerUp, {5, 6}});
  Step();
  EXPECT_TRUE(Input::PointerPressed() && Input::PointerHeld() && !Input::PointerReleased());
  EXPECT_EQ(Input::PointerPosition(), Vec2(1, 2));
  Step();
  EXPECT_TRUE(!Input::PointerPressed() && !Input::PointerHeld() && Input::PointerReleased());
  EXPECT_EQ(Input::PointerPosition(), Vec2(5, 6));
  Key(EKey::Escape);
  EXPECT_TRUE(Input::BackPressed() && !Input::PointerReleased());
  Step();
  EXPECT_FALSE(Input::BackPressed());
}

TEST_F(UiPointerTest, AButtonClicksOnlyWhenReleasedOverItAndInteractable) {
  // The centre lies on the blocking child panel, so a tap there shows that a press on a child
  // still reaches the button around it.
  Show(
      R"(<Button id="a" size="200"><Panel blocks="true" size="50"/></Button><Image color="#fff"/>)");
  Record("a");
  Tap({0, 0});
  EXPECT_EQ(Heard(), "down up click ");
  Down({0, 0});
  Up({300, 0});
  EXPECT_EQ(Heard(), "down up ");
  // Deactivating a held button still yields its "up", but no click.
  Down({0, 0});
  Find("a")->SetActive(false);
  Up({0, 0});
  EXPECT_EQ(Heard(), "down up ");
  Find("a")->SetActive(true);
  // A button that is not interactable stays silent altogether, without even a "down".
  Get<Button>("a")->SetInteractable(false);
  Tap({0, 0});
  EXPECT_EQ(Heard(), "");
}

TEST_F(UiPointerTest, AScreenMayBeDestroyedInsideItsOwnPressOrClick) {
  for (const auto signal : {&Button::PointerDown, &Button::PointerUp, &Button::Clicked}) {
    Show(R"(<ScrollView><Rect><Button id="a"/></Rect></ScrollView>)");
    ((*Get<Button>("a")).*signal).Subscribe(root, [this] { root->Destroy(); });
    Down({0, 0});
    // Three units must stay too short for a drag. Otherwise the scroll view would take the press,
    // Clicked would not fire, and the screen would survive the last round.
    MoveTo({0, 3});
    Up({0, 3});
    EXPECT_FALSE(root);
  }
}

TEST_F(UiPointerTest, ALiftedCanvasTakesTapsAboveADimmerOnlyWithARaycaster) {
  Show(
      R"(<Clip size="10" at="200 0"><Button id="a" size="900"/></Clip><Panel id="dim" style="dimmer"/>)");
  const Vec2 center = ToScreen({0, 0});
  // The button is big enough to cover the centre, but its clip leaves only 10 units around x =
  // 200. Its own canvas lifts it out of the clip and above the dimmer, though it takes no taps
  // until it has a raycaster.
  const Ref<Canvas> lifted = Find("a")->AddComponent<Canvas>();
  lifted->SetSortingOrder(20);
  EXPECT_EQ(Ui::HitTest(center), Find("dim"));
  Find("a")->AddComponent<GraphicRaycaster>();
  EXPECT_EQ(Ui::TapTarget(center), Find("a"));
  lifted->DestroyComponent();
  EXPECT_EQ(Ui::HitTest(center), Find("dim"));
  Find("dim")->SetActive(false);
  EXPECT_FALSE(Ui::HitTest(center));
  EXPECT_EQ(Ui::HitTest(ToScreen({200, 0})), Find("a"));
}

TEST_F(UiPointerTest, TheDeeperCameraTakesTheTapWhileItIsOn) {
  std::vector<Ref<Camera>> cameras;
  std::vector<Ref<Node>> buttons;
  // The deeper camera belongs to the screen shown first, so a win by the newest screen would fail
  // here.
  for (const int depth : {5, 1}) {
    Show(R"(<Button id="a"/>)");
    buttons.push_back(Find("a"));
    cameras.push_back(Node::Create("camera")->AddComponent<Camera>());
    cameras.back()->Depth = depth;
    root->GetComponent<Canvas>()->SetCamera(cameras.back());
  }
  EXPECT_EQ(Ui::HitTest({5, 5}), buttons[0]);
  cameras[0]->SetActive(false);
  EXPECT_EQ(Ui::HitTest({5, 5}), buttons[1]);
}

TEST_F(UiPointerTest, TogglesOfAGroupExcludeEachOtherByTapAndByCode) {
  Show(R"(<Row component="ToggleGroup">
            <Toggle id="a" style="tab" on="true"/><Toggle id="b" style="tab"/>
          </Row>)");
  for (const std::string id : {"a", "b"}) {
    // `id` is captured by value because the loop's string is gone by the time the toggle signals.
    Get<Toggle>(id)->ValueChanged.Subscribe(
        &owner, [this, id](bool isOn) { heard += id + (isOn ? "+" : "-"); });
  }
  Tap({90, 0});
  // The second tap finds "b" already on and changes nothing, since a tap cannot switch off the
  // group's chosen toggle. In the log the old toggle goes off before the new one goes on.
  Tap({90, 0});
  EXPECT_EQ(Heard(), "a-b+");
  Get<Toggle>("a")->SetIsOn(true);
  EXPECT_EQ(Heard(), "b-a+");
  EXPECT_FALSE(Find("b")->Find("toggleOn")->ActiveSelf());
}

TEST_F(UiPointerTest, ADragTakesThePressAndCoastsAndSpringsBack) {
  Show(R"(<ScrollView id="view" size="400">
            <Rect pin="fill-top" height="3000"><Button id="a"/></Rect>
          </ScrollView>)");
  Record("a");
  const Ref<ScrollView> view = Get<ScrollView>("view");
  const auto scrolled = [&] { return view->Content()->AnchoredPosition().y; };

  // The pointer travels 200 units and the content 180. The button hears its "up" but no click,
  // because the drag took the press.
  Pull({0, -100}, {0, 100});
  EXPECT_FLOAT_EQ(scrolled(), 180);
  Up({0, 100});
  EXPECT_EQ(Heard(), "down up ");
  RunFor(5);
  EXPECT_GT(scrolled(), 500);
  EXPECT_EQ(view->Velocity(), Vec2(0, 0));

  // 1 is the top, where the content's y is 0. Pulling 200 units past it moves the content by less
  // than 150, so the overscroll is damped, and after release it springs back to 0.
  view->SetVerticalNormalizedPosition(1);
  Pull({0, 100}, {0, -100});
  EXPECT_TRUE(scrolled() < -30 && scrolled() > -150) << scrolled();
  Up({0, -100});
  RunFor(1);
  EXPECT_NEAR(scrolled(), 0, 0.01);

  Send({.type = EHostEvent::Wheel, .position = ToScreen({0, 0}), .wheel = {0, -100}});
  RunFor(1);
  // The wheel stops at the far end: 3000 of content less 400 of view.
  EXPECT_NEAR(scrolled(), 2600, 0.01);
}

TEST_F(UiPointerTest, ADragGoesToTheNearestViewThatScrollsItsWay) {
  Show(R"(<ScrollView id="outer"><Rect pin="fill-top" height="3000">
            <ScrollView id="inner" horizontal="true"><Rect pin="fill-left" width="3000"/></ScrollView>
          </Rect></ScrollView>)");
  // Both pulls start at the same point over the inner view. The longer axis of the movement picks
  // the view, so the vertical pull passes the inner one by.
  for (const auto& [to, id] : {std::pair(Vec2(-200, 30), "inner"), {Vec2(30, 200), "outer"}}) {
    Pull({0, 0}, to);
    EXPECT_TRUE(Get<ScrollView>(id)->IsDragging()) << id;
    EXPECT_NE(Get<ScrollView>("inner")->IsDragging(), Get<ScrollView>("outer")->IsDragging());
    Up(to);
  }
}

TEST_F(UiPointerTest, ASliderFollowsThePointerWithinItsRange) {
  Show(R"(<Slider id="a" style="slider" width="400" max="10"/>)");
  std::vector<float> values;
  Get<Slider>("a")->ValueChanged.Subscribe(&owner, [&](float value) { values.push_back(value); });
  // The slider spans -200 to 200, so x = -100 is a quarter of the way: 2.5 of 10. At x = 300 the
  // value is held at 10, even with the pointer well off the slider in y. The release at 340 leaves
  // it at 10 and so signals nothing more.
  Down({-100, 0});
  MoveTo({300, 200});
  Up({340, 200});
  EXPECT_EQ(values, (std::vector<float>{2.5f, 10}));
  EXPECT_GT(Box("sliderHandle").Center().x, 530);
}

TEST_F(UiPointerTest, AnInputFieldComposesPastesAndKeepsItsLimit) {
  Show(R"(<InputField id="a" style="input" limit="5"><Text id="label"/></InputField>)");
  const Ref<InputField> field = Get<InputField>("a");
  field->EditEnded.Subscribe(&owner, [this](const std::string& text) { heard += text; });
  // Nothing has focus yet, so this text must not turn up in the field.
  Type("unheard");
  Tap({0, 0});
  Type("a한");
  Send({.type = EHostEvent::Composition, .text = "그"});
  // While a syllable is being composed, Backspace leaves the committed text alone. The label shows
  // the composition, but GetText does not.
  Key(EKey::Backspace);
  EXPECT_EQ(field->GetText(), "a한");
  EXPECT_EQ(Get<Text>("label")->GetText(), "a한그");
  Type("글");
  // The caret moves between the two syllables, so Backspace removes "한" and keeps "글".
  Key(EKey::Left);
  Key(EKey::Backspace);
  EXPECT_EQ(field->GetText(), "a글");

  // The line break is dropped and the limit counts characters, not bytes. With "a글" in the field
  // there is room for three more, so "xy日" goes in at the caret and "本語" is cut.
  host.SetClipboard("x\ny日本語");
  Key(EKey::Paste);
  EXPECT_EQ(field->GetText(), "axy日글");
  Key(EKey::Delete);
  Send({.type = EHostEvent::Composition, .text = "끝"});
  // Tapping elsewhere ends the edit and commits the syllable still being composed.
  Tap({0, 500});
  EXPECT_EQ(Heard(), "axy日끝");
  EXPECT_FALSE(field->IsFocused());
}

TEST_F(UiPointerTest, AnInputFieldKeepsEveryLetterOfFastTypingHoweverTheFramesCutIt) {
  Show(R"(<InputField id="a" style="input" limit="12"><Text id="label"/></InputField>)");
  const Ref<InputField> field = Get<InputField>("a");
  field->EditEnded.Subscribe(&owner, [this](const std::string& text) { heard += text; });
  const auto composing = [](std::string text) {
    return HostEvent{.type = EHostEvent::Composition, .text = std::move(text)};
  };
  // Committed text replaces the composition and may differ from it: "한" is showing when "하" is
  // committed, as its last letter moves on to begin "느".
  const auto typed = [](std::string text) {
    return HostEvent{.type = EHostEvent::Text, .text = std::move(text)};
  };
  // As an input method sends "하늘", each syllable composed letter by letter and given when the
  // next begins, then letters given at once, and a last syllable still composing when the player
  // taps the button.
  const std::vector<HostEvent> typing = {composing("ㅎ"), composing("하"), composing("한"),
                                         typed("하"),     composing("느"), composing("늘"),
                                         typed("늘"),     typed("a"),      typed("b"),
                                         composing("ㅂ"), composing("비"), composing("빛")};
  // Runs from one event a frame to all twelve in one. At five a frame the batches are 5, 5 and 2,
  // and the tap joins the last.
  for (size_t perFrame = 1; perFrame <= typing.size(); ++perFrame) {
    SCOPED_TRACE(fmt::format("{} events a frame", perFrame));
    Tap({0, 0});
    // The field keeps its text from the round before, so it is emptied after the tap has given it
    // focus again.
    field->SetText("");
    for (size_t next = 0; next < typing.size(); next += perFrame) {
      for (size_t i = next; i < std::min(next + perFrame, typing.size()); ++i) {
        host.Inject(typing[i]);
      }
      // The tap lands in the frame of the last letters.
      if (next + perFrame >= typing.size()) {
        host.Inject({EHostEvent::PointerDown, ToScreen({0, 500})});
        host.Inject({EHostEvent::PointerUp, ToScreen({0, 500})});
      }
      Step();
    }
    // The press and the release of a burst come out in separate steps, so the tap needs this
    // second one to finish.
    Step();
    EXPECT_EQ(Heard(), "하늘ab빛");
    EXPECT_FALSE(field->IsFocused());
  }
}

}  // namespace
}  // namespace Velmora::Testing
