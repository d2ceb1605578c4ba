/*
 * Keeps receivers in two tables by event key, plain and group-bound, and delivers each post to
 * copies of the lists, so that a receiver may change the tables while it is being called. The
 * copies share their `Registration` entries with the tables: whatever removes an entry also nulls
 * its receiver, and a delivery under way then skips it.
 */
#include "game/framework/events/ObserverManager.h"

#include <algorithm>

#include "engine/lifetime/Ref.h"

namespace Velmora {
namespace {

void AddGroupId(Hashtable& param, int groupId) {
  if (!param.ContainsKey(Hashtable::KeyGroupId)) param.Add(Hashtable::KeyGroupId, groupId);
}

}  // namespace

struct ObserverManager::Registration {
  /// Null once it has left, for the sake of a delivery that is under way.
  IReceiver* receiver;
  /// Set for a receiver that is an owner, which is dead some time before its destructor runs.
  Ref<Owner> owner;

  // A receiver that is no `Owner` has a null `owner` without a lifeline and passes; an owner that
  // has died leaves its lifeline behind and fails.
  bool IsAlive() const { return receiver && (owner || !owner.GetLifeline()); }
};

ObserverManager::IReceiver::~IReceiver() { Instance()->Unregister(this); }

ObserverManager* ObserverManager::Instance() {
  // Never destroyed: a receiver's destructor may run at any time.
  static auto* instance = new ObserverManager;
  return instance;
}

void ObserverManager::Register(IReceiver* observer, EObserverKey key, int groupId) {
  if (!observer) return;
  // Only the sign of `groupId` counts here. The duplicate check covers this one list, so a
  // receiver registered for a key both with -1 and with 0 is called twice by one `Notify(key,
  // param)`.
  Registrations& list = (groupId < 0 ? _observers : _groupableObservers)[key];
  if (std::ranges::any_of(list, [&](const auto& entry) { return entry->receiver == observer; })) {
    return;
  }
  list.push_back(std::make_shared<Registration>(observer, dynamic_cast<Owner*>(observer)));
}

void ObserverManager::Unregister(IReceiver* observer) {
  for (Table* table : {&_observers, &_groupableObservers}) {
    for (auto& [key, list] : *table) Remove(list, observer);
  }
}

void ObserverManager::Unregister(IReceiver* observer, EObserverKey key) {
  for (Table* table : {&_observers, &_groupableObservers}) {
    if (table->contains(key)) Remove(table->at(key), observer);
  }
}

void ObserverManager::UnregisterAll() {
  for (Table* table : {&_observers, &_groupableObservers}) {
    for (const auto& [key, list] : std::exchange(*table, {})) {
      for (const auto& entry : list) entry->receiver = nullptr;
    }
  }
}

void ObserverManager::Notify(EObserverKey key, Hashtable& param) {
  // Both copies are taken before the first call, or a group receiver that joins during the plain
  // round would already hear this post.
  const Registrations groupable = Snapshot(_groupableObservers, key);
  Deliver(Snapshot(_observers, key), key, param, std::nullopt);
  Deliver(groupable, key, param, std::nullopt);
}

void ObserverManager::Notify(EObserverKey key, int groupId, Hashtable& param) {
  AddGroupId(param, groupId);
  const Registrations groupable = Snapshot(_groupableObservers, key);
  Deliver(Snapshot(_observers, key), key, param, std::nullopt);
  Deliver(groupable, key, param, groupId);
}

void ObserverManager::NotifyGroupOnly(EObserverKey key, int groupId, Hashtable& param) {
  if (!_groupableObservers.contains(key)) return;
  AddGroupId(param, groupId);
  Deliver(Snapshot(_groupableObservers, key), key, param, groupId);
}

ObserverManager::Registrations ObserverManager::Snapshot(const Table& table, EObserverKey key) {
  const auto found = table.find(key);
  return found == table.end() ? Registrations() : found->second;
}

void ObserverManager::Deliver(const Registrations& receivers, EObserverKey key, Hashtable& param,
                              std::optional<int> onlyGroup) {
  for (const auto& entry : receivers) {
    if (!entry->IsAlive()) continue;
    if (onlyGroup) {
      // The group is asked for at each delivery, so a receiver that changes boards follows its new
      // one. A receiver in the group table that is not an `IGroupable` hears only posts without a
      // group.
      const auto* groupable = dynamic_cast<const IGroupable*>(entry->receiver);
      if (!groupable || groupable->GetGroupId() != *onlyGroup) continue;
    }
    // What a receiver starts is its own, and must not stop with the sender.
    std::optional<OwnerScope> scope;
    if (entry->owner) scope.emplace(*entry->owner);
    entry->receiver->OnReceive(key, param);
  }
}

void ObserverManager::Remove(Registrations& list, const IReceiver* observer) {
  const auto found =
      std::ranges::find_if(list, [&](const auto& entry) { return entry->receiver == observer; });
  if (found == list.end()) return;
  (*found)->receiver = nullptr;
  list.erase(found);
}

}  // namespace Velmora
