#include "LobbyTest.h"
#include "engine/ui/Image.h"
#include "game/data/statics/Statics.h"
#include "game/lobby/deck/LobbyDeck.h"
#include "game/lobby/deck/LobbyDeckEquippedItem.h"
#include "game/lobby/deck/LobbyDeckScrollView.h"
#include "game/lobby/deck/LobbyDeckSkillItem.h"
#include "game/lobby/deck/LobbySkillChangeSkillView.h"
#include "game/popups/PopupManager.h"
#include "game/popups/towers/PopupSkillInfo.h"
#include "game/popups/towers/SkillInfoItem.h"

namespace Lumaris {
namespace {

constexpr const char* SetTowerCards = "/test/tower/exp";
constexpr const char* LevelUp = "/tower/blocks/levelup";
/// The one tower that a new account owns outside its decks, sixth in the list.
constexpr int SpareTower = 19;
constexpr const char* SpareItem = "LobbyDeckSkillItem/normalContainer/btnItem[5]";

class DeckTabTest : public LobbyTest {
 protected:
  void StartWithSpareCards(int cards) {
    Start({{SetCurrency, Json::Object({{"gold", 5000}})},
           {SetTowerCards, Json::Object({{"block_id", SpareTower}, {"exp", cards}})}});
    Do("tap tabDeck/btnTab\nwait 1");
  }

  /// The middle of a widget, as the driver's own tree gives it.
  std::string PlaceOf(std::string_view popup, std::string_view button) {
    const Json tree = Do("tree");
    for (const Json& node : tree["nodes"].Items()) {
      const std::string path = node.GetText("path");
      if (path.find(popup) == std::string::npos || !path.ends_with(button)) continue;
      const auto& rect = node["rect"].Items();
      return Format("{0} {1}", rect[0].AsInt() + rect[2].AsInt() / 2,
                    rect[1].AsInt() + rect[3].AsInt() / 2);
    }
    throw std::runtime_error(std::string(button) + " is not visible");
  }

  static Ref<LobbyDeckSkillItem> ItemOf(EBlockSkillType tower) {
    const Ref<Node> list = LobbyMain::Instance()->LobbyDeck()->DeckScrollView()->GetNode();
    for (const auto& item : list->GetComponentsInChildren<LobbyDeckSkillItem>(true)) {
      if (item->SkillType == tower) return item;
    }
    throw std::runtime_error("No item shows the tower " + ToText(tower));
  }

