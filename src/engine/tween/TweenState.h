// One tween or sequence as it runs. Engine-internal.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/tween/Tween.h"

namespace Velmora {

class TweenState : public Work {
 public:
  struct Callback {
    Ref<Owner> owner;
    std::function<void()> function;
    void Run() const;
  };

  /// `pose` takes the eased progress; it is first called when the tween begins to move.
  static std::shared_ptr<TweenState> Start(Ref<Owner> target, float seconds,
                                           std::function<void(float)> pose);
  static void AdvanceAll();
  static void KillAll();

  void Stop() override { End(true); }
  void Complete();
  /// Takes `child` onto this one's time line.
  void Insert(double start, std::shared_ptr<TweenState> child);
  /// With the delay and every loop; an endless tween counts one round.
  double TotalSeconds() const;
  bool HasEnded() const { return _hasEnded; }
  /// Gives true if it was killed.
  Task<bool> Ending();

  double seconds = 0;
  double delay = 0;
  int loops = 1;
  ELoop loopKind = ELoop::Restart;
  EEase ease = EEase::OutQuad;
  Curve easeCurve;
  bool isPaused = false;
  bool ignoresTimeScale = false;
  Callback onUpdate;
  Callback onComplete;
  Ref<Owner> target;
  /// Where a sequence's last appended part starts.
  double lastStart = 0;

 private:
  struct Part {
    double start;
    std::shared_ptr<TweenState> tween;
  };

  void Seek(double time);
  void Pose(double time, bool isDone);
  void PoseParts(double time);
  void End(bool killed);

  std::function<void(float)> _pose;
  std::vector<Part> _parts;
  std::optional<Completion<bool>> _ending;
  double _elapsed = 0;
  double _posedAt = 0;
  int _round = 0;
  bool _isPart = false;
  bool _hasBegun = false;
  bool _isAtEnd = false;
  bool _hasEnded = false;
  bool _wasKilled = false;
};

}  // namespace Velmora
