// Tells, by probing one address, whether the network can be used.
#pragma once

#include <string>

#include "engine/lifetime/Signal.h"
#include "engine/tasks/Task.h"

namespace Velmora {

class ConnectivityChecker : public Owner {
 public:
  enum class EStatus {
    Pending,          ///< No probe has ended yet.
    NoDnsConnection,  ///< Nothing answered.
    WalledGarden,     ///< Something else answered, as a captive portal does.
    Connected,
  };

  Signal<> StatusChanged;
  EStatus Status() const { return _status; }
  bool IsProbing() const { return _isProbing; }

  /// Does nothing while a probe is out: on a slow link that one must get its chance to end.
  Task<> Probe(std::string url);

 private:
  EStatus _status = EStatus::Pending;
  bool _isProbing = false;
};

}  // namespace Velmora
