// A two-player match that its player could not get back to: what its claim as dropped settled it
// as, and what the player is told of that at home.
#pragma once

#include <string>
#include <string_view>

#include "engine/tasks/Task.h"
#include "game/Namespace.h"

namespace Lumaris {

struct ResponseData;

struct DroppedMatch {
  std::string MatchId;
  /// The claim was taken, though what it came to may not be settled yet.
  bool IsClaimed = false;
  /// "win", "lose" or "draw" of a versus match; empty for co-op, or until it is settled.
  std::string Result;
  int Trophies = 0;
  /// The wave at which a co-op match was settled; 0 for versus, or until it is settled.
  int Wave = 0;
  int CoopKeys = 0;

  bool IsSettled() const { return !Result.empty() || Wave > 0; }

  /// From the claim's own answer: the session's last difference may be an older claim's.
  static DroppedMatch From(const ResponseData& claim, std::string_view matchId);
  /// That the match has ended, and what it came to. A claim that waits on what the room service
  /// has yet to see of the other player is answered unsettled; the match's history then has the
  /// result once the backend settles it, which is read for a while, at home. A match begun
  /// meanwhile is not interrupted: its history has the result.
  static Task<> Tell(DroppedMatch settled);
  /// The session's last versus, where that is the last kind of match that ended, follows what the
  /// backend settled: a win by the trophies it paid, and nothing either way while it is unsettled.
  /// Read from a claim that was still waiting, the arrival home offered a defeat's box for a win.
  void NoteAsTheLastVersus() const;

 private:
  /// Takes what the match's entry in the session's history says.
  void ReadRecords();
};

}  // namespace Lumaris
