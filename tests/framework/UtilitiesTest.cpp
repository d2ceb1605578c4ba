/*
 * Checks the small helpers for text, versions, directions, random picks and bytes, then those that
 * need a scene: counters, the camera, scrolling and touch. The first kind are mostly tables of
 * input and expected result, which also pin how malformed input is answered: by an empty or
 * default value, a logged error or an exception. The scene tests build their nodes from markup,
 * inject pointer events and advance frames. Callers may depend on the odd results recorded here,
 * so change them with care.
 */
#include <array>
#include <map>

#include "base/Log.h"
#include "engine/assets/Template.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "game/Components.h"
#include "game/framework/app/VelmoraUtils.h"
#include "game/framework/tasks/TaskExtension.h"
#include "game/framework/ui/ScrollRectEx.h"
#include "game/framework/util/CommonUtil.h"
#include "game/framework/util/ExtensionMethod.h"
#include "game/framework/util/ItemInfoData.h"
#include "game/framework/util/ProjectExtensionMethod.h"
#include "game/framework/util/TouchUtil.h"
#include "game/framework/util/VersionInfo.h"
#include "game/match/SubtractiveRandom.h"
#include "game/match/stage/StageData.h"
#include "support/EngineTest.h"
#include "support/ExpectedErrors.h"

