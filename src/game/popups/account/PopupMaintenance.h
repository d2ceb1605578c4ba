// Says that the server is under maintenance, and until when. Its one button restarts the app.
#pragma once

#include <optional>

#include "base/DateTime.h"
#include "game/popups/PopupBase.h"

namespace Velmora {
class Text;
}

namespace Lumaris {

class PopupMaintenance : public PopupBase {
 public:
  static constexpr PopupAttribute Attribute{.AssetKey =
                                                "Popup/Lobby/PopupMaintenance/PopupMaintenance"};

  void BindFields(Fields& fields) override;
  /// Unix milliseconds, or 0 when unknown.
  void SetUp(int64_t start, int64_t end);
  /// "maintenance", or "maintenance_in(2026-03-01 09:30)" with the end in UTC.
  void SetUp(std::string_view notice);

 private:
  void Announce(std::optional<DateTime> end);

  Ref<Text> txtContents;
  Ref<Button> btnReset;
};

}  // namespace Lumaris
