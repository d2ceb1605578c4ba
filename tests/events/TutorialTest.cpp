// The tutorials: their scripts, the newcomer's way through them by touch, and what is recorded.
#include <cmath>
#include <numbers>

#include "base/Numbers.h"
#include "driver/MatchProbe.h"
#include "driver/ScreenProbe.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Ui.h"
#include "game/app/GameManager.h"
#include "game/combat/points/Match3PointController.h"
#include "game/data/store/DataSaver.h"
#include "game/events/tutorial/TutorialData.h"
#include "game/events/tutorial/TutorialManager.h"
#include "game/lobby/LobbyMain.h"
#include "game/lobby/deck/LobbyDeck.h"
#include "game/lobby/deck/LobbyDeckEquippedItem.h"
#include "game/lobby/home/LobbyHome.h"
#include "game/match/Match3.h"
#include "game/match/board/BlockData.h"
#include "game/match/board/BlockWrapper.h"
#include "game/match/board/BusyIndexController.h"
#include "game/match/board/IndexUtil.h"
#include "game/match/finding/HintFinder.h"
#include "game/match/input/Match3SwapManager.h"
#include "game/match/stage/StageData.h"
#include "game/presentation/board/BlockObject.h"
#include "support/HomeTest.h"

namespace Lumaris {
namespace {

using ETutorialType = TutorialManager::ETutorialType;

TutorialDataTouch TouchOf(std::string_view json) {
  return *TutorialDataTouch::Parse(Json::Parse(json));
}

TEST(TutorialScriptTest, SwapPairNeedsExactlyTwoNumbers) {
  const std::vector<std::pair<std::string_view, std::pair<int, int>>> cases{
      {R"({"swap_index":"12,13"})", {12, 13}}, {R"({"swap_index":"12"})", {-1, -1}},
      {R"({"swap_index":12})", {-1, -1}},      {R"({"swap_index":"1,2,3"})", {-1, -1}},
      {R"({"swap_index":"a,13"})", {0, 13}},   {R"({})", {-1, -1}},
  };
  for (const auto& [json, pair] : cases) EXPECT_EQ(TouchOf(json).SwapIndex, pair) << json;
}

TEST(TutorialScriptTest, SectionsTakeTheirDefaults) {
  const auto scene = TutorialSceneData::Parse(Json::Parse(
      R"({"text":{"contents":30,"pos":{"type":6}},"dimmed":{"target":7,"index":"3,4"}})"));
  EXPECT_FALSE(scene->Touch || scene->NextScene || scene->Arrow || scene->Bubble);
  EXPECT_EQ(scene->Text->Contents, "30");
  // An offset that the script leaves out is not zero.
  EXPECT_EQ(scene->Text->Position->RelativePos, std::make_pair(-1, -1));
  // Every cell, whatever the index says.
  EXPECT_EQ(scene->Dimmed->Indexes, TutorialDataDimmed::GetAllBlockIndexes());
  EXPECT_EQ(std::ssize(scene->Dimmed->Indexes), StageData::BlockTotal);
  EXPECT_EQ(TouchOf("{}").GetIndexToTouch(), -1);

  const auto empty = TutorialSceneData::Parse(Json::Parse("{}"));
  EXPECT_FALSE(empty->Touch || empty->Text || empty->Dimmed || empty->CustomAction);
  EXPECT_FALSE(TutorialImporter::ImportSceneData(Json::Parse(R"({"version":2})"), true));
}

class TutorialTest : public HomeTest {
 protected:
  Json TutorialEntry() {
    const Json reply = Post("/kv/get", Json::Object({{"token", Me().Token}, {"path", "tutorial"}}));
    return reply["kv"]["tutorial"];
  }

  void SetEntry(Json tutorial) {
    Post("/kv/put",
         Json::Object({{"token", Me().Token},
                       {"payload", Json::Object({{"tutorial", std::move(tutorial)}}).Dump()}}));
  }

  /// The first scenes of the newcomer's match, up to the swap that makes the first tower.
  void PlayFirstSwap() {
    Do("tap btnStartPvPMode\nuntil txtTutorialText\nwait 1\ntap 360 300\nwait 1");
    Do("drag 320 980 320 1060\nwait 3");
  }

  static Ref<TutorialManager> Tutorials() { return TutorialManager::Instance(); }

  /// Taps the tower that the deck tab lifted for the tutorial, and its use button.
  void TapFocusedTower() { Do("tap 274 760\nwait 1.5\ntap btnUse\nwait 1.5"); }

  /// The slot of the blue blocks, which the tutorial has the player replace.
  void TapBlueSlot() { Do("tap 492 280\nwait 2.5"); }

  /// How much of its cell a block fills.
  static constexpr float BlockShare = 0.75f;