namespace Lumaris {
namespace {

using Ints = std::vector<int>;

TEST(UtilitiesTest, DelimitedLists) {
  using namespace ExtensionMethod;
  // A trailing comma and a null entry are passed over, but a single bad entry empties the whole
  // list: "1,x" gives nothing, not 1.
  const std::pair<const char*, Ints> strict[] = {
      {"1, 2,3,", {1, 2, 3}}, {"1,2,null", {1, 2}}, {"1,,3", {}}, {"1,x", {}}, {"\"1\"", {}}};
  for (const auto& [text, list] : strict) EXPECT_EQ(ToIntList(text), list) << text;

  // Unlike ToIntList, this strips the surrounding quotes, and it takes enum values by name in
  // lower case or by number.
  EXPECT_EQ(ToList<EDirection4>("\"left,1,\""),
            (std::vector{EDirection4::Left, EDirection4::Right}));
  EXPECT_THROW(ToList<int>("1,,3"), std::invalid_argument);
  EXPECT_THROW(ToIntDictionaryBySplit("1:2;1:3", ':', ';'), std::invalid_argument);
  // The empty entry and the lone 9 are dropped, while the unreadable x becomes 0. Writing the list
  // out ends each pair with the separator.
  EXPECT_EQ(ToString(ToVector2List("1:2;;9;3.5:x", ':', ';'), ':', ';'), "1:2;3.5:0;");

  Testing::ExpectError("random value list data is wrong pattern");
  // 4 is not a range: it is logged and left out, and the ranges around it are kept.
  EXPECT_EQ(ToRandomValueList("random:1-3,4,5-9"), (std::vector<Vec2>{{1, 3}, {5, 9}}));
}

TEST(UtilitiesTest, VersionLimits) {
  const std::tuple<const char*, const char*, bool> cases[] = {
      {"1.10.0", ">,1.9.9", true},  {"2.0.0", "<,2.0.0", false},    {"1.5.0", "1.5.0", true},
      {"1.4.9", "=>,1.5.0", false}, {"1.2.3.4.5", "=,1.2.3", true}, {"1.2.3.1", "=<,1.2.3", false},
      {"0.0.1", "<,a,b", true},
  };
  for (const auto& [version, limit, holds] : cases) {
    const auto [bound, sign] = VersionUtil::ParseLimitVersion(limit);
    EXPECT_EQ(VersionUtil::Compare(VersionInfo(version), sign, bound), holds) << version << limit;
  }
  // The sign has to be the very first character; one leading space is enough to throw.
  EXPECT_THROW(VersionUtil::ParseLimitVersion(" >,1.0.0"), std::out_of_range);
  Testing::ExpectError("version is wrong pattern - 1.2");
  EXPECT_EQ(VersionInfo("1.2"), VersionInfo());
}

TEST(UtilitiesTest, Directions) {
  using enum EDirection;
  // The cell numbers below hold only for six columns, where cell 8 is column 2 of row 1 and rows
  // grow downwards: 8 - 6 = 2 lies above it and 8 + 6 = 14 below.
  ASSERT_EQ(StageData::ColCount, 6);
  const std::pair<int, EDirection> fromEight[] = {
      {7, Left},     {9, Right},       {2, Top},          {14, Bottom}, {1, TopLeft},
      {3, TopRight}, {13, BottomLeft}, {15, BottomRight}, {10, None}};
  for (const auto& [cell, direction] : fromEight) {
    EXPECT_EQ(EDirectionUtil::GetDirectionAToB(8, cell), direction) << cell;
  }
  // Neighbouring numbers, but not neighbouring cells: 5 ends the first row and 6 begins the
  // second.
  EXPECT_EQ(EDirectionUtil::GetDirectionAToB(6, 5), None);
  EXPECT_EQ(EDirectionUtil::GetAngle(BottomRight, Right), 315);
  // Angles are not brought into one range: this one is negative, while the one before exceeds 180.
  EXPECT_EQ(EDirectionUtil::GetAngle(Right, Top), -90);
  EXPECT_EQ(EDirectionUtil::GetOppositeDirection(None), BottomRight);
}

TEST(UtilitiesTest, JsonArraysHoldNumbersOnlyForTheWholeNumbersOfAListOfValues) {
  using ExtensionMethod::ToJsonArray;
  // The same numbers come out as text from a typed vector and as numbers from a WireList of int.
  EXPECT_EQ(ToJsonArray(std::vector<int64_t>{5, 6}).Dump(), R"(["5","6"])");
  EXPECT_EQ(ToJsonArray(WireList{5, 6}).Dump(), "[5,6]");
  EXPECT_EQ(ToJsonArray(WireList{}).Dump(), "[]");
  const WireList mixed = {
      true, uint8_t{7}, int16_t{-3}, 0.25f, "id", Vec2(1, 2.5f), std::vector<int32_t>{1, 2}};
  // The raw string needs its own delimiter, since the vector's closing bracket and quote would end
  // a plain one. Inside this list even 7 and -3 become text.
  EXPECT_EQ(ToJsonArray(mixed).Dump(), R"x(["True","7","-3","0.25","id","(1, 2.5)","1,2"])x");
  EXPECT_THROW(ToJsonArray(WireList{1, std::monostate()}), std::invalid_argument);
}

TEST(UtilitiesTest, TextForms) {
  EXPECT_EQ(CommonUtil::StringToGuid("abc"), "98500190-d23c-b04f-d696-3f7d28e17f72");
  // Three digits are doubled, f80 to ff8800. With eight, the last pair is the alpha, 0x40 = 64.
  // Five are refused.
  EXPECT_EQ(CommonUtil::ParseColor("#f80"), Color::FromHex(0xff8800));
  EXPECT_EQ(CommonUtil::ParseColor("#ff880040"), Color::FromBytes(255, 136, 0, 64));
  EXPECT_FALSE(CommonUtil::TryParseColor("#ff880"));
  // Empty parts between or after underscores vanish.
  EXPECT_EQ(VelmoraUtils::SnakeToPascal("a__b_lv_"), "ABLv");
  EXPECT_EQ(ProjectExtensionMethod::PascalToSnake("UserInitV2", true), "USER_INIT_V2");
  EXPECT_EQ(ItemInfoData::Parse("3:17:2").ToString(), "3:17:2");
  EXPECT_EQ(ItemInfoData::Parse("1:2:3:4"), ItemInfoData::NotDefined());
}

TEST(UtilitiesTest, SyncedPicksDrawOnceEachSoThatPeersStayInStep) {
  // Two generators with one seed stand for two peers, which agree only as long as both have drawn
  // equally often.
  SubtractiveRandom used(5), peer(5);
  Ints one = {9};
  EXPECT_EQ(RandomUtil::GetInt(5, 5, &used), 5);
  EXPECT_EQ(ProjectExtensionMethod::GetRandomValueAndRemove(one, &used), 9);
  // The two calls above took one draw between them, so a single step brings the peer level.
  peer.Step();
  // The bounds may come in either order; 900 and 2 draw like 2 and 900.
  EXPECT_EQ(RandomUtil::GetInt(900, 2, &used), peer.Next(2, 900));
  EXPECT_THROW(RandomUtil::GetOneInList(one, true), std::out_of_range);
  EXPECT_TRUE(
      std::ranges::is_permutation(RandomUtil::GetIntListByCount(2, 5, 9, false), Ints{2, 3, 4}));
}

class SceneUtilitiesTest : public Testing::EngineTest {
 protected:
  static Ref<Node> Build(std::string_view xml) {
    // The markup names components, so they must be registered before it is parsed.
    RegisterGameComponents();
    return Template::Parse(xml, "test").Instantiate();
  }

