// A room service that turns hostile in the middle of a match: every kind of message that it sends,
// generated from what it honestly said, with each field at its extremes, naming players and
// masters that are not there, and out of its phase. The game must neither crash nor hang: it plays
// on, or leaves the match as a broken link or a departed opponent leaves it.
#include "game/app/GameManager.h"
#include "game/combat/waves/WaveSystem.h"
#include "game/match/RelayMatch3Starter.h"
#include "game/realtime/RelayHelper.h"
#include "realtime/HostilePeer.h"
#include "realtime/RelayTest.h"

namespace Lumaris {
namespace {

using namespace RoomMessage;
using EStatus = GameManager::EStatus;

/// The kinds of message that the service sends a client in a room.
enum class EKind {
  SetProperties,
  SetMaster,
  Instantiate,
  LeaveRoom,
  Welcome,
  Joined,
  EntryFailed,
  PlayerEntered,
  PlayerLeft,
  ErrorInfo,
  RoomEvent,
};

const std::vector<int> HostileActors{0, -1, 3, 99, INT_MAX, INT_MIN};
const std::vector<std::string> HostileTexts{"",
                                            Hostile::HugeText,
                                            "{0}{1}%s",
                                            "ResultCode='99999999999'",
                                            "ResultCode='25' ResultCode='-1'",
                                            "\xff\xfe\xc3("};

class HostileRoomService : public RelayTest, public testing::WithParamInterface<EKind> {
 protected:
  void SetUp() override {
    RelayTest::SetUp();
    PlayAsGuestAgainstTheHostile();
    // As the room's starter object has it in a match that it set going.
    RelayMatch3Starter::Instantiated = true;
    self = Rooms().LocalActorNumber();
    other = peer.LocalActorNumber();
    room = *Rooms().CurrentRoom();
  }

  /// Its players as the service gave them, and spoiled: each actor number, id, name and card.
  std::vector<RoomPlayer> HostilePlayers() const {
    std::vector<RoomPlayer> players;
    for (const RoomPlayer& honest : room.Players) {
      for (const int actor : HostileActors) {
        RoomPlayer player = honest;
        player.ActorNumber = actor;
        players.push_back(player);
      }
      for (const std::string& text : HostileTexts) {
        RoomPlayer player = honest;
        player.UserId = text;
        player.NickName = text;
        players.push_back(player);
      }
      for (const WireValue& value : Hostile::PropertyExtremes) {
        RoomPlayer player = honest;
        for (const auto& [key, _] : honest.Properties) player.Properties.Set(key, value);
        players.push_back(player);
      }
      // The other's number with this client's id, and the other way round.
      RoomPlayer swapped = honest;
      swapped.ActorNumber = honest.ActorNumber == self ? other : self;
      players.push_back(swapped);
    }
    return players;
  }

  /// The room as the service gave it, and spoiled: no players, one of them twice or a crowd, a
  /// master that is not there, another name, and its properties at their extremes.
  std::vector<RoomInfo> HostileRooms() const {
    std::vector<RoomInfo> rooms;
    const auto with = [&](auto change) {
      RoomInfo spoiled = room;
      change(spoiled);
      rooms.push_back(std::move(spoiled));
    };
    with([](RoomInfo& it) { it.Players.clear(); });
    with([](RoomInfo& it) { it.Players.push_back(it.Players.front()); });
    with([&](RoomInfo& it) {
      for (const RoomPlayer& player : HostilePlayers()) it.Players.push_back(player);
    });
    for (const int actor : HostileActors) with([&](RoomInfo& it) { it.MasterActorNumber = actor; });
    with([](RoomInfo& it) { it.Name = "elsewhere"; });
    for (const WireValue& value : Hostile::PropertyExtremes) {
      with([&](RoomInfo& it) {
        for (const char* key : Hostile::PropertyKeys) {
          if (!Hostile::EndsTheMatch(key, value)) it.Properties.Set(key, value);
        }
      });
    }
    return rooms;
  }

  std::vector<ToClient> HostileMessages(EKind kind) const {
    std::vector<ToClient> messages;
    switch (kind) {
      case EKind::SetProperties:
        for (const char* key : Hostile::PropertyKeys) {
          for (const WireValue& value : Hostile::PropertyExtremes) {
            // As though from this client, or from nobody there; the master's own word at every
            // extreme is the rogue peer's to send.
            for (const int sender : {self, 0, 99}) {
              if (!Hostile::EndsTheMatch(key, value)) {
                messages.push_back(SetProperties{{{key, value}}, sender});
              }
            }
          }
        }
        break;
      case EKind::SetMaster:
        for (const int actor : HostileActors) messages.push_back(SetMaster{actor});
        messages.push_back(SetMaster{self});
        messages.push_back(SetMaster{other});
        break;
      case EKind::Instantiate:
        for (const std::string& text : HostileTexts) messages.push_back(Instantiate{text});
        messages.push_back(Instantiate{std::string(RelayMatch3Starter::TemplateName)});
        break;
      case EKind::LeaveRoom: messages.push_back(LeaveRoom{}); break;
      case EKind::Welcome:
        for (const std::string& text : HostileTexts) {
          messages.push_back(Welcome{true, text});
          messages.push_back(Welcome{false, text});
        }
        break;
      case EKind::Joined:
        for (const RoomInfo& spoiled : HostileRooms()) {
          for (const int actor : {self, other, 0, 99}) {
            messages.push_back(Joined{spoiled, actor, false});
            messages.push_back(Joined{spoiled, actor, true});
          }
        }
        break;
      case EKind::EntryFailed:
        for (const EEntry entry : {EEntry::Create, EEntry::Join, EEntry::JoinRandom}) {
          for (const int16_t code : {int16_t{0}, int16_t{-1}, int16_t{32760}, int16_t{SHRT_MAX}}) {
            for (const std::string& text : HostileTexts) {
              messages.push_back(EntryFailed{entry, code, text});
            }
          }
        }
        break;
      case EKind::PlayerEntered:
        for (const RoomPlayer& player : HostilePlayers()) {
          messages.push_back(PlayerEntered{player});
        }
        break;
      case EKind::PlayerLeft:
        for (const int actor : HostileActors) messages.push_back(PlayerLeft{actor});
        messages.push_back(PlayerLeft{self});
        break;
      case EKind::ErrorInfo:
        for (const std::string& text : HostileTexts) messages.push_back(ErrorInfo{text});
        break;
      case EKind::RoomEvent:
        for (const Hostile::Sample& sample : Hostile::Samples) {
          for (const int sender : HostileActors) {
            messages.push_back(Lumaris::RoomEvent{sample.Code, sender, sample.Payload});
          }
          messages.push_back(Lumaris::RoomEvent{sample.Code, self, sample.Payload});
        }
        break;
    }
    return messages;
  }

