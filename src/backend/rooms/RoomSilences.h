// Who the room service has heard nothing from in a room of two, as its last turn saw it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Velmora::Backend {

/// News of a player in a room of two, both in it: silent since `LastWordMs` on the room service's
/// clock (its last packet of any kind, an echo too), or, with nothing there, heard again or gone
/// from the room.
struct RoomSilence {
  std::string MatchId;  ///< The room's name.
  std::string UserId;
  std::optional<int64_t> LastWordMs;
};

/// What the room service last told of the silent players of its rooms, for the game server to read
/// on any thread. It has a lock of its own, taken for nothing else: the room service tells it on
/// every turn, with no other lock held, and a request reads it under the game server's lock.
class RoomSilences {
 public:
  struct Silence {
    /// How long the player had been silent at `RoomMs`.
    int64_t SilentMs = 0;
    /// The room service's clock when it last told.
    int64_t RoomMs = 0;
  };

  /// The news since the last turn, and the room service's clock at this one.
  void Tell(const std::vector<RoomSilence>& news, int64_t roomMs) {
    const std::lock_guard lock(_mutex);
    _roomMs = std::max(_roomMs, roomMs);
    for (const RoomSilence& each : news) {
      std::pair key{each.MatchId, each.UserId};
      if (each.LastWordMs) {
        _lastWords.insert_or_assign(std::move(key), *each.LastWordMs);
      } else {
        _lastWords.erase(key);
      }
    }
  }

  /// Nothing for a player that the room service has not told of as silent in that match's room:
  /// heard from lately, out of it, or in a room that is not served in this process.
  std::optional<Silence> Of(const std::string& matchId, const std::string& userId) const {
    const std::lock_guard lock(_mutex);
    const auto found = _lastWords.find(std::pair{matchId, userId});
    if (found == _lastWords.end()) return std::nullopt;
    return Silence{.SilentMs = std::max<int64_t>(_roomMs - found->second, 0), .RoomMs = _roomMs};
  }

 private:
  mutable std::mutex _mutex;
  std::map<std::pair<std::string, std::string>, int64_t> _lastWords;
  int64_t _roomMs = 0;
};

}  // namespace Velmora::Backend