  struct Shape {
    int width, height;
    const char* language;
  };
  static constexpr Shape Shapes[] = {
      {720, 1280, "English"}, {1080, 2400, "Korean"}, {1600, 900, "Japanese"}};

  /// Taps the middle of a widget, wherever the window's shape has put it.
  void TapWidget(const Ref<Node>& node) {
    const std::optional<Rect> rect = node ? Ui::ScreenRect(*node) : std::nullopt;
    ASSERT_TRUE(rect);
    const Vec2 at = Host::Current().ScreenToWindow(rect->Center());
    Do(Format("tap {0} {1}", RoundToInt(at.x), RoundToInt(at.y)));
  }

  /// Whether two rectangles share more than an edge.
  static bool Meet(const Rect& a, const Rect& b) {
    return a.x < b.Max().x && b.x < a.Max().x && a.y < b.Max().y && b.y < a.Max().y;
  }

  /// Each text that a tutorial's words, or the plate under them, lie over.
  static std::vector<std::string> TextsUnderTheWords() {
    const auto isTutorial = [](const Ui::VisibleNode& visible) {
      const std::string path = visible.node->Path();
      const bool isOwn =
          path.find("TutorialLayer/") != path.npos || path.find("LobbyTutorialView/") != path.npos;
      // What the lobby's tutorial lifts over its dimmer stays the lobby's.
      return isOwn && path.find("objDimmedTargetContainer") == path.npos;
    };
    const std::vector<Ui::VisibleNode> nodes = Ui::VisibleNodes();
    std::vector<Rect> words;
    for (const Ui::VisibleNode& visible : nodes) {
      if (!isTutorial(visible)) continue;
      const std::string name = visible.node->Name();
      if (!visible.text.empty()) words.push_back(visible.ink);
      if (name == "imgTextBg" || name == "imgTextPlate" || name == "imgBubble")
        words.push_back(visible.rect);
    }
    std::vector<std::string> under;
    for (const Ui::VisibleNode& visible : nodes) {
      if (visible.text.empty() || isTutorial(visible)) continue;
      if (std::ranges::any_of(words, [&](const Rect& word) { return Meet(word, visible.ink); }))
        under.push_back(visible.node->Path() + " \"" + visible.text + "\"");
    }
    return under;
  }

  /// The cells of the local board that the scene's arrow is to end on: the one it points at, or
  /// either of the two that it swaps.
  static std::vector<int> ArrowTargets(const TutorialSceneData& scene) {
    const TutorialDataArrow& arrow = *scene.Arrow;
    if (arrow.Type == TutorialManager::EArrowType::Swap) {
      const auto swap = scene.Touch ? scene.Touch->SwapIndex : std::pair(-1, -1);
      return {swap.first, swap.second};
    }
    const auto type = arrow.Pos ? arrow.Pos->Type : TutorialManager::EPosType::Center;
    if (type == TutorialManager::EPosType::BlockIndex) return {arrow.Pos->Target};
    if (type == TutorialManager::EPosType::TouchData)
      return {Tutorials()->GetCurrentSceneTouchIndex()};
    return {};
  }

  /// Whether a renderer is drawn after another: through a later camera, or later by the same.
  static bool DrawsAfter(const Renderer& renderer, const Renderer& other) {
    const auto depth = [](const Renderer& drawn) {
      int deepest = std::numeric_limits<int>::min();
      for (const Camera* camera : Camera::All()) {
        if (camera->Sees(drawn.GetNode()->Layer())) deepest = std::max(deepest, camera->Depth);
      }
      return deepest;
    };
    const int depthOf = depth(renderer);
    const int otherDepth = depth(other);
    return depthOf != otherDepth ? depthOf > otherDepth : other.SortsBefore(renderer);
  }

  /// The cells of the local board whose blocks are drawn over the tutorial's dimmer although the
  /// scene cuts no hole for them.
  static std::vector<int> BlocksLitBesideTheHoles(const TutorialDataDimmed& dimmed) {
    const auto dimmer = ScreenProbe::Find("TutorialLayer/imgDimmed");
    if (!dimmer) return {};
    const Ref<SpriteRenderer> cover = dimmer->node->GetComponent<SpriteRenderer>();
    const Ref<BlockWrapper> blocks = Match3::Blocks[Match3Config::LocalUserGroupId];
    std::vector<int> lit;
    for (int cell = 0; cover && blocks && cell < StageData::BlockTotal; ++cell) {
      const BlockDataPtr block = blocks->DataAt(cell);
      const Ref<BlockObject> view = blocks->ViewAt(cell);
      if (!block || !view || std::ranges::count(dimmed.Indexes, cell) > 0) continue;
      if (std::ranges::count(dimmed.BlockTypes, ToInt(block->Type)) > 0) continue;
      const auto sprites = view->GetNode()->GetComponentsInChildren<SpriteRenderer>(false);
      if (std::ranges::any_of(sprites, [&](const Ref<SpriteRenderer>& sprite) {
            return DrawsAfter(*sprite, *cover);
          }))
        lit.push_back(cell);
    }
    return lit;
  }

