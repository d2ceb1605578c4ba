// The snapshot from which a returning player rebuilds the running match.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "base/Bytes.h"
#include "game/Namespace.h"
#include "protocol/RejoinSnapshot.h"

namespace Lumaris {

/// Boards are keyed by actor number (`RelayHelper::GetActorNoByGroupId`), which survives a rejoin.
struct Match3RejoinData : RejoinSnapshot {
  /// The running match, encoded.
  static Bytes CreateRejoinData();
  Bytes Encode() const;
  /// Null for anything but a whole snapshot of a two-player match with sizes in bounds.
  static std::shared_ptr<Match3RejoinData> Decode(ByteView bytes);

  /// Whether it holds the boards of these two actors.
  bool IsFor(int actorNumber, int otherActorNumber) const;

  /// Empty, and logged, when the key is missing.
  static std::string GetData(const Texts& texts, int key);
};

}  // namespace Lumaris
