// The screen that covers the building of a match, and a rejoin.
#pragma once

#include "game/Namespace.h"
#include "game/framework/singletons/SceneSingleton.h"

namespace Lumaris {

// TODO(#5): the screen.
class LoadingView : public SceneSingleton<LoadingView> {
 public:
  enum class ELoadingStep {
    LoadUtilities,
    LoadControllers,
    LoadUi,
    WaitForOpponentLoad,
    ReadyForRejoin,
    DisposeMatch3,
    RejoinRoomSuccess,
    ReceiveCurrentRoomStatus,
  };

  void UpdateStep(ELoadingStep step) {}
};

}  // namespace Lumaris
