#include "engine/host/HeadlessHost.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/combat/enemies/EnemyObject.h"
#include "game/combat/enemies/Match3EnemyController.h"
#include "game/combat/goal/EndPointObject.h"
#include "game/combat/road/LineUtil.h"
#include "game/match/Match3.h"
#include "game/presentation/board/BoardLayer.h"
#include "game/presentation/board/EnemyLine.h"
#include "game/presentation/hud/Match3Camera.h"
#include "game/presentation/hud/Match3Ui.h"
#include "game/presentation/hud/emoticons/EmoticonObject.h"
#include "game/presentation/hud/emoticons/Match3EmoticonUi.h"
#include "game/realtime/RelayServer.h"
#include "game/server/Server.h"
#include "support/CombatTest.h"

namespace Lumaris {
namespace {

using enum EEmoticonType;
using Types = std::vector<EEmoticonType>;

/// From the request until the bubble is back in its list.
constexpr double BubbleSeconds = 3;

class EmoticonTest : public CombatTest {
 protected:
  static Ref<Match3EmoticonUi> Panel(int groupId) {
    return Match3Ui::Instance()->EmoticonUi(groupId);
  }

  static Types TypesIn(int groupId, std::string_view container) {
    Types types;
    for (const auto& child : Panel(groupId)->GetNode()->FindDescendant(container)->Children()) {
      types.push_back(child->GetComponent<EmoticonObject>()->EmoticonType);
    }
    return types;
  }
  static Types Bubbles(int groupId) { return TypesIn(groupId, "rtDisplayingContainer"); }

