// The server's game numbers and texts: kept in step with it by version, and looked up from here.
#pragma once

#include <functional>

#include "base/Enum.h"
#include "engine/tasks/Task.h"
#include "game/data/rewards/RewardTypes.h"
#include "game/data/statics/VelmoraStatics.h"
#include "game/framework/singletons/Singleton.h"
#include "protocol/AdType.h"

namespace Velmora {

/// Lookups answer null, an empty list or the stated value when no row matches.
class Statics : public Singleton<Statics>, public VelmoraStatics {
 public:
  using EBlockSkillType = Lumaris::EBlockSkillType;
  using EBlockSkillRareness = Lumaris::EBlockSkillRareness;
  using EventRows = std::vector<std::shared_ptr<StaticEvents>>;
  using PaymentRows = std::vector<std::shared_ptr<StaticPayment>>;

  /// Starts listening for the versions that each new token announces.
  void WarmUp();
  void Clear() override;
  /// Drops the registry; the next Instance() is a new one.
  void Dispose() override;

  /// Loads the cache, then synchronises unless a pending match needs the sheets it began with.
  Task<> Init(bool forceUpdate);
  /// Downloads the changed match sheets, every changed sheet, or (forced) every sheet.
  Task<> UpdateStatic(bool updateEssentialStatic, bool forceUpdateAll);
  Task<> UpdateStaticAfterRejoinFail();
  /// Whether a forced download of every sheet has succeeded in this run.
  bool HasForcedUpdateCompleted() const { return _hasForcedUpdateCompleted; }
  void OnUserTokenRefreshed(const Json& tokenPayload);
  std::vector<std::string> GetEssentialStaticsToUpdate() const;
  std::vector<std::string> GetAllStaticsToUpdate(bool forceUpdate) const;
  int GetStaticServerVersion(std::string_view name) const;
  /// Two players meet only when this hash of their match sheets' versions is equal.
  int GetMatchStaticVersionString() const;

  std::shared_ptr<StaticBlockSkill> GetBlockSkillType(EBlockSkillType type) const;
  EBlockSkillRareness GetBlockSkillRarenessBySkillType(EBlockSkillType type) const;
  /// -1 at the highest class.
  int GetRequiredDeckCountByClass(EBlockSkillRareness rareness, int currentLevel) const;
  /// -1 when no row leads to that class.
  int GetPriceToUpgradeDeckByClass(EBlockSkillRareness rareness, int nextLevel) const;
  /// The first class whose upgrade costs cards, or 1.
  int GetInitialClassByRareness(EBlockSkillRareness rareness) const;
  /// The first class that the rareness has, or -1.
  int GetMinClassLevelByRareness(EBlockSkillRareness rareness) const;

  PaymentRows GetPaymentByType(StaticPayment::PaymentType type) const;
  PaymentRows GetPaymentByProductId(std::string_view productId) const;
  /// A negative class stands for the player's own level.
  std::shared_ptr<StaticClassBox> GetClassBoxByTypeAndUserClass(BoxRewardType type,
                                                                int userClass = -1) const;
  std::shared_ptr<StaticRewardBox> GetRewardBoxById(int id) const;
  std::shared_ptr<StaticRewardBox> GetRewardBoxByType(BoxRewardType type) const;
  std::string GetBoxNameByType(int boxType) const;
  std::shared_ptr<StaticAds> GetAdsByType(EAdType type) const { return Ads.Get(ToInt(type)); }
  int GetUserLevelByTrophy(int trophyCount) const;
  std::shared_ptr<StaticMessage> GetMessageById(int id) const;

  EventRows GetEventBy(const std::function<bool(const StaticEvents&)>& matches = {}) const;
  EventRows GetEnableEventsByType(StaticEvents::EventType type, bool localTime) const;
  EventRows GetEnableEventsByType(StaticEvents::EventType type, bool eventPeriod, bool rewardPeriod,
                                  bool localTime) const;

 private:
  using Versions = OrderedMap<std::string, int>;

  std::vector<std::string> MatchSheetNames() const;
  bool IsOutdated(std::string_view name) const;
  void ApplyDownload(const Json& sheets, const Versions& asked);

  Versions _serverStaticVersion;
  bool _forceUpdateHasSkipped = false;
  bool _hasForcedUpdateCompleted = false;
};

}  // namespace Velmora