  /// The tutorial's words, and the panel under them, where they are drawn.
  static std::vector<Rect> WordsRects() {
    std::vector<Rect> words;
    if (const auto text = ScreenProbe::Find("TutorialLayer/txtTutorialText")) {
      const Ref<Text> letters = text->node->GetComponent<Text>();
      words.push_back(text->node->WorldTransform().Bounds(letters->InkRect()));
    }
    if (const auto panel = ScreenProbe::Find("TutorialLayer/imgTextBg"))
      words.push_back(panel->node->GetComponent<RectTransform>()->WorldRect());
    return words;
  }

  /// The drawn parts of each block of a board, by cell.
  static std::vector<std::pair<int, Rect>> BlockSprites(int groupId) {
    const Ref<BlockWrapper> blocks = Match3::Blocks[groupId];
    std::vector<std::pair<int, Rect>> drawn;
    for (int cell = 0; blocks && cell < StageData::BlockTotal; ++cell) {
      const Ref<BlockObject> view = blocks->ViewAt(cell);
      if (!view) continue;
      for (const auto& sprite : view->GetNode()->GetComponentsInChildren<SpriteRenderer>(false))
        drawn.emplace_back(cell, sprite->Bounds());
    }
    return drawn;
  }

  /// The box around every block of a board that is drawn.
  static std::optional<Rect> BlocksSpan(int groupId) {
    std::optional<Rect> span;
    for (const auto& [cell, sprite] : BlockSprites(groupId)) {
      span = span ? Rect::FromCorners(glm::min(span->Min(), sprite.Min()),
                                      glm::max(span->Max(), sprite.Max()))
                  : sprite;
    }
    return span;
  }

  /// The cells of a board whose blocks the tutorial's words, or the panel under them, lie over.
  static std::vector<int> BlocksUnderTheWords(int groupId) {
    const std::vector<Rect> words = WordsRects();
    std::vector<int> under;
    for (const auto& [cell, sprite] : BlockSprites(groupId)) {
      if ((under.empty() || under.back() != cell) &&
          std::ranges::any_of(words, [&](const Rect& word) { return Meet(word, sprite); }))
        under.push_back(cell);
    }
    return under;
  }

  /// Checks the scene shown: its words over no other text, no block bright but those it picks
  /// out, and its arrow's tip on its cell all through the arrow's motion.
  void CheckScene(const std::string& where) {
    Do("wait 0.6");
    const auto scene = Tutorials()->CurrentScene();
    SCOPED_TRACE(where + (scene && scene->Text ? ": " + scene->Text->Contents : ""));
    for (const std::string& text : TextsUnderTheWords()) ADD_FAILURE() << "words over " << text;
    // Words stand, and the overlay's touch catcher takes the taps, only while the match is held:
    // neither may lie over live play, where the player needs the board and the HUD's buttons.
    if (IsVisible("TutorialLayer/txtTutorialText") || IsVisible("TutorialLayer/btnTouch")) {
      EXPECT_EQ(GameProbe::Status(), "InGamePause");
    }
    if (scene && scene->Dimmed && scene->Dimmed->Target == TutorialManager::EDimmedTarget::Blocks) {
      for (const int cell : BlocksLitBesideTheHoles(*scene->Dimmed))
        ADD_FAILURE() << "block " << cell << " over the dimmer";
    }
    // A scene that leaves the screen bright hands the match over: its words keep off the boards,
    // the player's own that is about to be played and the opponent's that is to be watched.
    if (scene && scene->Text && !scene->Dimmed) {
      for (const int cell : BlocksUnderTheWords(Match3Config::LocalUserGroupId))
        ADD_FAILURE() << "words over the player's block " << cell;
      for (const int cell : BlocksUnderTheWords(Match3Config::RemoteUserGroupId))
        ADD_FAILURE() << "words over the opponent's block " << cell;
    }
    // A dimmed scene may speak over the board, whose blocks still show through the dimmer, but
    // then from within it: words across its top or bottom edge clip a row and read as set in the
    // wrong place.
    if (scene && scene->Text && scene->Dimmed) {
      const std::optional<Rect> board = BlocksSpan(Match3Config::LocalUserGroupId);
      for (const Rect& word : board ? WordsRects() : std::vector<Rect>()) {
        if (Meet(word, *board) && (word.y < board->y || word.Max().y > board->Max().y))
          ADD_FAILURE() << "words from " << word.y << " to " << word.Max().y
                        << " across the edge of the player's board, " << board->y << " to "
                        << board->Max().y;
      }
    }
    if (!scene || !scene->Arrow) return;
    const std::vector<int> cells = ArrowTargets(*scene);
    if (cells.empty()) return;
    const auto arrow = ScreenProbe::Find("TutorialLayer/arrow");
    ASSERT_TRUE(arrow);
    const Ref<SpriteRenderer> sprite = arrow->node->GetComponent<SpriteRenderer>();
    const float half =
        glm::length(IndexUtil::ToWorldPosition(1, 0) - IndexUtil::ToWorldPosition(0, 0)) / 2;
    const double angle = scene->Arrow->Rotate * std::numbers::pi / 180;
    const Vec2 ahead(static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle)));
    // A swap's arrow slides from one cell into the other. One that points ends on the block
    // itself, and not at the cell's edge, where it would seem to point at the next.
    const bool isSwap = scene->Arrow->Type == TutorialManager::EArrowType::Swap;
    const float reach = isSwap ? half : half * BlockShare;
    for (int frame = 0; frame < 12; ++frame) {
      const Rect bounds = sprite->Bounds();
      const Vec2 tip = bounds.Center() + ahead * bounds.Size() / 2.f;
      const bool isOnCell = std::ranges::any_of(cells, [&](int cell) {
        const Vec2 centre = IndexUtil::ToWorldPosition(cell, 0);
        return std::abs(tip.x - centre.x) <= reach && std::abs(tip.y - centre.y) <= reach;
      });
      EXPECT_TRUE(isOnCell) << "tip " << tip.x << " " << tip.y << " frame " << frame;
      Do("wait 0.1");
    }
  }

