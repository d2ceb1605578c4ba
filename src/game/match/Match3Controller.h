// Makes and owns the controllers of one board.
#pragma once

#include "game/match/ControllerList.h"

namespace Lumaris {

/// Switches of the development test panel.
class Match3TestController : public Match3ControllerBase {
 public:
  /// A swap on the local board stays even if it matches nothing.
  static inline bool FreeMove = false;
};

class Match3Controller : public Component {
 public:
  void Init(int groupId, bool rejoin);
  void StopGameByMapTool() { _controllers.StopGameByMapTool(); }
  void Dispose() { _controllers.Dispose(); }

  Ref<Lumaris::Match3TestController> Match3TestController;

 private:
  void OnDestroy() override { _controllers.Abandon(); }
  void AddControllers(int groupId);

  ControllerList _controllers;
};

}  // namespace Lumaris
