/*
 * Tests how PopupManager creates, stacks and closes popups, with the game driven in scripted waits
 * or single frames. The tests ask for popups in awkward moments, such as while another is being
 * made or closed, then compare the list of open popups and the answers their callbacks received.
 * The rules under test are that a question is answered once, that an alert lies above the loading
 * overlay and the overlay above other popups, that each request for the overlay needs its own
 * release, and that a request for an alert is not lost to another popup's creation.
 */
#include <gmock/gmock.h>

#include "driver/GameProbe.h"
#include "driver/ScreenProbe.h"
#include "engine/animation/Animator.h"
#include "engine/host/Host.h"
#include "engine/ui/Text.h"
#include "engine/ui/Ui.h"
#include "game/popups/PopupManager.h"
#include "game/popups/common/PopupAlert.h"
#include "game/popups/shop/PopupDailyGoods.h"
#include "support/GameTest.h"

namespace Lumaris {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Its key names no template, so its creation fails; that is its whole use.
class PopupWithoutTemplate : public PopupBase {
 public:
  static constexpr PopupAttribute Attribute{.AssetKey = "Popup/Missing"};
};

class PopupFrameworkTest : public GameTest {
 protected:
  void SetUp() override {
    Open();
    popups = PopupManager::Instance();
    Await(popups->Initialize());
  }

  void Ask() {
    // Each answer is appended and not just stored, so that one told twice or not at all changes
    // the length of the list.
    popups->ShowAlertTwoButton("Title", "Sure?", [this](bool ok) { answers.push_back(ok); });
  }