  /// Plays a guided match from its first scene to its last, checking each as it comes.
  void WalkTheScenes(const std::string& where) {
    ASSERT_TRUE(RunUntil([] { return Tutorials()->CurrentScene() != nullptr; }, 60));
    std::shared_ptr<const TutorialSceneData> checked;
    for (int step = 0; step < 60 && TutorialManager::IsTutorial; ++step) {
      const auto scene = Tutorials()->CurrentScene();
      if (scene && scene != checked) {
        checked = scene;
        CheckScene(where);
        continue;
      }
      if (scene && scene->Dimmed &&
          scene->Dimmed->Target == TutorialManager::EDimmedTarget::SwitchUi) {
        Do("tap btnSwitch\nwait 0.5");
      } else if (Tutorials()->AwaitedSwap() || Tutorials()->AwaitedTouch()) {
        Do("autoplay on\nwait 0.5\nautoplay off\nwait 0.5");
      } else {
        const Vec2 window = Host::Current().WindowSize();
        Do(Format("tap {0} {1}\nwait 0.5", RoundToInt(window.x / 2), RoundToInt(window.y / 4)));
      }
    }
    EXPECT_FALSE(TutorialManager::IsTutorial) << where;
  }

  /// A fresh profile on a window of that shape and in its language, with the tutorials up to
  /// `level` behind it and the events' still ahead.
  void ReachHomeAt(const Shape& shape, int level) {
    options.Width = shape.width;
    options.Height = shape.height;
    options.Launch.Language = shape.language;
    options.Launch.ProfileFolder = profile.Path() / Format("{0}", ++_profiles);
    client.reset();
    Open();
    const std::string token = Enrol(level);
    Post("/kv/put",
         Json::Object(
             {{"token", token},
              {"payload",
               Json::Object({{"tutorial", Json::Object({{"level", level}, {"events", ""}})}})
                   .Dump()}}));
    client->Launch();
  }

 private:
  int _profiles = 0;
};

TEST_F(TutorialTest, FirstMatchIsTaughtByTouchAndRecordsTheFirstLevel) {
  ReachHome(0);
  ASSERT_TRUE(IsVisible("LobbyTutorialView/txtTutorial"));
  PlayFirstSwap();
  EXPECT_TRUE(TutorialManager::IsFirstGameTutorial());
  // The tower, the coins and the goal are each shown until a touch.
  for (int scene = 0; scene < 3; ++scene) Do("tap 360 300\nwait 1");
  ASSERT_TRUE(RunUntil([] { return !TutorialManager::IsTutorial; }, 10));

  ASSERT_TRUE(RunUntil([this] { return TutorialEntry().GetInt("level", 0) == 1; }, 5));
  EXPECT_EQ(Tutorials()->TutorialLevel, ETutorialType::ChangeDeck);
  EXPECT_EQ(DataSaver::Load(DataSaverKey::TutorialLevel, 0), 1);
  EXPECT_EQ(GameProbe::Status(), "InGamePlaying");
}

/// The path of the request that records a finished step, failing once, as on a poor network.
class TutorialRecordTest : public TutorialTest, public testing::WithParamInterface<const char*> {};

