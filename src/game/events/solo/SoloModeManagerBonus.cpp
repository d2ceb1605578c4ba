// The galaxy power bonus. A day's decision to offer it is stored as "<day of the month>:1" or ":0".
#include "game/events/solo/SoloModeManager.h"

#include <algorithm>

#include "base/Text.h"
#include "engine/Time.h"
#include "game/data/statics/StaticsExtensions.h"
#include "game/data/store/DataSaver.h"
#include "game/framework/util/RandomUtil.h"
#include "game/server/records/EventRecords.h"

namespace Lumaris {
namespace {

constexpr int DefaultOfferPercent = 20;

int DayOfMonth(int64_t unixMs) { return DateTime::FromUnixMilliseconds(unixMs).Day(); }
int Today() { return DayOfMonth(Time::WallMs()); }

}  // namespace

void SoloModeManager::SetGalaxyPowerBonus(bool active, EventType type, int eventId) {
  const SoloEvent* event = SoloEvent::Find(type);
  // Storing the edition's id instead of a flag is what makes the bonus lapse: a stored 12 no
  // longer matches once edition 13 runs.
  if (event) DataSaver::Save(event->BonusKey, active ? eventId : 0);
}

bool SoloModeManager::HasGalaxyPowerBonus(EventType type) const {
  const SoloEvent* event = SoloEvent::Find(type);
  if (!event || !DataSaver::Exists(event->BonusKey)) return false;
  const EventRow edition = event->Running();
  return edition && DataSaver::Load(event->BonusKey, 0) == edition->Id;
}

bool SoloModeManager::GalaxyPowerBonusAdAvailable(EventType type) {
  const SoloEvent* event = SoloEvent::Find(type);
  // An offer needs a ticket to play with and an ad left to watch, then the event's own tutorial
  // done and no bonus already held.
  if (!event || event->Tickets() == 0 || event->GalaxyAdsLeft() == 0) return false;
  if (!DataSaver::Exists(DataSaverKey::TutorialEvents)) return false;
  const auto tutorials = ParseTutorialEvents(DataSaver::Load(DataSaverKey::TutorialEvents, ""));
  if (std::ranges::count(tutorials, ToInt(type)) == 0 || HasGalaxyPowerBonus(type)) return false;

  const char* key = event->BonusOfferKey;
  // If the last score is from another day, the offer is certain: it is stored without a draw, over
  // whatever stood there.
  if (DayOfMonth(event->Standing().ScoreUpdated) != Today()) {
    StoreBonusOffer(key, true);
    return true;
  }

  const std::string stored = DataSaver::LoadIfStored(key, "");
  if (stored.empty()) return CheckRatio(key);
  const std::vector<std::string> parts = Split(stored, ':');
  // A malformed entry is removed and refuses this one time; the next call finds nothing stored and
  // draws.
  if (parts.size() != 2) {
    DataSaver::Delete(key);
    return false;
  }
  // On the 14th, "14:1" offers and "14:0" refuses, while "13:1" is out of date and leads to a new
  // draw.
  return ToInt(parts[0]) == Today() ? ToInt(parts[1]) == 1 : CheckRatio(key);
}

bool SoloModeManager::CheckRatio(const char* key) {
  const int percent =
      StaticsExtensions::GetSystem(StaticSystem::SoloGalaxyPowerBonusRatio, DefaultOfferPercent);
  // With 20 percent, a draw of 19 offers and 20 does not; 0 percent refuses every draw.
  const bool isOffered = RandomUtil::GetInt(0, 100) < percent;
  StoreBonusOffer(key, isOffered);
  return isOffered;
}

void SoloModeManager::StoreBonusOffer(const char* key, bool isOffered) {
  DataSaver::Save(key, Format(isOffered ? "{0}:1" : "{0}:0", Today()));
}

void SoloModeManager::ForgetRefusedBonusOffer() {
  const char* key = SoloEvent::SupportTower.BonusOfferKey;
  const std::vector<std::string> parts = Split(DataSaver::LoadIfStored(key, ""), ':');
  // Applies to a refusal of today alone; an offer, or an entry of another day, is left as it is.
  if (parts.size() == 2 && ToInt(parts[0]) == Today() && ToInt(parts[1]) == 0) {
    DataSaver::Save(key, "");
  }
}

}  // namespace Lumaris
