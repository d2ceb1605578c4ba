// Records how long each session in the foreground lasted, in the device's preferences.
#pragma once

#include <optional>
#include <string>

#include "base/Json.h"
#include "engine/tasks/Task.h"
#include "game/framework/singletons/Singleton.h"

namespace Velmora {

class SessionUtil : public Singleton<SessionUtil> {
 public:
  /// Seconds. A longer time out of focus ends the session.
  static constexpr int APP_SESSION_RESET_TIME = 5;

  class SessionUpdater : public Owner {
   public:
    explicit SessionUpdater(const std::string& uniqueKey);

    void Start();
    void Stop() { ResetData(); }
    /// Closes the running session into the history, and stops counting.
    void ResetData();
    void ClearUpdater() { StopWork(); }
    void RemoveTimeData();
    /// "<unix milliseconds>:<count>" for each session, between commas.
    std::string SessionTimeData() const;

   private:
    std::string _timeKey;
    std::string _dataKey;
  };

  void Initialize(const std::string& uniqueKey);
  void OnApplicationFocus(bool hasFocus);
  /// Each session's count under its closing time; null without any.
  Json GetSessionData() const;

 private:
  void OnDestroy() override { _appSession.reset(); }

  Owned<SessionUpdater> _appSession;
  std::optional<double> _focusOutTime;
};

}  // namespace Velmora