  static Models::Block Spare() {
    return Me().Tower.GetSkillDataBySkillType(static_cast<EBlockSkillType>(SpareTower)).value();
  }
};

TEST_F(DeckTabTest, TwoQuickTapsUpgradeATowerOnce) {
  StartWithSpareCards(2);
  const int level = Spare().Lv;
  SetDelay(0.5);
  Do(Format(
      "tap {0}\nwait 0.5\ntap rtExtraButtonContainer/btnUpgrade\nuntil PopupSkillInfo\nwait 1",
      SpareItem));
  // By its place, so that the second tap lands whatever covers the button by then.
  const std::string tap = "tap " + PlaceOf("/PopupSkillInfo/", "/btnUpgrade") + "\n";
  Do(tap + "wait 0.1\n" + tap + "wait 3");
  AwaitHome();

  EXPECT_EQ(Sent(LevelUp).size(), 1u);
  EXPECT_EQ(Spare().Lv, level + 1);
  EXPECT_EQ(Gold(), ToText(Me().Attr.Currency.Gold));
  EXPECT_LT(Me().Attr.Currency.Gold, 5000);
}

// An upgrade that the backend carried out, answered 500 by a front after its work: the player is
// told that it failed, and the tower's card in the open popup shows the class that the backend
// gave it, where it showed the class before until the popup was opened again. A refusal changed
// nothing, and leaves the card as it was.
TEST_F(DeckTabTest, AnUpgradeAnswered500AfterTheBackendsWorkShowsTheTowersNewClass) {
  for (const bool isRefused : {false, true}) {
    SCOPED_TRACE(isRefused ? "refused" : "500");
    StartWithSpareCards(1000);
    const int64_t level = Spare().Lv;
    if (isRefused) {
      Script(LevelUp, {Refused()});
    } else {
      FailAnswers(LevelUp, 500);
    }
    Do(Format(
        "tap {0}\nwait 0.5\ntap rtExtraButtonContainer/btnUpgrade\nuntil PopupSkillInfo\nwait 1",
        SpareItem));
    const std::string shownBefore =
        TextOf("PopupSkillInfo/body/Column/Rect/lobbySkillItem/txtLevel");
    ASSERT_TRUE(shownBefore.starts_with("Lv.")) << shownBefore;
    Do("tap " + PlaceOf("/PopupSkillInfo/", "/btnUpgrade"));
    // One that the backend carried out is asked again under its key and told as done.
    if (isRefused) DismissAlert();
    Do("wait 1");
    EXPECT_FALSE(IsVisible("PopupAlert"));
    EXPECT_EQ(Sent(LevelUp).size(), isRefused ? 1u : 2u);
    EXPECT_EQ(Spare().Lv, isRefused ? level : level + 1);
    const std::string shown = TextOf("PopupSkillInfo/body/Column/Rect/lobbySkillItem/txtLevel");
    EXPECT_EQ(shown == shownBefore, isRefused) << shown;
  }
}

TEST_F(DeckTabTest, ATowerIsPutIntoTheDeckInPlaceOfAnother) {
  StartWithSpareCards(0);
  Do(Format("tap {0}\nwait 0.5\ntap btnUse\nwait 1", SpareItem));
  Do("tap LobbyDeckEquippedItem[0]\nwait 3");

  const auto sent = Sent("/tower/decks/update");
  ASSERT_EQ(sent.size(), 1u);
  const Json deck = sent[0]["deck"];
  EXPECT_EQ(deck.Items().size(), 5u);
  EXPECT_EQ(deck.Items()[0].AsInt(), SpareTower);
  EXPECT_EQ(Me().Tower.Decks.PlayingDeckInfo().begin()->second,
            static_cast<EBlockSkillType>(SpareTower));
}

// A tower put into the deck, answered 500 by a front after the backend took the deck: the deck tab
// shows it in the deck, as the backend holds it and plays it, and says nothing failed. Before, the
// slot kept the old tower, which the backend no longer held, under a notice of the failure. A
// refusal changed nothing, and leaves the slot as it was.
TEST_F(DeckTabTest, ATowerPutIntoTheDeckWhoseAnswerFailedAfterTheBackendTookItShowsThere) {
  constexpr const char* Update = "/tower/decks/update";
  // The refusal first, as the account stays from one launch to the next.
  for (const bool isRefused : {true, false}) {
    SCOPED_TRACE(isRefused ? "refused" : "500");
    StartWithSpareCards(0);
    if (isRefused) {
      Script(Update, {Refused()});
    } else {
      FailAnswers(Update, 500);
    }
    Do(Format("tap {0}\nwait 0.5\ntap btnUse\nwait 1", SpareItem));
    Do("tap LobbyDeckEquippedItem[0]\nwait 3");
    if (isRefused && IsVisible("PopupAlert")) DismissAlert();

    const auto spare = static_cast<EBlockSkillType>(SpareTower);
    const Ref<LobbyDeckEquippedItem> slot =
        LobbyMain::Instance()->LobbyDeck()->GetSkillSlot(EBlockType::NormalRed);
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->SkillType == spare, !isRefused) << ToText(slot->SkillType);
    EXPECT_EQ(Me().Tower.Decks.PlayingDeckInfo().begin()->second == spare, !isRefused);
    const Json held = Post("/tower/decks", Json::Object({{"token", Me().Token}}))["decks"];
    EXPECT_EQ(held.GetLongList("deck_1").at(0) == SpareTower, !isRefused);
    EXPECT_EQ(Sent(Update).size(), isRefused ? 1u : 2u);
    EXPECT_FALSE(IsVisible("PopupAlert"));
  }
}

TEST_F(DeckTabTest, AnEquippedSlotPointsOutItsTowerBeforeOpeningItsMenu) {
  StartWithSpareCards(0);
  const Ref<LobbyDeckSkillItem> item = ItemOf(Me().Tower.Decks.PlayingDeckInfo().begin()->second);
  const auto equipped = item->GetNode()->FindDescendant("imgEquipped")->GetComponent<Image>();
  Do("tap LobbyDeckEquippedItem[0]");

  EXPECT_TRUE(
      RunUntil([&] { return equipped->ActiveInHierarchy() && equipped->Alpha() < 0.9f; }, 2));
  EXPECT_FALSE(item->ExtraVisible());
  Do("wait 1");
  EXPECT_TRUE(item->ExtraVisible());
}

TEST_F(DeckTabTest, AHoldChoosesATowerWhereAShortPressOnlyOpensItsMenu) {
  struct Press {
    double Seconds;
    bool Chooses;
  };
  for (const Press press : {Press{0.5, false}, Press{0.8, true}}) {
    SCOPED_TRACE(press.Seconds);
    StartWithSpareCards(0);
    const Vec2 at = client->GetHost().ScreenToWindow(ScreenProbe::PointOf(SpareItem));
    Do(Format("hold {0} {1} {2}\nwait 0.5", at.x, at.y, press.Seconds));

    EXPECT_EQ(LobbyMain::Instance()->LobbyDeck()->ChangeSkillView()->ActiveSelf(), press.Chooses);
    EXPECT_EQ(ItemOf(static_cast<EBlockSkillType>(SpareTower))->ExtraVisible(), !press.Chooses);
  }
}

// A tower's card lays its stats out two to a row, and most towers have fewer than its eight
// tiles. For every tower, in the player's view and the shop's, every row that shows has something
// to tell in some view: two blank tiles read as stats that failed to load.
TEST_F(DeckTabTest, ATowersCardShowsNoRowOfBlankTiles) {
  Start({{"/test/tower/all", Json::Object()}});
  const Ref<PopupManager> popups = PopupManager::Instance();
  int shown = 0;
  for (int id = 1; id <= ToInt(EBlockSkillType::Sleep); ++id) {
    const auto tower = static_cast<EBlockSkillType>(id);
    if (!Statics::Instance()->GetBlockSkillType(tower)) continue;
    for (const bool viewOnly : {false, true}) {
      SCOPED_TRACE(Format("tower {0}{1}", id, viewOnly ? ", view only" : ""));
      popups->ShowPopupSkillInfo(tower, viewOnly);
      ASSERT_TRUE(
          RunUntil([] { return PopupManager::Instance()->HasSameTypePopup<PopupSkillInfo>(); }, 3));
      Do("wait 0.5");
      const Ref<Node> card = popups->GetNode()->FindDescendant("PopupSkillInfo");
      std::vector<Ref<SkillInfoItem>> tiles;
      for (const auto& tile : card->GetComponentsInChildren<SkillInfoItem>(false)) {
        if (tile->ActiveInHierarchy()) tiles.push_back(tile);
      }
      ASSERT_EQ(tiles.size() % PopupSkillInfo::InfoColumns, 0u);
      for (size_t first = 0; first < tiles.size(); first += PopupSkillInfo::InfoColumns) {
        EXPECT_FALSE(tiles[first]->IsEmpty() && tiles[first + 1]->IsEmpty())
            << "row " << first / PopupSkillInfo::InfoColumns << " of "
            << tiles.size() / PopupSkillInfo::InfoColumns << " is blank";
      }
      shown += !tiles.empty();
      Do("back\nwait 0.5");
    }
  }
  EXPECT_GT(shown, 20);
}

}  // namespace
}  // namespace Lumaris

