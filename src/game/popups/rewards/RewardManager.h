// Shows what the player has just been given. The session model already holds it: currencies fly to
// counters that are held back until they arrive, and towers and boxes open the reward popup.
//
// Positions are in the world.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "base/Geometry.h"
#include "engine/assets/Template.h"
#include "engine/tasks/Task.h"
#include "game/data/rewards/RewardInfos.h"
#include "game/data/rewards/RewardTypes.h"
#include "game/framework/singletons/Singleton.h"
#include "game/popups/rewards/RewardData.h"

namespace Lumaris {

class RewardEffect;

class RewardManager : public Singleton<RewardManager> {
 public:
  using Rewards = std::vector<RewardData>;

  /// Where diamonds and gold take off when nothing on the screen gave them.
  static constexpr Vec3 DefaultStart{0, -200, 0};

  Task<> Preload();

  // Pending gains

  /// Takes the gains of the latest answer, and holds their counters back.
  void ReadyForCurrencyReward();
  bool HasLazyUpdateReward() const;
  /// Flies them all, at once.
  void DisplayCurrencyRewards(Vec3 diaStart = DefaultStart, Vec3 goldStart = DefaultStart);
  void DisplayCurrencyRewards(CurrencyRewardType type, Vec3 start, bool hasBeenReady);
  /// Ends when every gain flying in the lobby has landed on its counter, or once they have had
  /// far longer than a flight takes.
  Task<> AwaitLanding() const;

  // Single effects. Without `hasBeenReady` they hold the counter back themselves.

  void DisplayCurrencyRewardEffect(CurrencyRewardType type, int count, Vec3 start,
                                   bool hasBeenReady);
  void DisplayDiaEffect(int count, Vec3 start, bool hasBeenReady) {
    DisplayCurrencyRewardEffect(CurrencyRewardType::Dia, count, start, hasBeenReady);
  }
  void DisplayGoldEffect(int count, Vec3 start, bool hasBeenReady) {
    DisplayCurrencyRewardEffect(CurrencyRewardType::Gold, count, start, hasBeenReady);
  }
  void DisplayTrophyEffect(int count, Vec3 start, bool hasBeenReady) {
    DisplayCurrencyRewardEffect(CurrencyRewardType::Trophy, count, start, hasBeenReady);
  }
  void DisplayCoOpTicketEffect(int count, Vec3 start, bool hasBeenReady) {
    DisplayCurrencyRewardEffect(CurrencyRewardType::CoopKey, count, start, hasBeenReady);
  }
  void DisplaySoloModeRewardEffect(int count, Vec3 start) {
    DisplayCurrencyRewardEffect(CurrencyRewardType::SoloModeCrown, count, start, false);
  }
  void DisplaySeasonPassExpEffect(int count, Vec3 start, bool hasBeenReady);
  /// Empty when there is no particle to fly.
  Ref<RewardEffect> DisplayNormal(CurrencyRewardType type, Ref<Node> parent, Vec2 start, Vec2 end,
                                  Vec2 size, int count, float time);

  // Popups, for the latest answer

  /// An effect or a popup, whichever suits the reward.
  Task<> DisplaySimpleReward(SimpleRewardInfo info, Vec3 start);
  /// Ends when the popup has opened.
  Task<> DisplayBlockReward();
  Task<> DisplayBlockReward(Rewards rewards);
  /// Ends when the popup has closed. With a `purchaseId` it offers the same box again.
  Task<> DisplayBoxReward(BoxRewardType type, std::string purchaseId);
  /// Its towers, then the pending gold and diamonds.
  Rewards ParseServerReward(RewardData::EContentsType contentsType) const;

  /// Empty for a silent type.
  static std::string GetSoundByType(CurrencyRewardType type);
  /// At infinity for a type without a counter.
  static Vec3 GetEffectEndPosByType(CurrencyRewardType type);
  /// Throws `std::out_of_range` for an item without a counter.
  static Vec3 GetUiPositionBy(RewardInfo::SimpleItemKey key);

 private:
  int PendingOf(CurrencyRewardType type) const;
  void Fly(CurrencyRewardType type, int count, Vec3 start, Vec3 end, bool hasBeenReady);

  std::map<CurrencyRewardType, int> _lazyUpdateRewards;
  Template _cachedParticle;
};

}  // namespace Lumaris
