/*
 * Plays the part of an ad service with a dialog. Loading makes a placement ready at once, unless a
 * spell without ads is running. Showing uses that up, and the button pressed decides which signal
 * is sent.
 */
#include "platform/ads/DesktopAds.h"

#include "base/Json.h"
#include "engine/Time.h"
#include "engine/assets/Assets.h"
#include "platform/desktop/NativeDialog.h"

namespace Velmora {
namespace {

/// In the order of the dialog's buttons.
enum class EOutcome { Watch, Skip, NoFill };

constexpr const char* PlacementsFile = "config/AdPlacements.json";

}  // namespace

void DesktopAds::Init() {
  _placements = Json::Parse(Assets::Read(PlacementsFile).value_or("")).GetStringList("rewarded");
}

void DesktopAds::Load(const std::string& placement) {
  // During the spell the request is dropped, not queued, so the caller has to load again later.
  if (Time::RealSinceStart() >= _noFillUntil) _loaded.insert(placement);
}

void DesktopAds::Show(const std::string& placement) {
  _loaded.erase(placement);
  const auto onChosen = [this, placement](int button) {
    const auto outcome = static_cast<EOutcome>(button);
    if (outcome == EOutcome::NoFill) {
      // Placements that were already loaded are lost too. Chosen at second 100, this makes `Load`
      // do nothing until second 115.
      _loaded.clear();
      _noFillUntil = Time::RealSinceStart() + NoFillSeconds;
    }
    (outcome == EOutcome::Watch ? Completed : Skipped).Emit(placement);
  };
  NativeDialog::Show("STAND_IN_AD_TITLE", "STAND_IN_AD_CONTENTS",
                     {"STAND_IN_AD_WATCH", "STAND_IN_AD_SKIP", "STAND_IN_AD_NO_FILL"}, onChosen);
}

}  // namespace Velmora