  void TapToggle(int groupId) { Do(Format("tap btnEmoticon[{0}]\nwait 0.3", groupId)); }
  void Send(int entry) {
    TapToggle(0);
    Do(Format("tap rtListContainer/btnClick[{0}]\nwait 0.3", entry));
  }
};

/// In screen pixels.
Rect OnScreen(const Ref<Node>& widget) {
  return Canvas::Of(*widget)->WorldToScreen().Bounds(RectOf(widget)->WorldRect());
}

bool Overlap(const Rect& a, const Rect& b) {
  constexpr float Touch = 1;
  return a.x + Touch < b.Max().x && b.x + Touch < a.Max().x && a.y + Touch < b.Max().y &&
         b.y + Touch < a.Max().y;
}

/// A sprite of the match world as the camera shows it, in screen pixels.
Rect OnScreen(const SpriteRenderer& sprite) {
  return Match3Camera::Main()->WorldToScreenTransform().Bounds(sprite.Bounds());
}

/// What a player watches while the match runs: every cell of both boards, and the roads with their
/// goals.
std::vector<Rect> PlayField() {
  std::vector<Rect> field;
  const auto add = [&](const Ref<Node>& root) {
    for (const Ref<SpriteRenderer>& sprite : root->GetComponentsInChildren<SpriteRenderer>()) {
      const Rect world = sprite->Bounds();
      if (world.width <= 0 || world.height <= 0) continue;
      field.push_back(OnScreen(*sprite));
    }
  };
  for (const auto& cell : Scene::FindAll<BoardGrid>()) add(cell->GetNode());
  for (const auto& road : Scene::FindAll<EnemyLine>()) add(road->GetNode());
  for (const auto& goal : Scene::FindAll<EndPointObject>()) add(goal->GetNode());
  return field;
}

/// A bubble as drawn: its card with its tail, and the figure on it, whose arms may reach beyond
/// the card.
Rect Drawn(const Ref<Node>& bubble) {
  const Affine toScreen = Canvas::Of(*bubble)->WorldToScreen();
  Rect drawn = OnScreen(bubble->FindDescendant("imgBg"));
  for (const Ref<Image>& image : bubble->GetComponentsInChildren<Image>()) {
    const Rect part = OnScreen(image->GetNode());
    drawn = Rect::FromCorners(glm::min(drawn.Min(), part.Min()), glm::max(drawn.Max(), part.Max()));
  }
  for (const Ref<SpriteRenderer>& sprite : bubble->GetComponentsInChildren<SpriteRenderer>()) {
    const Rect world = sprite->Bounds();
    if (world.width <= 0 || world.height <= 0) continue;
    const Rect part = toScreen.Bounds(world);
    drawn = Rect::FromCorners(glm::min(drawn.Min(), part.Min()), glm::max(drawn.Max(), part.Max()));
  }
  return drawn;
}

/// Whatever of the HUD takes a tap: the give-up flag, both sides' shuffle and emoticon buttons.
std::vector<Rect> HudButtons() {
  std::vector<Rect> buttons;
  for (const Ref<Button>& button :
       Match3Ui::Instance()->GetNode()->GetComponentsInChildren<Button>()) {
    buttons.push_back(OnScreen(button->GetNode()));
  }
  return buttons;
}

/// What the HUD's other panels draw on the rows and between the boards: points, gauges, shuffles,
/// names, hearts, the boss's timer and the give-up flag.
std::vector<Rect> HudPanels() {
  static constexpr std::string_view Panels[]{"staticUi", "heartUi",   "bossUi",
                                             "coinUi",   "rainbowUi", "shuffleUi"};
  std::vector<Rect> panels;
  for (const Ref<Node>& panel : Match3Ui::Instance()->GetNode()->Children()) {
    if (std::ranges::find(Panels, panel->Name()) == std::end(Panels)) continue;
    if (!panel->ActiveInHierarchy() || !panel->GetComponent<Canvas>()->Enabled()) continue;
    for (const Ref<Graphic>& part : panel->GetComponentsInChildren<Graphic>()) {
      const Rect rect = OnScreen(part->GetNode());
      if (part->GetNode()->ActiveInHierarchy() && rect.width > 0 && rect.height > 0) {
        panels.push_back(rect);
      }
    }
  }
  return panels;
}

struct Screen {
  int width, height;
  /// Whether the screen leaves room around the rows for the other side's versus button, which
  /// otherwise stands where its road comes in and lets an enemy there show through it.
  bool hasRoomForTheOther = true;
};

// Against the computer, and with a partner, on a phone, a tall phone and a wide window: the open
// list and both sides' bubbles stay on the HUD's rows, a partner's buttons too, and a bubble,
// which comes unasked, hides none of the HUD's buttons.
TEST_F(EmoticonTest, NeitherThePickerNorABubbleCoversTheBoardsOrTheRoads) {
  SetSystem(StaticSystem::AiEmoticonResponseProbability, 0);
  for (const EGameType type : {EGameType::Pvp, EGameType::CoOp}) {
    for (const Screen screen : {Screen{720, 1280, false}, Screen{1080, 2400}, Screen{1600, 900}}) {
      const std::string shape = Format("{0} at {1}x{2}", ToInt(type), screen.width, screen.height);
      dynamic_cast<HeadlessHost&>(client->GetHost()).Resize(screen.width, screen.height);
      StartMatch(type);
      const std::vector<Rect> field = PlayField();
      ASSERT_GT(field.size(), 60u) << shape;

      TapToggle(0);
      std::vector<std::pair<std::string, Rect>> shown{
          {"the picker", OnScreen(Panel(0)->GetNode()->FindDescendant("rtListContainer"))}};
      Panel(0)->DisplayEmoticon(NormalSayHello);
      Panel(1)->DisplayEmoticon(NormalSad);
      RunFor(0.6);
      for (const int group : {0, 1}) {
        ASSERT_EQ(Bubbles(group).size(), 1u) << shape;
        const Ref<Node> bubble = Panel(group)->GetNode()->FindDescendant("rtDisplayingContainer");
        shown.emplace_back(Format("the bubble of {0}", group),
                           OnScreen(bubble->FindDescendant("imgBg")));
        // With a partner, both roads come in at the left: the buttons stand at the right, where
        // no enemy comes in under them to push its number off its body. In versus the player's
        // own road comes in at one end of its row and its goal stands at the other: the button
        // stands between the boards; the other's beside its row or above it.
        if (type == EGameType::CoOp || group == 0 || screen.hasRoomForTheOther) {
          shown.emplace_back(Format("the button of {0}", group),
                             OnScreen(Panel(group)->GetNode()->FindDescendant("btnEmoticon")));
        }
      }
      // The buttons cover no other part of the HUD, and the open list leaves the player's button
      // free to close it.
      const Rect button = OnScreen(Panel(0)->GetNode()->FindDescendant("btnEmoticon"));
      for (const int group : {0, 1}) {
        if (group == 1 && type == EGameType::Pvp && !screen.hasRoomForTheOther) continue;
        const Rect own = OnScreen(Panel(group)->GetNode()->FindDescendant("btnEmoticon"));
        for (const Rect& panel : HudPanels()) {
          EXPECT_FALSE(Overlap(own, panel))
              << "the button of " << group << " in " << shape << " covers the panel at (" << panel.x
              << "," << panel.y << " " << panel.width << "x" << panel.height << "); it is at ("
              << own.x << "," << own.y << ")";
        }
      }
      EXPECT_FALSE(Overlap(shown.front().second, button))
          << "the picker covers its button in " << shape;
      // A window wider than the game's widest shape shows the match in a strip of its middle.
      const Vec2 seen = client->GetHost().ScreenSize();
      for (const auto& [what, rect] : shown) {
        EXPECT_TRUE(rect.x >= 0 && rect.y >= 0 && rect.Max().x <= seen.x && rect.Max().y <= seen.y)
            << what << " leaves the screen in " << shape << ": it is at (" << rect.x << ","
            << rect.y << " " << rect.width << "x" << rect.height << ")";
        for (const Rect& part : field) {
          EXPECT_FALSE(Overlap(rect, part))
              << what << " in " << shape << " covers (" << part.x << "," << part.y << " "
              << part.width << "x" << part.height << "); it is at (" << rect.x << "," << rect.y
              << " " << rect.width << "x" << rect.height << ")";
        }
      }
      // Through the rest of its show, until it goes.
      const std::vector<Rect> buttons = HudButtons();
      ASSERT_GE(buttons.size(), 4u) << shape;
      for (double shownFor = 0.6; shownFor < BubbleSeconds; shownFor += 0.1) {
        for (const int group : {0, 1}) {
          const Ref<Node> bubble = Panel(group)->GetNode()->FindDescendant("rtDisplayingContainer");
          if (bubble->Children().empty()) continue;
          const Rect drawn = Drawn(bubble);
          for (const Rect& button : buttons) {
            EXPECT_FALSE(Overlap(drawn, button))
                << "the bubble of " << group << " in " << shape << " after " << shownFor
                << " s covers the button at (" << button.x << "," << button.y << " " << button.width
                << "x" << button.height << "); it is at (" << drawn.x << "," << drawn.y << " "
                << drawn.width << "x" << drawn.height << ")";
          }
        }
        RunFor(0.1);
      }
      RunFor(BubbleSeconds);
      DisposeMatch();
    }
  }
}

// A window made wide in play gives the other side's versus button the room that a 9:16 one
// lacked, and made narrow again takes it back to where its road comes in.
TEST_F(EmoticonTest, TheOtherSidesButtonLeavesTheRoadWhenTheWindowGrowsInPlay) {
  auto& host = dynamic_cast<HeadlessHost&>(client->GetHost());
  host.Resize(720, 1280);
  StartMatch(EGameType::Pvp);
  const auto coversTheField = [] {
    const Rect button = OnScreen(Panel(1)->GetNode()->FindDescendant("btnEmoticon"));
    return std::ranges::any_of(PlayField(),
                               [&](const Rect& part) { return Overlap(button, part); });
  };
  EXPECT_TRUE(coversTheField()) << "a 9:16 window leaves it no room off the road";
  for (const Screen screen : {Screen{1600, 900}, Screen{1080, 2400}}) {
    host.Resize(screen.width, screen.height);
    RunFor(0.1);
    EXPECT_FALSE(coversTheField()) << screen.width << "x" << screen.height;
  }
  host.Resize(720, 1280);
  RunFor(0.1);
  EXPECT_TRUE(coversTheField());
}

// Where a button stands over a road, an enemy walking under it shows through it, and once it has
// gone the button is whole again; an enemy elsewhere on the road leaves it whole.
TEST_F(EmoticonTest, AButtonOverAnEnemyLetsItShowThrough) {
  constexpr float Faded = 0.3f;
  for (const EGameType type : {EGameType::Pvp, EGameType::CoOp}) {
    for (const Screen screen : {Screen{720, 1280}, Screen{1080, 2400}, Screen{1600, 900}}) {
      dynamic_cast<HeadlessHost&>(client->GetHost()).Resize(screen.width, screen.height);
      StartMatch(type);
      for (const int group : {0, 1}) {
        SCOPED_TRACE(Format("{0} at {1}x{2}, the button of {3}", ToInt(type), screen.width,
                            screen.height, group));
        const Ref<Node> button = Panel(group)->GetNode()->FindDescendant("btnEmoticon");
        const Ref<Image> face =
            Panel(group)->GetNode()->FindDescendant("imgShow")->GetComponent<Image>();
        // The other road's last corner, which no button stands over.
        const Ref<EnemyObject> away = AddStandingEnemy(LineUtil::GetCorners(1 - group).back(), 1000,
                                                       EEnemyType::Normal, 1 - group);
        RunFor(0.5);
        ASSERT_FALSE(Overlap(OnScreen(*away->SpriteTransform()->GetComponent<SpriteRenderer>()),
                             OnScreen(button)));
        EXPECT_EQ(face->Alpha(), 1.f) << "with an enemy away from it";

        const Ref<EnemyObject> under = AddStandingEnemy(
            OnBoard(Panel(group)->ButtonRect()->Center(), group), 1000, EEnemyType::Normal, group);
        RunFor(0.5);
        ASSERT_TRUE(Overlap(OnScreen(*under->SpriteTransform()->GetComponent<SpriteRenderer>()),
                            OnScreen(button)))
            << "the enemy is drawn under the button";
        EXPECT_FLOAT_EQ(face->Alpha(), Faded);
        for (const int board : {0, 1}) Match3::Enemies[board]->RemoveAll();
        RunFor(0.5);
        EXPECT_EQ(face->Alpha(), 1.f) << "once it has gone";
      }
      DisposeMatch();
    }
  }
}

TEST_F(EmoticonTest, EachEntryBecomesABubbleAndReturnsToItsPlace) {
  SetSystem(StaticSystem::AiEmoticonResponseProbability, 0);
  StartMatch(EGameType::Pvp);
  const Types all{NormalSayHello, NormalSad, NormalAngry, NormalSmile, NormalCheerUp};
  for (int entry = 0; entry < 5; ++entry) {
    Send(entry);
    EXPECT_EQ(Bubbles(0), Types{all[entry]});
    TapToggle(0);
    EXPECT_FALSE(IsVisible("btnClick")) << "the list stays shut, and a bubble takes no taps";
    RunFor(BubbleSeconds);
    EXPECT_EQ(TypesIn(0, "rtListContainer"), all);
    EXPECT_EQ(Bubbles(1), Types{});
  }
}

TEST_F(EmoticonTest, OfTwoThatComeTogetherOnlyTheFirstShows) {
  StartMatch(EGameType::Pvp);
  Panel(1)->DisplayEmoticon(NormalSad);
  Panel(1)->DisplayEmoticon(NormalAngry);
  RunFor(0.3);
  EXPECT_EQ(Bubbles(1), Types{NormalSad});
  RunFor(BubbleSeconds);
  EXPECT_EQ(Bubbles(1), Types{});
}

TEST_F(EmoticonTest, OneWithoutAFigureDoesNotBlockThePanel) {
  StartMatch(EGameType::Pvp);
  Testing::ExpectError("emoticon skeleton path is null");
  Server::Instance()->Relay->RemotePlayerInfo.EmoticonIds = {9, 2, 0};
  Panel(1)->Rejoin(1);
  for (const int type : {9, 4, 200}) {
    Match3Ui::Instance()->ShowEmoticon(1, type);
    RunFor(0.3);
    EXPECT_EQ(Bubbles(1), Types{});
  }
  Panel(1)->DisplayEmoticon(NormalSad);
  RunFor(0.3);
  EXPECT_EQ(Bubbles(1), Types{NormalSad});
}

TEST_F(EmoticonTest, TheComputerAnswersUnlessItIsMuted) {
  SetSystem(StaticSystem::AiEmoticonResponseProbability, 100);
  for (auto& [id, row] : Statics::Instance()->Emoticon) row->AiResponse = id == 1 ? "3" : "";
  StartMatch(EGameType::Pvp);
  for (const Types& answer : {Types{NormalAngry}, Types{}, Types{NormalAngry}}) {
    Send(0);
    EXPECT_EQ(Bubbles(0), Types{NormalSayHello});
    RunFor(2.5);
    EXPECT_EQ(Bubbles(1), answer);
    RunFor(BubbleSeconds);
    TapToggle(1);
  }
}

TEST_F(EmoticonTest, ASoloEventHasNone) {
  StartEvent(ESingleGameType::ChallengeMode);
  EXPECT_FALSE(IsVisible("btnEmoticon"));
}

}  // namespace
}  // namespace Lumaris