TEST_P(TutorialRecordTest, AFinishedGuidedMatchIsRecordedThoughTheFirstTryToRecordItFails) {
  ReachHome(0);
  PlayFirstSwap();
  Do(Format("net 500 1 {0}", GetParam()));
  for (int scene = 0; scene < 3; ++scene) Do("tap 360 300\nwait 1");
  ASSERT_TRUE(RunUntil([] { return !TutorialManager::IsTutorial; }, 10));
  EXPECT_TRUE(RunUntil([this] { return TutorialEntry().GetInt("level", 0) == 1; }, 10));
  EXPECT_EQ(Tutorials()->TutorialLevel, ETutorialType::ChangeDeck);
}

INSTANTIATE_TEST_SUITE_P(ReadOrWrite, TutorialRecordTest, testing::Values("/kv/get", "/kv/put"));

TEST_F(TutorialTest, TheGalaxyPowerIsTaughtThroughToItsEndByTouchesAndAutoplay) {
  ReachHome(2);
  Do("tap btnStartPvPMode\nuntil txtTutorialText 60\nwait 1\nautoplay on");
  // Its words wait for touches, its merge for the swap that autoplay makes.
  for (int touch = 0; touch < 20 && TutorialManager::IsTutorial; ++touch)
    Do("tap 360 300\nwait 1.5");
  EXPECT_FALSE(TutorialManager::IsTutorial);
  ASSERT_TRUE(RunUntil([this] { return TutorialEntry().GetInt("level", 0) == 3; }, 10));
}

// The client claims the invitation as the galaxy power's lesson ends, while its match plays on:
// both friends are paid once that match is over, and not before.
TEST_F(TutorialTest, AnInvitedNewcomerAndTheInviterArePaidWhenTheLastGuidedMatchIsOver) {
  Open();
  Platform::Preferences().SetInt(PreferenceKey::TermsPrivacyPolicyAgreements, 1);
  const auto logIn = [&](const std::string& device, const std::string& inviter) {
    Json body = Json::Object({{"platform_name", "guest"},
                              {"platform_id", device},
                              {"os", "a"},
                              {"device_id", "test"},
                              {"game_version", "1.0.0"}});
    if (!inviter.empty()) body.Set("invite_uid", inviter);
    return Post("/user/init/v2", body)["user_init"];
  };
  const Json inviter = logIn("the inviter's device", "");
  const std::string token =
      logIn(Sns::GetGuestUniqueId(), inviter.GetText("user_id")).GetText("token");
  const auto mail = [&](const std::string& owner) {
    return Post("/message", Json::Object({{"token", owner}}))["message"].Count();
  };
  Post("/account/profile/nickname/update", Json::Object({{"token", token}, {"nickname", "Comet"}}));
  // The first guided match was played on an earlier day.
  const std::string first =
      Post("/match/create/v2", Json::Object({{"token", token}, {"match_type", "pvp"}}))
          .GetText("match_id");
  Post("/match/ai", Json::Object({{"token", token}, {"match_id", first}, {"match_type", "pvp"}}));
  Post("/test/clock", Json::Object({{"seconds", 120}}));
  Post("/match/claim/pvp",
       Json::Object(
           {{"token", token}, {"match_id", first}, {"match_result", "lose"}, {"boss_killed", 0}}));
  const Json entry = Json::Object({{"tutorial", Json::Object({{"level", 2}, {"events", ""}})}});
  Post("/kv/put", Json::Object({{"token", token}, {"payload", entry.Dump()}}));
  client->Launch();
  AwaitHome();

  Do("tap btnStartPvPMode\nuntil txtTutorialText 60\nwait 1\nautoplay on");
  for (int touch = 0; touch < 20 && TutorialManager::IsTutorial; ++touch)
    Do("tap 360 300\nwait 1.5");
  ASSERT_TRUE(RunUntil([this] { return TutorialEntry().GetInt("level", 0) == 3; }, 10));
  Do("wait 2");
  EXPECT_EQ(mail(inviter.GetText("token")), 1) << "paid before the match is over";

  Do("autoplay off\nwait 0.3\ntap btnSurrender\nuntil PopupAlert\nwait 0.5\ntap PopupAlert/btnOk");
  ASSERT_TRUE(RunUntil([] { return GameProbe::Status() == "InGameEnd"; }, 10));
  ASSERT_TRUE(RunUntil([&] { return mail(inviter.GetText("token")) == 2; }, 10));
  EXPECT_EQ(mail(token), 2);
}

TEST_F(TutorialTest, SwapOtherThanTheTaughtOneIsRefused) {
  ReachHome(0);
  Do("tap btnStartPvPMode\nuntil txtTutorialText\nwait 1\ntap 360 300\nwait 1");
  Do("drag 480 980 480 1060\nwait 2");
  EXPECT_TRUE(IsVisible("TutorialLayer/txtTutorialText"));
  EXPECT_FALSE(Tutorials()->IsSwappableIndexes(16, 22));
  EXPECT_TRUE(Tutorials()->IsSwappableIndexes(20, 14));
}

