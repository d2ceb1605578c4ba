// The event bus. Delivery is immediate, in registration order, plain receivers first.
//
// Receivers may register, unregister or die during a delivery: one that has left is not called any
// more, and one that has joined hears the next post. A dead receiver leaves the bus by itself.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "game/framework/events/EObserverKey.h"
#include "game/framework/events/Hashtable.h"
#include "game/framework/events/IGroupable.h"

namespace Velmora {

class ObserverManager {
 public:
  class IReceiver {
   public:
    /// Every receiver of a post gets the sender's own table.
    virtual void OnReceive(EObserverKey key, Hashtable& param) = 0;

   protected:
    virtual ~IReceiver();
  };

  static ObserverManager* Instance();

  /// With a `groupId` of 0 or more, group posts reach the receiver only while its
  /// `IGroupable::GetGroupId` is the posted group. The number itself is not kept.
  void Register(IReceiver* observer, EObserverKey key, int groupId = -1);
  void Unregister(IReceiver* observer);
  void Unregister(IReceiver* observer, EObserverKey key);
  void UnregisterAll();
  /// Leaves an empty bus for the restarted app.
  void Dispose() { UnregisterAll(); }

  /// To every receiver of the key.
  void Notify(EObserverKey key, Hashtable& param);
  void Notify(EObserverKey key, Hashtable&& param = {}) { Notify(key, param); }

  /// To the plain receivers and to that board's, with the group id added to the table.
  void Notify(EObserverKey key, int groupId, Hashtable& param);
  void Notify(EObserverKey key, int groupId, Hashtable&& param = {}) {
    Notify(key, groupId, param);
  }

  /// To that board's receivers only.
  void NotifyGroupOnly(EObserverKey key, int groupId, Hashtable& param);
  void NotifyGroupOnly(EObserverKey key, int groupId, Hashtable&& param = {}) {
    NotifyGroupOnly(key, groupId, param);
  }

  // Receivers read the one value back with `param.Get(key, fallback)`.
  template <typename T>
  void NotifyByValue(EObserverKey key, T value) {
    Notify(key, Hashtable{{key, std::move(value)}});
  }
  template <typename T>
  void NotifyByValue(EObserverKey key, int groupId, T value) {
    Notify(key, groupId, Hashtable{{key, std::move(value)}});
  }
  template <typename T>
  void NotifyGroupOnlyByValue(EObserverKey key, int groupId, T value) {
    NotifyGroupOnly(key, groupId, Hashtable{{key, std::move(value)}});
  }

 private:
  struct Registration;
  using Registrations = std::vector<std::shared_ptr<Registration>>;
  using Table = std::map<EObserverKey, Registrations>;

  static Registrations Snapshot(const Table& table, EObserverKey key);
  static void Deliver(const Registrations& receivers, EObserverKey key, Hashtable& param,
                      std::optional<int> onlyGroup);
  static void Remove(Registrations& list, const IReceiver* observer);

  Table _observers;
  Table _groupableObservers;
};

}  // namespace Velmora
