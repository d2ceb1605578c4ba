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
