// Versus matches whose master has just said that the other's goal fell, in a game server whose
// room service runs in the same process: a win claimed of each over the HTTP front waits for the
// loser's word, which his own client would give at once by its "lose".
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include <fmt/core.h>

#include "backend/GameServer.h"
#include "backend/rooms/RoomService.h"
#include "base/Json.h"
#include "protocol/GameTypes.h"
#include "protocol/MatchRules.h"
#include "protocol/RoomMessages.h"
#include "support/GuestSignIn.h"
#include "support/RawLink.h"

namespace Velmora::Testing {

struct WinToHold {
  std::string Id, AnnToken, BobToken;

  /// Ann's claim of her win, as her game sends it, and its body.
  std::string Claim() const { return PostText("/match/claim/pvp", ClaimBody()); }
  std::string ClaimBody() const {
    return Json::Object(
               {{"token", AnnToken}, {"match_id", Id}, {"match_result", "win"}, {"boss_killed", 0}})
        .Dump();
  }
};

/// `count` such matches, Ann the master of each and Bob in its room, both of new accounts named
/// after `prefix`: they play for a minute of `now`, the game server's clock, and then each Ann says
/// that Bob's goal fell.
inline std::vector<WinToHold> WinsToHold(Backend::GameServer& server, Backend::RoomService& service,
                                         std::atomic<int64_t>& now, size_t count,
                                         const std::string& prefix = "") {
  using Backend::RoomService;
  const auto post = [&server](std::string_view path, const Json& body) {
    return Json::Parse(server.Handle("POST", path, body.Dump()).Body);
  };
  const auto link = [&service](const std::string& id, const std::string& token,
                               const RoomMessage::ToService& entry) {
    const RoomService::PeerId peer = service.Attach({[](RoomPacket) {}, [] {}});
    service.OnPacket(peer, EncodeToService(RoomMessage::Hello{"1", id, token}));
    service.OnPacket(peer, EncodeToService(entry));
    return peer;
  };
  std::vector<WinToHold> matches;
  std::vector<RoomService::PeerId> masters;
  for (size_t index = 0; index < count; ++index) {
    WinToHold match;
    std::string annId, bobId;
    for (auto [name, id, token] :
         {std::tie("ann", annId, match.AnnToken), std::tie("bob", bobId, match.BobToken)}) {
      const Json user = post("/user/init/v2",
                             GuestSignIn(fmt::format("{}{}{}", prefix, name, index)))["user_init"];
      id = user.GetText("user_id");
      token = user.GetText("token");
    }
    match.Id =
        post("/match/create/v2", Json::Object({{"token", match.AnnToken}, {"match_type", "pvp"}}))
            .GetText("match_id");
    const RoomService::PeerId ann =
        link(annId, match.AnnToken,
             RoomMessage::CreateRoom{
                 match.Id,
                 {.Properties = {{MatchRules::GameTypeKey, MatchRules::VersusGameType}}},
                 {"Pvp", ELobbyKind::Filtered}});
    // A quick versus room takes its guest only as a search seats it; each room waits alone.
    const RoomService::PeerId bob =
        link(bobId, match.BobToken, RoomMessage::JoinRandomRoom{{"Pvp", ELobbyKind::Filtered}, ""});
    service.OnPacket(
        bob, EncodeToService(RoomMessage::RaiseEvent{101, {uint8_t{2}, true}, EReceivers::Others}));
    service.OnPacket(
        ann, EncodeToService(RoomMessage::RaiseEvent{102, {1006, 1}, EReceivers::Others, true}));
    masters.push_back(ann);
    matches.push_back(match);
  }
  now += 60'000;
  for (const RoomService::PeerId ann : masters) {
    service.OnPacket(ann, EncodeToService(RoomMessage::SetProperties{
                              {{MatchRules::HigherActorHeartsKey, int32_t{0}}}}));
  }
  return matches;
}

}  // namespace Velmora::Testing