TEST_F(TutorialTest, TheOpponentPlaysOnWhileThePlayersHandIsGuided) {
  ReachHome(0);
  PlayFirstSwap();
  // The scenes that wait for a touch hold the match, and so does the last while it hands over to
  // the player, whose words stand over the opponent's lane; it allows no swap.
  for (int scene = 0; scene < 3; ++scene) Do("tap 360 300\nwait 1");
  ASSERT_TRUE(TutorialManager::IsTutorial);
  ASSERT_EQ(GameProbe::Status(), "InGamePause");
  for (const int board : {0, 1}) {
    const HintInfo hint = Match3::HintFinders[board]->FindBest(-1);
    ASSERT_TRUE(hint.IsNotNull());
    Match3SwapManager::Swap(board, hint.SrcIndex, hint.DstIndex);
    EXPECT_EQ(Match3::BusyIndex[board]->IsBusy(hint.SrcIndex), board == 1) << board;
  }
  // Then the match runs on.
  ASSERT_TRUE(RunUntil([] { return !TutorialManager::IsTutorial; }, 5));
  EXPECT_EQ(GameProbe::Status(), "InGamePlaying");
}

TEST_F(TutorialTest, AutoplayMakesTheSwapThatTheGalaxyPowerSceneAllows) {
  ReachHome(2);
  // The gauge, then the galaxy block that the script makes, each shown until a touch.
  Do("tap btnStartPvPMode\nuntil txtTutorialText\nwait 1\ntap 360 640\nwait 3\ntap 360 640");
  Do("wait 3");
  ASSERT_EQ(Tutorials()->AwaitedSwap(), std::make_pair(15, 16));
  // That scene moves on at the block's merge rather than at the swap itself.
  Do("autoplay on\nwait 8\nautoplay off");
  EXPECT_FALSE(TutorialManager::IsTutorial);
  EXPECT_TRUE(RunUntil([this] { return TutorialEntry().GetInt("level", 0) == 3; }, 5));
}

TEST_F(TutorialTest, AutoplayTapsTheBlocksThatTheSwitchScenesPointAt) {
  // A player who has had every lesson but those of the events.
  Open();
  const Json tutorial = Json::Object({{"level", AllTutorials}, {"events", ""}});
  Post("/kv/put", Json::Object({{"token", Enrol()},
                                {"payload", Json::Object({{"tutorial", tutorial}}).Dump()}}));
  client->Launch();
  AwaitHome();
  Do("tap tabEvent/btnTab\nwait 0.5\ntap btnEventSupportTower\nwait 0.5\ntap btnStartSoloMode");
  Do("until txtTutorialText\nwait 1\ntap 360 640\nwait 2\ntap 360 640\nwait 2");
  // The lesson begins at the button that it lights, which the driver's move offers as a tap.
  ASSERT_TRUE(Tutorials()->AwaitsSwitchButton());
  const Vec2 button = Host::Current().ScreenToWindow(ScreenProbe::PointOf("btnSwitch"));
  const Json move = MatchProbe::Describe()["move"];
  ASSERT_TRUE(move.IsArray());
  EXPECT_EQ(move.Dump(), Json::Array({RoundToInt(button.x), RoundToInt(button.y),
                                      RoundToInt(button.x), RoundToInt(button.y)})
                             .Dump());
  Do(Format("tap {0} {1}\nwait 2", move[0].AsInt(), move[1].AsInt()));
  ASSERT_TRUE(Tutorials()->AwaitedTouch());
  // The block to move, then the cell it goes to: each scene moves on at its tap.
  Do("autoplay on");
  // The last words say what a switch costs from then on, no longer the lesson's price.
  ASSERT_TRUE(RunUntil(
      [] {
        const auto scene = Tutorials()->CurrentScene();
        return scene && scene->Text &&
               scene->Text->Contents.find("switch costs") != std::string::npos;
      },
      8));
  const int price = Match3::Points[0]->SwitchBlockPrice;
  EXPECT_NE(price, Match3PointController::SwitchPriceForTutorial);
  EXPECT_THAT(TextOf("txtTutorialText"), testing::EndsWith(Format("costs {0}.", price)));
  // They hold the match until they are read and tapped away, and then the match runs on.
  Do("autoplay off\nwait 6");
  EXPECT_TRUE(TutorialManager::IsTutorial);
  EXPECT_EQ(GameProbe::Status(), "InGamePause");
  Do("tap 360 640\nwait 1");
  EXPECT_FALSE(TutorialManager::IsTutorial);
  EXPECT_FALSE(IsVisible("TutorialLayer/btnTouch"));
  EXPECT_EQ(GameProbe::Status(), "InGamePlaying");
  EXPECT_TRUE(RunUntil([this] { return TutorialEntry().GetText("events").ends_with("201"); }, 5));
}

