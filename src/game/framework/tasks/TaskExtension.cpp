#include "game/framework/tasks/TaskExtension.h"

#include <unordered_map>
#include <unordered_set>

#include "base/Numbers.h"

namespace Velmora::TaskExtension {
namespace {

/// One registered wait. It leaves the registry when the last holder lets go of it, also after a
/// predicate threw, so that its id is free again.
struct Entry : CancellationTokenSource, std::enable_shared_from_this<Entry> {
  ~Entry();

  /// A stopped wait holds its entry until the end of the frame, but no longer its id.
  bool IsRunning() const { return !wait || wait->IsRunning(); }

  std::optional<int> id;
  Ref<Component> component;
  std::optional<Task<bool>> wait;
};

struct Registry {
  std::unordered_map<int, Entry*> activeCts;
  std::unordered_map<Ref<Component>, Entry*> activeCtsByComponent;
  /// Also the ids of waits that a reset has forgotten.
  std::unordered_multiset<int> runningIds;
  int ctsIdGenerator = 0;
};

Registry& TheRegistry() {
  // Never destroyed: waits may end during the process's exit.
  static auto* registry = new Registry;
  return *registry;
}

template <typename Key>
using Table = std::unordered_map<Key, Entry*>;

template <typename Key>
void Enter(Table<Key>& table, const Key& key, Entry* entry) {
  Entry*& slot = table[key];
  if (slot && slot->IsRunning()) {
    throw std::invalid_argument("[TaskExtension] A wait is already running under this key: " +
                                (entry->id ? std::to_string(*entry->id) : "its component"));
  }
  slot = entry;
}

/// A newer wait may have taken the key since.
template <typename Key>
void Leave(Table<Key>& table, const Key& key, const Entry* entry) {
  const auto found = table.find(key);
  if (found != table.end() && found->second == entry) table.erase(found);
}

template <typename Key>
void CancelKey(Table<Key>& table, const Key& key) {
  if (const auto taken = table.extract(key)) taken.mapped()->Cancel();
}

Entry::~Entry() {
  Registry& registry = TheRegistry();
  if (!id) {
    Leave(registry.activeCtsByComponent, component, this);
    return;
  }
  Leave(registry.activeCts, *id, this);
  registry.runningIds.erase(registry.runningIds.find(*id));
}

std::shared_ptr<Entry> Register(int id) {
  auto entry = std::make_shared<Entry>();
  entry->id = id < 0 ? GenerateCancellationTokenId() : id;
  TheRegistry().runningIds.insert(*entry->id);
  Enter(TheRegistry().activeCts, *entry->id, entry.get());
  return entry;
}

Task<bool> WaitOn(std::shared_ptr<Entry> entry, Condition isOver) {
  co_await WaitFor([&] { return entry->IsCancellationRequested || isOver(); });
  co_return entry->IsCancellationRequested;
}

Task<bool> Begin(const std::shared_ptr<Entry>& entry, Condition isOver) {
  return entry->wait.emplace(WaitOn(entry, std::move(isOver)));
}

Condition After(int milliseconds, EClock clock = EClock::Game) {
  return [timer = WaitSeconds(milliseconds / 1000.0, clock)]() mutable { return timer.IsDue(); };
}

/// Ends with `isOver`, but is cut short as soon as `givesUp` holds.
Task<bool> BeginCancellable(int id, Condition isOver, Condition givesUp) {
  const std::shared_ptr<Entry> entry = Register(id);
  return Begin(entry, [source = entry.get(), isOver, givesUp] {
    if (!givesUp()) return isOver();
    source->Cancel();
    return true;
  });
}

}  // namespace

void Initialize() { Reset(); }

void Reset() {
  Registry& registry = TheRegistry();
  registry.activeCts.clear();
  registry.activeCtsByComponent.clear();
  registry.ctsIdGenerator = 0;
}

// Skips the ids of waits that still run, even forgotten ones, so that a new wait never fails on
// one.
int GenerateCancellationTokenId() {
  Registry& registry = TheRegistry();
  int& id = registry.ctsIdGenerator;
  do {
    id = std::max(WrappingAdd(id, 1), 1);
  } while (registry.runningIds.contains(id));
  return id;
}

Task<bool> Delay(int milliseconds, int cancellationTokenId) {
  return WaitUntil(After(milliseconds), cancellationTokenId);
}

Task<bool> WaitUntil(Condition predicate, int cancellationTokenId) {
  return Begin(Register(cancellationTokenId), std::move(predicate));
}

Task<bool> WaitUntilWhile(Condition predicate, int limitMilliseconds, int cancellationTokenId) {
  if (limitMilliseconds == -1) return WaitUntil(std::move(predicate), cancellationTokenId);
  return BeginCancellable(cancellationTokenId, std::move(predicate),
                          After(limitMilliseconds, EClock::Real));
}

Task<bool> Yield(int cancellationTokenId) {
  return WaitUntil([] { return true; }, cancellationTokenId);
}

void Cancel(int cancellationTokenId) { CancelKey(TheRegistry().activeCts, cancellationTokenId); }

void CancelAll() {
  Registry& registry = TheRegistry();
  for (const auto& [id, entry] : std::exchange(registry.activeCts, {})) entry->Cancel();
  for (const auto& [key, entry] : std::exchange(registry.activeCtsByComponent, {})) entry->Cancel();
}

Task<bool> Delay(int milliseconds, Condition cancelCondition) {
  return BeginCancellable(NoId, After(milliseconds), std::move(cancelCondition));
}

// The id leaves the registry even when the action cuts it short: left there, it would refuse every
// later wait under it.
Task<bool> Delay(int milliseconds, Condition cancelAction, int cancellationTokenId) {
  const bool cancelled = co_await Delay(milliseconds, cancellationTokenId);
  co_return (cancelAction && cancelAction()) || cancelled;
}

// Ends with the wait it watches, so that it can never cancel a later wait that reuses the id.
Task<> CheckCancelCondition(Condition cancelCondition, int tokenId) {
  if (!TheRegistry().activeCts.contains(tokenId)) co_return;
  const std::weak_ptr<Entry> watched = TheRegistry().activeCts.at(tokenId)->weak_from_this();
  co_await WaitFor([&] { return watched.expired() || cancelCondition(); });
  if (const auto entry = watched.lock()) {
    entry->Cancel();
    Leave(TheRegistry().activeCts, tokenId, entry.get());
  }
}

Task<bool> Delay(Ref<Component> target, int milliseconds) {
  const auto entry = std::make_shared<Entry>();
  entry->component = target;
  Enter(TheRegistry().activeCtsByComponent, target, entry.get());
  return Begin(entry, After(milliseconds));
}

void CancelDelay(const Ref<Component>& target) {
  CancelKey(TheRegistry().activeCtsByComponent, target);
}

std::shared_ptr<CancellationTokenSource> CreateCancellationTokenSource() { return Register(NoId); }

std::shared_ptr<CancellationTokenSource> CreateCancellationTokenSource(int& cancellationTokenId) {
  const std::shared_ptr<Entry> entry = Register(cancellationTokenId);
  cancellationTokenId = *entry->id;
  return entry;
}

}  // namespace Velmora::TaskExtension
