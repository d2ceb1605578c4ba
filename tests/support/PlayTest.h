// A fixture for whole matches of the real game, from the home screen and back to it.
//
//   ReachHome();
//   StartComputerMatch();
//   Do("autoplay on\nwait 20");
//   Surrender();
//   ReturnHome();
#pragma once

#include "game/app/GameManager.h"
#include "game/match/Match3Config.h"
#include "game/popups/PopupManager.h"
#include "support/HomeTest.h"

namespace Lumaris {

class PlayTest : public HomeTest {
 protected:
  using EStatus = GameManager::EStatus;

  static EStatus Status() { return GameManager::Instance()->Status; }

  void AwaitStatus(EStatus status, double seconds = 60) {
    if (RunUntil([status] { return Status() == status; }, seconds)) return;
    throw std::runtime_error(Format("The status is {0}, not {1}, with the popups: {2}", Status(),
                                    status, Join(GameProbe::Popups(), ", ")));
  }

  /// Up to the choice between a quick match and a friend.
  void PressPlay(EGameType type = EGameType::Pvp) {
    Do(type == EGameType::Pvp ? "tap btnStartPvPMode" : "tap btnStartCoOpMode");
    Do("until PopupMatchReady\nwait 0.5");
  }

  /// Searches until the computer steps in, and runs up to the first wave.
  void StartComputerMatch(EGameType type = EGameType::Pvp) {
    PressPlay(type);
    Do("tap btnPlayQuick");
    AwaitStatus(EStatus::InGamePlaying);
  }

  /// Also ends autoplay, whose drags would close the alert.
  void Surrender() {
    Do("autoplay off\nwait 0.3");
    RunUntil([] { return GameProbe::Popups().empty(); });
    Do("tap btnSurrender\nuntil PopupAlert\nwait 0.5\ntap PopupAlert/btnOk");
    AwaitStatus(EStatus::InGameEnd);
  }

  /// From a match that has ended, through its result, to a home screen without popups.
  void ReturnHome() {
    Do("until PopupDefenceEnd/btnOk\nwait 0.7\ntap PopupDefenceEnd/btnOk");
    AwaitStatus(EStatus::Lobby);
    Do("wait 5");
    AwaitHome();
  }
};

}  // namespace Lumaris