  /// Neither crashed nor stuck: within the longest of an opponent's pauses the match plays on
  /// and follows the master's waves, or has ended, or is gone; or this client has taken its link
  /// for broken, as it does with an answer to an entry it never asked for, and is on its way back
  /// into the room; or the service took it out of the room, and it is on its way home with the
  /// match over (the rejoin's own tests, and the two-player test of an account gone to another
  /// match, with a lobby that this match lacks, follow those ways).
  void ExpectNotStuck() {
    const auto isSettled = [this] {
      const EStatus status = GameManager::Instance()->Status;
      return status == EStatus::InGamePlaying || status == EStatus::InGameEnd ||
             status == EStatus::Lobby || relay->IsTryingReconnect() || brokenLinks > 0 ||
             takenOut > 0;
    };
    EXPECT_TRUE(RunUntil(isSettled, 30)) << EnumName(GameManager::Instance()->Status);
    if (takenOut > 0) return;
    if (GameManager::Instance()->Status != EStatus::InGamePlaying) return;
    const int wave = WaveSystem::Instance()->CurrentWave();
    // This side follows the master's waves, which the peer turns as the master does.
    peer.SetRoomProperties({{RelayHelper::CustomProperty::CurrentWave, wave + 1}});
    EXPECT_TRUE(RunUntil(
        [&] {
          return WaveSystem::Instance()->CurrentWave() > wave ||
                 GameManager::Instance()->Status != EStatus::InGamePlaying;
        },
        60))
        << "wave " << wave;
  }

  int self = 0;
  int other = 0;
  RoomInfo room;
  /// Links that this client dropped for what the service said.
  int brokenLinks = 0;
  /// Times the service took this client out of its room unasked.
  int takenOut = 0;
};

TEST_P(HostileRoomService, SaysNothingThatCrashesTheGameOrHoldsItsMatch) {
  for (ToClient& message : HostileMessages(GetParam())) {
    link->Injected.push_back(std::move(message));
    const int departures = Rooms().IsOffline() ? 0 : 1;
    const bool wasInTheRoom = Rooms().CurrentRoom() != nullptr;
    Step(1);
    if (departures && Rooms().IsOffline()) ++brokenLinks;
    if (wasInTheRoom && !Rooms().IsOffline() && !Rooms().CurrentRoom()) ++takenOut;
  }
  Step(5);
  ExpectNotStuck();
}

// A flood of what no room can hold: players past the room's two, each actor number of the flood
// entering twice and leaving out of turn, and properties past the most that a room keeps, in the
// room's name, this client's and nobody's. The room stays the two of the match, holds no more than
// a room holds, and the match plays on against the opponent it had.
using FloodingRoomService = HostileRoomService;

TEST_F(FloodingRoomService, FillsTheRoomWithNoMoreThanItHoldsNorChangesTheOpponent) {
  constexpr int Flood = 3000;
  for (int index = 0; index < Flood; ++index) {
    RoomPlayer stranger = room.Players.front();
    stranger.ActorNumber = index % 2 ? 100 + index : -100 - index;
    stranger.UserId = "stranger" + std::to_string(index);
    link->Injected.push_back(PlayerEntered{stranger});
    link->Injected.push_back(PlayerEntered{stranger});
    if (index % 3 == 0) link->Injected.push_back(PlayerLeft{stranger.ActorNumber - 1});
    const int sender = std::array{self, other, 0}[index % 3];
    link->Injected.push_back(SetProperties{{{"flood" + std::to_string(index), index}}, sender});
  }
  Step(1);
  const RoomInfo* flooded = Rooms().CurrentRoom();
  ASSERT_NE(flooded, nullptr);
  EXPECT_LE(flooded->Players.size(), MaxRoomPlayers);
  EXPECT_LE(flooded->Properties.size(), MaxRoomTableEntries);
  ASSERT_NE(Rooms().OtherPlayer(), nullptr);
  EXPECT_EQ(Rooms().OtherPlayer()->ActorNumber, other);
  EXPECT_EQ(RelayHelper::RemoteActorNumber, other);
  Step(5);
  EXPECT_EQ(GameManager::Instance()->Status, EStatus::InGamePlaying);
  ExpectNotStuck();
}

INSTANTIATE_TEST_SUITE_P(EachKind, HostileRoomService,
                         testing::Values(EKind::SetProperties, EKind::SetMaster, EKind::Instantiate,
                                         EKind::LeaveRoom, EKind::Welcome, EKind::Joined,
                                         EKind::EntryFailed, EKind::PlayerEntered,
                                         EKind::PlayerLeft, EKind::ErrorInfo, EKind::RoomEvent),
                         Testing::NamedAfterItsValue);

}  // namespace
}  // namespace Lumaris