  void Pointer(EHostEvent type, Vec2 position) {
    host.Inject({.type = type, .position = position});
    // The event is handled in a frame, so the effect is there once this returns.
    Step();
  }
};

TEST_F(SceneUtilitiesTest, CountersStepToTheirEndUnlessCancelled) {
  const Ref<Text> text = Build("<Canvas><Text/></Canvas>")->GetComponentInChildren<Text>();
  std::string shown;
  ProjectExtensionMethod::DisplayDigitTransition(text, 0, 100, 0.25f, "<", ">");
  for (int frame = 0; frame < 30; ++frame, Step()) {
    // Adds a text only when it changes, which turns thirty frames into the list of distinct steps.
    if (!shown.ends_with(text->GetText())) shown += text->GetText();
  }
  EXPECT_EQ(shown, "<0><20><40><60><80><100>");

  bool completed = false;
  ProjectExtensionMethod::SetTextAnimation(text, 0, 100, 0.5f, 7, "+", [&] { completed = true; });
  RunFor(0.12);
  TaskExtension::Cancel(7);
  RunFor(1);
  // At 0.12 seconds the count had reached its first step; a cancel leaves it there and does not
  // call the completion.
  EXPECT_EQ(text->GetText(), "+20");
  EXPECT_FALSE(completed);

  // A text that goes mid-count ends the count, and says so.
  ProjectExtensionMethod::DisplayDigitTransition(text, 0, 100, 0.5f);
  Testing::ExpectError("was used after its end");
  text->GetNode()->Destroy();
  RunFor(1);
}

TEST(UtilitiesTest, ByteArraysNameTheValueThatOverflowsOnlyInTheirArrayForm) {
  const std::vector<int> list{255, 256};
  const std::array<int, 2> array{255, 256};
  std::vector<std::string> logged;
  Testing::AllowError("data is over Byte.MaxValue");
  // Has to exist before the conversions, since it collects what is logged while it lives.
  const Log::Listener listener(
      [&](ELogLevel, std::string_view line) { logged.emplace_back(line); });
  // 255 is the most a byte holds; 256 is logged and stored as 0.
  EXPECT_EQ(ProjectExtensionMethod::ToByteArray(list), (Bytes{255, 0}));
  EXPECT_EQ(ProjectExtensionMethod::ToByteArray(array), (Bytes{255, 0}));
  ASSERT_EQ(logged.size(), 2u);
  EXPECT_TRUE(logged[0].ends_with("data is over Byte.MaxValue")) << logged[0];
  EXPECT_TRUE(logged[1].ends_with("data is over Byte.MaxValue - 256")) << logged[1];

  std::map<int, int> map{{1, 10}};
  // The key exists, so the first value, 10, stays.
  ProjectExtensionMethod::AddWithoutDuplicate(map, 1, 20);
  ProjectExtensionMethod::AddWithoutDuplicate(map, 2, 30);
  EXPECT_EQ(map, (std::map<int, int>{{1, 10}, {2, 30}}));
}

TEST_F(SceneUtilitiesTest, TheCameraKeepsTheReferenceWidthInView) {
  host.Resize(1080, 2400);
  const Ref<Camera> camera = Build(R"(<Camera component="GameCamera"/>)")->GetComponent<Camera>();
  // Half the visible height. Both window shapes show the same width: 2 * 800 * 1080 / 2400 = 720
  // and 2 * 640 * 1080 / 1920 = 720.
  EXPECT_EQ(camera->OrthographicSize, 800);
  host.Resize(1080, 1920);
  Step();
  EXPECT_EQ(camera->OrthographicSize, 640);
}

TEST_F(SceneUtilitiesTest, ADragIsASwipeOrAScrollFromItsFirstMovementOn) {
  const auto view = Build(R"(<Canvas><ScrollRectEx size="600 600"><Group size="600 3000"/>
                             </ScrollRectEx></Canvas>)")
                        ->GetComponentInChildren<ScrollRectEx>();
  Step();
  for (const bool sideways : {true, false}) {
    // The first movement decides: 15 down for 40 across is a swipe, 25 down a scroll.
    const Vec2 start{360, 640}, first = start + (sideways ? Vec2(40, 15) : Vec2(40, 25));
    const float before = view->Content()->GetNode()->LocalPosition().y;
    Pointer(EHostEvent::PointerDown, start);
    Pointer(EHostEvent::PointerMove, first);
    // Brings the scroll to 75 down for 240 across, flatter than the swipe's start. It stays a
    // scroll, as the choice is not made again.
    Pointer(EHostEvent::PointerMove, first + Vec2(200, 50));
    EXPECT_EQ(view->IsTabSliding, sideways);
    EXPECT_EQ(view->Content()->GetNode()->LocalPosition().y == before, sideways);
    Pointer(EHostEvent::PointerUp, first);
    EXPECT_FALSE(view->IsTabSliding || view->IsScrolling);
  }
}

TEST_F(SceneUtilitiesTest, TouchPhasesFollowThePointer) {
  TouchUtil touch;
  TouchUtil::SetStationaryThreshold(2);
  // Movement is measured from the previous reading, not from the press. From 100 to 101 is within
  // the threshold of 2, so the touch counts as stationary yet still reports 1; from 101 to 110 is
  // 9, a move. After the release a moving pointer is no touch.
  const std::tuple<EHostEvent, float, ETouchPhase, float> readings[] = {
      {EHostEvent::PointerDown, 100, ETouchPhase::Began, 0},
      {EHostEvent::PointerMove, 101, ETouchPhase::Stationary, 1},
      {EHostEvent::PointerMove, 110, ETouchPhase::Moved, 9},
      {EHostEvent::PointerUp, 115, ETouchPhase::Ended, 5},
      {EHostEvent::PointerMove, 200, ETouchPhase::None, 0},
  };
  for (const auto& [event, x, phase, moved] : readings) {
    Pointer(event, {x, 50});
    const TouchInfo info = touch.GetTouch();
    EXPECT_EQ(info.Phase, phase);
    EXPECT_EQ(info.DeltaPosition.x, moved);
  }
}

}  // namespace
}  // namespace Lumaris
