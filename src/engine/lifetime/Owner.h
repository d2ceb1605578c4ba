// The base of everything that has tasks, tweens, timers or subscriptions. They end when it does.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace Velmora {

class Owner;

/// What references to an owner share. It outlives the owner.
struct Lifeline {
  Owner* owner;  ///< Null from the moment of destruction.
  uint32_t holders = 1;
  uint32_t generation = 0;

  void Release() {
    if (--holders == 0) delete this;
  }
};

/// Something that runs over several frames for an owner: a task or a tween.
class Work : public std::enable_shared_from_this<Work> {
 public:
  virtual ~Work() = default;
  virtual void Stop() = 0;
  virtual bool StopsOnDeactivation() const { return false; }
};

class Owner {
 public:
  Owner();
  virtual ~Owner();
  Owner(const Owner&) = delete;
  Owner& operator=(const Owner&) = delete;

  /// False from its destruction on. The memory stays until the end of that frame.
  bool Exists() const { return _lifeline->owner != nullptr; }

  /// Stops its tasks, timers and tweens. Subscriptions stay.
  void StopWork();
  void StopRoutines();

  /// For a return to a pool: stops its work and makes every `Lease` on it stale.
  void Recycle();
  uint32_t Generation() const { return _lifeline->generation; }

  /// Whose task or callback is running; else `Run()`.
  static Owner& Current();
  /// Owns what should last until the next app reset, which calls `Run().StopWork()`.
  static Owner& Run();
  /// Owns what should last until the engine goes.
  static Owner& Process();

  /// Ends a heap owner now and frees it at the end of the frame. `Owned` and `Node` call this.
  static void Retire(Owner* owner);
  /// The end of the frame: destroys the frames of stopped tasks, then the retired owners.
  static void FreeRetired();

  // For the engine.
  Lifeline* GetLifeline() const { return _lifeline; }
  void Attach(std::shared_ptr<Work> work);
  void Detach(const Work* work);
  std::vector<std::shared_ptr<Work>> AttachedWork() const { return _work; }

 protected:
  /// The last call in which references to it, and to the rest of its tree, are still good.
  virtual void OnDestroy() {}

  /// The first half of `Retire`; runs `OnDestroy` once.
  void NotifyDestroy();

 private:
  Lifeline* _lifeline;
  std::vector<std::shared_ptr<Work>> _work;
  bool _notified = false;
  bool _retired = false;
};

/// Makes `owner` the current one until the scope ends.
class OwnerScope {
 public:
  explicit OwnerScope(const Owner& owner) : OwnerScope(owner.GetLifeline()) {}
  explicit OwnerScope(Lifeline* lifeline);
  ~OwnerScope();
  OwnerScope(const OwnerScope&) = delete;
  OwnerScope& operator=(const OwnerScope&) = delete;

 private:
  Lifeline* _previous;
};

/// Logs the exception being handled, as the failure of one callback.
void LogCurrentException(const Owner* owner);

/// Runs a callback for `owner`. An exception is logged and ends only that callback.
template <typename Callback>
void InvokeFor(const Owner& owner, Callback&& callback) {
  const OwnerScope scope(owner);
  try {
    callback();
  } catch (...) {
    LogCurrentException(&Owner::Current());
  }
}

struct RetireOwner {
  void operator()(Owner* owner) const { Owner::Retire(owner); }
};

/// Holds a plain owner. Resetting it is safe even from inside that owner's own task or callback.
template <typename T>
using Owned = std::unique_ptr<T, RetireOwner>;

template <typename T, typename... Args>
Owned<T> MakeOwned(Args&&... args) {
  return Owned<T>(new T(std::forward<Args>(args)...));
}

}  // namespace Velmora