namespace Lumaris {
namespace {

// An answer that names thousands of towers no sheet knows wrote a line for each at each sort of
// the collection, two for every comparison. Each tower is still told of, the first few by id.
TEST_F(DeckTabTest, TowersThatNoSheetKnowsAreToldOfInAFewLines) {
  Testing::AllowError("has no block_skill row");
  Testing::AllowError("유저가 가지고 있지 않는 스킬");
  Start();
  std::string blocks;
  for (int id = 0; id < 2000; ++id) {
    blocks += (id == 0 ? "" : ",") + Format("{\"id\":{0},\"lv\":1}", 900000 + id);
  }
  std::vector<std::string> lines;
  const Log::Listener listener([&](ELogLevel, std::string_view line) {
    if (line.find("has no block_skill row") != std::string_view::npos) lines.emplace_back(line);
  });
  Receive("{\"tower\":{\"blocks\":[" + blocks + "]}}");
  Do("tap tabDeck\nwait 2\ntap tabHome\nwait 1\ntap tabDeck\nwait 2");
  // The first ones, one line each, then a word that more are left out and how many at each
  // tenfold: no more than five of those for any count a 4 MiB answer can hold.
  ASSERT_GT(lines.size(), Log::Unknowns::MostTold);
  EXPECT_LE(lines.size(), Log::Unknowns::MostTold + 8);
  std::set<std::string> told(lines.begin(), lines.begin() + Log::Unknowns::MostTold);
  EXPECT_EQ(told.size(), Log::Unknowns::MostTold) << "a tower told of twice";
  EXPECT_TRUE(lines[Log::Unknowns::MostTold].ends_with("(more of this kind are left out)"))
      << lines[Log::Unknowns::MostTold];
}

}  // namespace
}  // namespace Lumaris
