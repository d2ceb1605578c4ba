// A match as the lobby leaves it, without login or lobby: the shipped sheets, the match's art and
// the relay, then the boards and the HUD. The match fixtures and the fuzzer build on it.
#pragma once

#include <array>
#include <vector>

#include "engine/tasks/Task.h"
#include "game/Namespace.h"
#include "game/skills/EBlockSkillType.h"

namespace Lumaris::MatchStage {

/// The shipped sheets, in place of whatever the tables hold.
void LoadShippedSheets();
/// Once an engine runs: what every match reads, and the relay that holds both players' cards.
void Prepare();
/// Both players' cards, each with one of these skills for each colour.
void DealCards(const std::array<std::vector<EBlockSkillType>, 2>& decks);
/// The match of the type that `Match3Config` holds, with these skills for the two boards. A
/// networked match needs the client in a room; a rejoin rebuilds from `Match3::RejoinData`.
Task<> Build(bool rejoin, bool isNetworked, std::array<std::vector<EBlockSkillType>, 2> decks);
/// As the game does after the result.
Task<> Dispose();

}  // namespace Lumaris::MatchStage