TEST_F(TutorialTest, MatchThatEndsInMidScriptForgetsItAndTeachesAgain) {
  ReachHome(0);
  PlayFirstSwap();
  Await(GameManager::Instance()->EndGame(1));
  EXPECT_FALSE(TutorialManager::IsTutorial);
  EXPECT_FALSE(IsVisible("TutorialLayer"));
  EXPECT_EQ(TutorialEntry().GetInt("level", 0), 0);

  Launch();
  AwaitHome();
  EXPECT_EQ(Tutorials()->TutorialLevel, ETutorialType::FirstGame);
  EXPECT_TRUE(IsVisible("LobbyTutorialView/txtTutorial"));
}

TEST_F(TutorialTest, BattleButtonThatCouldNotStartTheFirstMatchStaysOnHome) {
  ReachHome(0);
  Do("net 404 1\ntap btnStartPvPMode\nwait 5");
  for (int alert = 0; alert < 2 && !GameProbe::Popups().empty(); ++alert) {
    Do("tap PopupAlert/btnOk\nwait 5");
  }
  ASSERT_EQ(GameProbe::Status(), "Lobby");
  // The tutorial lifted the button above the lobby; it must not float over the other tabs.
  Do("tap tabDeck/btnTab\nwait 2");
  EXPECT_FALSE(IsVisible("btnStartPvPMode"));
  Do("tap tabHome/btnTab\nwait 2\ntap btnStartPvPMode\nwait 3");
  EXPECT_TRUE(TutorialManager::IsFirstGameTutorial());
}

TEST_F(TutorialTest, FirstBattleIsTaughtOnHomeWhenTheLobbyComesBackOnTheEventTab) {
  ReachHome(0);
  // As at the end of an event's match, played while the first battle was still untaught.
  const Ref<LobbyMain> lobby = LobbyMain::Instance();
  lobby->HideLobby();
  lobby->ShowLobby(ELobbyType::Event);
  Await(lobby->OnLobbyEnable(false));
  Do("wait 2");
  EXPECT_EQ(lobby->CurrentLobbyType(), ELobbyType::Home);
  EXPECT_TRUE(IsVisible("LobbyTutorialView/txtTutorial"));
  EXPECT_TRUE(IsVisible("btnStartPvPMode"));
  Do("tap btnStartPvPMode\nwait 3");
  EXPECT_TRUE(TutorialManager::IsFirstGameTutorial());
}

TEST_F(TutorialTest, FirstBattleArrowEndsOnTheBattleButtonAtEveryWindowShape) {
  const std::vector<std::pair<int, int>> shapes{{720, 1280}, {1080, 2400}, {1600, 900}};
  for (const auto& [width, height] : shapes) {
    SCOPED_TRACE(fmt::format("{}x{}", width, height));
    options.Width = width;
    options.Height = height;
    client.reset();
    Open();
    Enrol(0);
    client->Launch();
    Do("until PopupServiceShutDown/btnOk\ntap PopupServiceShutDown/btnOk\nwait 1");
    const auto arrow = ScreenProbe::Find("LobbyTutorialView/arrowEffect/arrow");
    ASSERT_TRUE(arrow);
    const Ref<SpriteRenderer> sprite = arrow->node->GetComponent<SpriteRenderer>();
    const Ref<Node> lifted = LobbyMain::Instance()->LobbyHome()->GetButtonPvpMatchTransform();
    const Rect button = lifted->GetComponent<RectTransform>()->WorldRect();
    // An arrow is drawn above what it points at, so its head is not hidden under the button.
    EXPECT_TRUE(DrawsAfter(*arrow->node->GetComponentInParent<Canvas>(),
                           *lifted->GetComponentInParent<Canvas>()));
    // Through its whole bob, the tip of the downward arrow stays on the button.
    for (int frame = 0; frame < 8; ++frame) {
      const Rect bounds = sprite->Bounds();
      const Vec2 tip(bounds.Center().x, bounds.Min().y);
      EXPECT_TRUE(button.Contains(tip)) << "tip " << tip.x << " " << tip.y << " frame " << frame;
      Do("wait 0.1");
    }
  }
}

