// Builds both boards of a two-board match. Board 1 is board 0's layout, turned about the centre.
#pragma once

#include "engine/tasks/Task.h"
#include "game/Namespace.h"
#include "game/framework/singletons/SceneSingleton.h"

namespace Lumaris {

class Match3PvP : public SceneSingleton<Match3PvP> {
 public:
  static constexpr std::string_view ResourcePath = "Match3/Match3PvP";
  static constexpr bool DontDestroyOnLoad = false;

  void Init();
  /// From `Match3::RejoinData`, with the enemies and lane objects; ends once they all stand.
  Task<> Rejoin();

 private:
  void BuildBoards(bool rejoin);
};

}  // namespace Lumaris
