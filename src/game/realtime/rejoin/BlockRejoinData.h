// A board's blocks as text, for the rejoin snapshot. Each cell is a token followed by ",": "0" when
// empty, else id-type-level[-galaxy], then any ":kind-value" entries, each ending its line. A
// token without its level reads level 1.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "game/match/board/BlockData.h"

namespace Lumaris::BlockRejoinData {

inline constexpr int AdditionalDataIdIceBox = 1;
inline constexpr int AdditionalDataIdGaugeData = 2;
inline constexpr int AdditionalDataIdHackedBox = 3;

std::string Encode(int groupId, std::span<const BlockDataPtr> cells);
/// Calls back for every cell of that board in `Match3::RejoinData`, with null for an empty one.
void Decode(int groupId, const std::function<void(int, BlockDataPtr)>& callback);

/// One block, with the seconds that its boxes have left.
std::string EncodeToken(const BlockData& block, float iceSeconds, float hackedSeconds);
/// One cell, without its skill type. Null for an empty one.
BlockDataPtr DecodeToken(int index, std::string_view token);

}  // namespace Lumaris::BlockRejoinData