TEST_F(TutorialTest, LobbyTutorialWordsLieOverNoOtherTextAtEveryWindowShape) {
  const auto check = [](const std::string& step) {
    SCOPED_TRACE(step);
    for (const std::string& text : TextsUnderTheWords()) ADD_FAILURE() << "words over " << text;
  };
  for (const auto& shape : Shapes) {
    SCOPED_TRACE(Format("{0}x{1}", shape.width, shape.height));
    ReachHomeAt(shape, 0);
    Do("until PopupServiceShutDown/btnOk\ntap PopupServiceShutDown/btnOk\nwait 1");
    check("first battle");

    // The deck's lesson sets its words a fixed way from the control they are about: above the
    // deck tab, beside the new tower and at the screen's centre. Between them its arrows point
    // alone, and no words of an earlier step may linger over the deck.
    ReachHomeAt(shape, 1);
    Do("until PopupServiceShutDown/btnOk\ntap PopupServiceShutDown/btnOk");
    Do("until PopupReward/btnOpen\nwait 0.5\ntap PopupReward/btnOpen\nwait 2");
    Do("tap tabDeck/btnTab\nwait 3");
    const Ref<LobbyDeck> deck = LobbyMain::Instance()->LobbyDeck();
    TapWidget(deck->GetFocusedTarget());
    Do("wait 1.5");
    check("use button");
    Do("tap btnUse\nwait 1.5");
    check("slot to replace");
    TapWidget(deck->GetSkillSlot(EBlockType::NormalBlue)->GetNode());
    Do("wait 2.5\ntap LobbyTutorialView/btnClick\nwait 2");
    EXPECT_FALSE(TutorialManager::IsTutorial);
  }
}

TEST_F(TutorialTest, GuidedMatchWordsLieOverNoOtherTextAndArrowsEndOnTheirCells) {
  for (const auto& shape : Shapes) {
    const std::string where = Format("{0}x{1}", shape.width, shape.height);
    ReachHomeAt(shape, 0);
    AwaitHome();
    Do("tap btnStartPvPMode");
    WalkTheScenes(where + " first battle");

    ReachHomeAt(shape, 2);
    AwaitHome();
    Do("tap btnStartPvPMode");
    WalkTheScenes(where + " galaxy power");

    const std::pair<const char*, const char*> events[] = {
        {"btnEventSupportTower", "btnStartSoloMode"}, {"btnEventChallengeMode", "btnStartGame"}};
    for (const auto& [event, start] : events) {
      ReachHomeAt(shape, AllTutorials);
      AwaitHome();
      Do(Format("tap tabEvent/btnTab\nwait 0.5\ntap {0}\nwait 0.5\ntap {1}", event, start));
      WalkTheScenes(where + " " + event);
    }
  }
}

TEST_F(TutorialTest, CompletionNeverLowersTheServersLevel) {
  ReachHome(2);
  // As after a first read that failed: this run still believes in the first level.
  Tutorials()->TutorialLevel = ETutorialType::FirstGame;
  Tutorials()->TutorialType = ETutorialType::FirstGame;
  Await(Tutorials()->SetTutorialDone());
  EXPECT_EQ(TutorialEntry().GetInt("level", 0), 2);
  EXPECT_EQ(Tutorials()->TutorialLevel, ETutorialType::GalaxyPower);
}

TEST_F(TutorialTest, EventTutorialIsAppendedAndLeavesTheLevel) {
  ReachHome();
  SetEntry(Json::Object({{"level", 3}, {"events", "202"}}));
  Tutorials()->TutorialType = ETutorialType::EventSupportTower;
  Await(Tutorials()->SetTutorialDone());
  EXPECT_EQ(TutorialEntry().GetText("events"), "202,201");
  EXPECT_EQ(TutorialEntry().GetInt("level", 0), 3);
  EXPECT_EQ(DataSaver::Load(DataSaverKey::TutorialEvents, ""), "202,201");
}

TEST_F(TutorialTest, DeckChangeSurvivesAFailedRequestAndEndsAtHome) {
  Open();
  Enrol(1);
  client->Launch();
  Do("until PopupServiceShutDown/btnOk\ntap PopupServiceShutDown/btnOk");
  // The reward box comes first, and its closing points the way to the deck tab.
  Do("until PopupReward/btnOpen\nwait 0.5\ntap PopupReward/btnOpen\nwait 2");
  Do("tap tabDeck/btnTab\nwait 3");
  TapFocusedTower();
  // The change fails: the view closes, and the tutorial points at the tower again.
  Do("net 500 1");
  TapBlueSlot();
  Do("tap PopupAlert/btnOk\nwait 1");
  EXPECT_TRUE(TutorialManager::IsDeckChangeTutorial());
  TapFocusedTower();
  TapBlueSlot();
  Do("tap 360 640\nwait 2");

  EXPECT_FALSE(TutorialManager::IsTutorial);
  EXPECT_EQ(TutorialEntry().GetInt("level", 0), 2);
  EXPECT_EQ(LobbyMain::Instance()->CurrentLobbyType(), ELobbyType::Home);
}

}  // namespace
}  // namespace Lumaris