  Ref<PopupManager> popups;
  std::vector<bool> answers;
};

TEST_F(PopupFrameworkTest, AQuestionIsAnsweredOnceHoweverItCloses) {
  for (const char* way : {"tap btnOk", "tap btnCancel", "tap 10 10"}) {
    // Two requests in one frame and a third once the alert is up must give a single alert. Over
    // the three ways to close it nine are asked for and three answers come back, a tap outside
    // counting as "no".
    Ask();
    Ask();
    Do("wait 0.5");
    Ask();
    Do(way);
    Do("wait 0.5");
    EXPECT_THAT(GameProbe::Popups(), IsEmpty());
  }
  EXPECT_THAT(answers, ElementsAre(true, false, false));
}

TEST_F(PopupFrameworkTest, AClosingPopupWhoseAnimatorHasGoneTakesASecond) {
  // Whether the animator went before the close began, or in its first frame.
  for (const bool goesFirst : {true, false}) {
    SCOPED_TRACE(goesFirst);
    answers.clear();
    Ask();
    Do("wait 0.5");
    const Ref<PopupBase> alert = popups->GetActiveLastPopup();
    ASSERT_TRUE(alert->GetAnimator());
    // Destroying it on this side of ClosePopup or on the other covers both cases: a close that
    // starts without an animator, and one that loses it while waiting on it.
    if (goesFirst) alert->GetAnimator()->DestroyComponent();
    alert->ClosePopup();
    if (!goesFirst) alert->GetAnimator()->DestroyComponent();
    // The two waits bracket the one-second fallback: nothing is told at 0.9 seconds, and the
    // answer is there by 1.1.
    Do("wait 0.9");
    EXPECT_THAT(answers, IsEmpty()) << "the close did not wait";
    Do("wait 0.2");
    // A close without a choice is told as "no".
    EXPECT_THAT(answers, ElementsAre(false));
  }
}

TEST_F(PopupFrameworkTest, AnAlertIsAsTallAsItsTextNeedsAndKeepsItsButtonsAndItsMiddle) {
  struct Shape {
    Rect panel, text, ok;
    // The height the text asks for, which may be more than the height it was given.
    float needs;
  };
  // Opens an alert, lets it settle, measures it and closes it again, so that each shape is taken
  // with no other alert open. The rectangles are copied out before the close, as its nodes do not
  // outlast it.
  const auto show = [&](std::string contents) {
    const Ref<PopupAlert> alert = Await(popups->ShowAlertTwoButton("Title", contents, nullptr));
    Do("wait 0.5");
    const auto rect = [](std::string_view name) {
      return ScreenProbe::Find(name).value().rect.value();
    };
    const Ref<Text> text = ScreenProbe::Find("txtContents")->node->GetComponent<Text>();
    Shape shape{rect("PopupAlert/panel"), rect("txtContents"), rect("btnOk"),
                text->PreferredHeight()};
    alert->ClosePopup();
    Do("wait 0.5");
    return shape;
  };
  std::string endless;
  // 40 sentences of 32 characters, 1280 in all, more than the dialog will grow for.
  for (int line = 0; line < 40; ++line) endless += "A sentence that goes on and on. ";
  const Shape one = show("One line."), four = show("One\nTwo\nThree\nFour"), all = show(endless);

  EXPECT_LT(one.panel.height, four.panel.height);
  EXPECT_LT(four.panel.height, all.panel.height);
  EXPECT_GE(four.text.height, four.needs) << "four lines fit without shrinking";
  EXPECT_LT(all.text.height, all.needs) << "and a wall of text stops the dialog growing";
  for (const Shape& shape : {one, four, all}) {
    // The panel grows evenly up and down, so its middle may move by no more than one unit.
    EXPECT_NEAR(shape.panel.Center().y, one.panel.Center().y, 1);
    // The y axis points up and a rectangle's y is its lower edge. The button's lower edge must not
    // pass the panel's, nor its upper edge the lower edge of the text.
    EXPECT_GE(shape.ok.y, shape.panel.y);
    EXPECT_LE(shape.ok.y + shape.ok.height, shape.text.y) << "the buttons stay below the text";
  }
}

TEST_F(PopupFrameworkTest, AnAlertTakesTapsAboveTheNestedLoadingOverlay) {
  // Shown twice, the overlay needs two releases: after the first it is still up, after the second
  // it is gone.
  popups->ShowLoading();
  popups->ShowLoading();
  const Task<> alert = popups->ShowPopupNetworkErrorOneButton("Down");
  Do("wait 0.5 \n tap btnOk");
  Await(alert);
  popups->HideLoading();
  Do("wait 0.5");
  EXPECT_THAT(GameProbe::Popups(), ElementsAre("PopupLoading"));
  popups->HideLoading();
  // Checked without a wait, so the last release must take the overlay off the list at once.
  EXPECT_THAT(GameProbe::Popups(), IsEmpty());
}

TEST_F(PopupFrameworkTest, TheStackIsTheOrderOnScreenWhateverTheOrderOfOpening) {
  // A popup, the loading overlay and an alert, opened in every order: the alert lies on top and
  // takes a tap in the middle, the overlay lies under it, and the back key closes the top one.
  const auto belongsTo = [](Ref<Node> node, const Ref<Node>& popup) {
    // Climbs from the node that was hit towards the root, as a hit lands on some inner part of a
    // popup and not on its own node.
    for (; node; node = node->Parent()) {
      if (node == popup) return true;
    }
    return false;
  };
  // Has to start sorted: next_permutation then passes through all six orders and reports false
  // when it wraps round to the first.
  std::vector<int> order{0, 1, 2};
  do {
    for (const int each : order) {
      if (each == 0) popups->ShowPopupCredit();
      if (each == 1) popups->ShowLoading();
      if (each == 2) popups->ShowAlert("KEY");
      Do("wait 0.5");
    }
    EXPECT_THAT(GameProbe::Popups(), ElementsAre("PopupCredit", "PopupLoading", "PopupAlert"));
    // Whatever takes a tap in the middle of the screen must belong to the popup the manager holds
    // as the last one, so the order drawn and the order kept agree.
    const Ref<Node> middle = Ui::HitTest(client->GetHost().ScreenSize() / 2.0f);
    EXPECT_TRUE(belongsTo(middle, popups->GetActiveLastPopup()->GetNode()));
    popups->CloseLastPopupByBackButton(nullptr);
    Do("wait 0.5");
    EXPECT_THAT(GameProbe::Popups(), ElementsAre("PopupCredit", "PopupLoading"));
    popups->CloseAllPopup();
    Do("wait 1");
  } while (std::ranges::next_permutation(order).found);
}

TEST_F(PopupFrameworkTest, AFailedCreationDoesNotBlockTheNext) {
  Testing::ExpectError("Popup/Missing");
  // Both are started before either is awaited, so the alert is asked for without knowing that the
  // first creation failed.
  const auto missing = popups->CreatePopupAsync<PopupWithoutTemplate>();
  const auto alert = popups->Insist<PopupAlert>([&] { return popups->ShowAlert("KEY"); });
  EXPECT_FALSE(Await(missing));
  EXPECT_TRUE(Await(alert));
}

// Every kind of alert, asked for in each frame of another popup's making (cached or made anew):
// it waits its turn and is shown, where it was once lost without a word.
TEST_F(PopupFrameworkTest, AnAlertAskedForWhileAnotherPopupIsMadeWaitsItsTurn) {
  const std::vector<std::function<void()>> alerts{
      [&] { popups->ShowAlertOneButton("Title", "Gone"); },
      [&] { popups->ShowAlert("KEY"); },
      [&] { popups->ShowAlertTwoButton("Title", "Sure?", nullptr); },
      [&] { popups->ShowPopupNetworkError(nullptr, "Lost"); },
      [&] { popups->ShowPopupNetworkErrorOneButton("Lost"); },
      [&] { popups->RaiseAlert("Title", "Ended"); },
  };
  for (const bool cached : {false, true}) {
    for (size_t kind = 0; kind < alerts.size(); ++kind) {
      // Moves the alert's request one frame later each round: at once, after one frame, after two.
      // The loop has no bound of its own and ends with the first round in which the other popup
      // was already up, so every frame of its making has been tried.
      for (int frame = 0;; ++frame) {
        SCOPED_TRACE(testing::Message()
                     << "cached " << cached << ", alert " << kind << ", frame " << frame);
        // Emptying the cache makes the popup be built anew, which is the other path through its
        // creation.
        if (!cached) popups->ClearAllCachedPopups();
        popups->ShowPopupCredit();
        for (int each = 0; each < frame; ++each) client->GetDriver().Step();
        // Has to be read before the alert is asked for, as the alert would be in the list too.
        const bool isMade = !GameProbe::Popups().empty();
        alerts[kind]();
        Do("wait 1");
        EXPECT_THAT(GameProbe::Popups(), ElementsAre("PopupCredit", "PopupAlert"));
        popups->CloseAllPopup();
        Do("wait 1");
        if (isMade) break;
      }
    }
  }
}

TEST_F(PopupFrameworkTest, AReservedPopupIsADuplicateAndClosesWithTheRest) {
  popups->ShowLoading();
  int closes = 0;
  // Once reserved, this alert counts as one of its kind, so the ShowAlert below is refused as a
  // duplicate and gives null.
  const Ref<PopupAlert> reserved = Await(popups->CreatePopupAsync<PopupAlert>());
  reserved->ReservePopup(nullptr, [&](const Hashtable&) { ++closes; });
  EXPECT_FALSE(Await(popups->ShowAlert("KEY")));
  EXPECT_EQ(popups->ActivePopupCount(), 1);

  popups->CloseAllPopup();
  Do("wait 1");
  EXPECT_EQ(closes, 1);
  // The reference is still held here, but reads as false once its popup has been destroyed.
  EXPECT_FALSE(reserved);
  EXPECT_FALSE(popups->HasOpenedPopup());
}

TEST_F(PopupFrameworkTest, TheBackKeyIsAnsweredEvenByAPopupThatIsClosing) {
  const Ref<PopupAlert> alert = Await(popups->ShowAlert("KEY"));
  alert->ClosePopup();
  int replies = 0;
  // The alert is already on its way out, so there is nothing left to close, yet the caller must
  // still hear back, and only once.
  popups->CloseLastPopupByBackButton([&](const Hashtable&) { ++replies; });
  Do("wait 1");
  EXPECT_EQ(replies, 1);
}

TEST_F(PopupFrameworkTest, ARequestThatFollowsAnotherAtOnceKeepsTheOverlay) {
  popups->ShowLoading();
  // The first pair cancels out with no frame between it and the next request. The count goes 1, 0,
  // 1, 2, so the overlay must survive this release and the first one below, and go with the
  // second.
  popups->HideLoading();
  popups->ShowLoading();
  popups->ShowLoading();
  Do("wait 0.5");
  EXPECT_THAT(GameProbe::Popups(), ElementsAre("PopupLoading"));
  popups->HideLoading();
  Do("wait 0.5");
  EXPECT_THAT(GameProbe::Popups(), ElementsAre("PopupLoading"));
  popups->HideLoading();
  Do("wait 0.5");
  EXPECT_THAT(GameProbe::Popups(), IsEmpty());
}

// A question that something closes while the player's finger is on its way: the buttons stay on
// screen through the closing animation, and the press is the answer where the player had given
// none. Where the player had closed it, by the back key or by its other button, that stands. The
// answer is told once. Before, every press during a close was dropped, and a sweep's close said
// "no" for the player.
enum class EQuestion { Alert, DailyGoods };
enum class EClosing { SweptWithTheRest, ClosedByItsFlow, ClosedByTheBackKey, AnsweredNo };

class PopupQuestionClosing
    : public PopupFrameworkTest,
      public testing::WithParamInterface<std::tuple<EQuestion, EClosing, int>> {
 protected:
  Ref<PopupBase> Show(EQuestion question) {
    using enum RewardParser::RewardType;
    if (question == EQuestion::Alert)
      return Await(popups->ShowAlertTwoButton("Title", "Sure?", nullptr));
    // The amounts only fill the popup; the test looks at nothing but its buy and close buttons.
    return Await(popups->ShowPopupDailyGoods(2, {gold, 100, 0}, {gold, 500, 0}));
  }

  // Advances by exact frames, since the press has to land at a known point of the closing
  // animation.
  void Step(int frames = 1) {
    for (int frame = 0; frame < frames; ++frame) client->GetDriver().Step();
  }
};

TEST_P(PopupQuestionClosing, TakesAPressDuringItsCloseAsTheAnswerOnlyWhereThePlayerGaveNone) {
  const auto [question, closing, frames] = GetParam();
  const bool isAlert = question == EQuestion::Alert;
  const Ref<PopupBase> popup = Show(question);
  ASSERT_TRUE(popup);
  std::vector<bool> told;
  popup->OnPopupClosed.Subscribe(&Owner::Current(), [&](const Hashtable& results) {
    // The two popups report under different keys. A result without the key counts as "no".
    told.push_back(results.Get(isAlert ? PopupAlert::KeyChoice : "purchase", false));
  });
  Do("wait 0.5");
  // Taken while the popup stands still, as the closing animation may move or shrink the button.
  const Vec2 yes = ScreenProbe::PointOf(isAlert ? "PopupAlert/btnOk" : "PopupDailyGoods/btnBuy");
  switch (closing) {
    case EClosing::SweptWithTheRest: popups->CloseAllPopup(); break;
    case EClosing::ClosedByItsFlow: popup->ClosePopup(); break;
    case EClosing::ClosedByTheBackKey: popups->CloseLastPopupByBackButton(nullptr); break;
    case EClosing::AnsweredNo:
      Do(isAlert ? "tap PopupAlert/btnCancel" : "tap PopupDailyGoods/btnClose");
      break;
  }
  ASSERT_TRUE(popup->IsClosing());
  Step(frames);
  // If the popup were gone by this frame the press would hit nothing, and the case would no longer
  // test a press during a close.
  ASSERT_TRUE(popup && popup->IsClosing()) << "gone already";
  Host& host = client->GetHost();
  // Pressed and released as raw events a frame apart, so the press begins on the frame chosen
  // above.
  host.Inject({EHostEvent::PointerDown, yes});
  Step(1);
  host.Inject({EHostEvent::PointerUp, yes});
  Do("wait 1");
  const bool isThePlayers =
      closing == EClosing::ClosedByTheBackKey || closing == EClosing::AnsweredNo;
  // One answer in every case. After a sweep or the flow's own close the press makes it true; after
  // the back key or the other button it stays false, whatever is pressed later.
  EXPECT_THAT(told, ElementsAre(!isThePlayers));
  EXPECT_THAT(GameProbe::Popups(), IsEmpty());
}

std::string NameOf(const testing::TestParamInfo<PopupQuestionClosing::ParamType>& info) {
  constexpr const char* Questions[] = {"Alert", "DailyGoods"};
  // Indexed by the enum's value, so the names must keep the order of the enumerators.
  constexpr const char* Closings[] = {"SweptWithTheRest", "ClosedByItsFlow", "ClosedByTheBackKey",
                                      "AnsweredNo"};
  const auto [question, closing, frames] = info.param;
  // GoogleTest needs names that are unique and made of letters, digits and underscores, such as
  // AlertAnsweredNoAfter3Frames.
  return std::string(Questions[static_cast<int>(question)]) + Closings[static_cast<int>(closing)] +
         "After" + std::to_string(frames) + "Frames";
}

// Two questions, four ways to close and three moments for the press make 24 cases.
INSTANTIATE_TEST_SUITE_P(
    Every, PopupQuestionClosing,
    testing::Combine(testing::Values(EQuestion::Alert, EQuestion::DailyGoods),
                     testing::Values(EClosing::SweptWithTheRest, EClosing::ClosedByItsFlow,
                                     EClosing::ClosedByTheBackKey, EClosing::AnsweredNo),
                     testing::Values(0, 3, 6)),
    NameOf);

}  // namespace
}  // namespace Lumaris
