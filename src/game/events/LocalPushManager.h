// Decides when the game's four local notifications are due, and what they say.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "base/DateTime.h"
#include "game/Namespace.h"
#include "game/framework/singletons/Singleton.h"

namespace Velmora {
class StaticEvents;
}

namespace Lumaris {

class LocalPushManager : public Singleton<LocalPushManager> {
 public:
  /// The number is also the notification's id and its row in the `push` sheet.
  enum class NotificationType {
    FreeDailyReward = 1,
    CoopTicketRecharged = 2,
    SoloSupportTowerEventEnd = 5,
    ChallengeModeEventEnd = 8,
  };

  void AddDailyFreeRewardLocalPush();
  void AddCoopTicketRechargedLocalPush();
  // Only for a player who has scored in the event.
  void AddSupportTowerEventEndLocalPush(const StaticEvents& event);
  void AddChallengeModeEventEndLocalPush(const StaticEvents& event);

  /// The hour that the system sheet gives this type.
  int GetLocalPushTime(NotificationType type, int defaultTime);
  /// Empty texts when the sheet has no row.
  static std::pair<std::string, std::string> GetTitleAndBody(NotificationType type);

 private:
  void AddDaily(NotificationType type, int defaultHour, bool isDueToday);
  static void AddEventEnd(NotificationType type, const StaticEvents& event, int64_t scoreUpdated);
  static void Add(NotificationType type, DateTime localTime);

  std::map<NotificationType, int> _localPushTime;
};

}  // namespace Lumaris
