// A returning player's game against a real orbitile-backend in a process of its own, which a test
// stops dead as a service that hangs does, with every socket left open, and lets go again.
#pragma once

#include <algorithm>
#include <optional>

#include "realtime/DrivenClient.h"
#include "support/GameTest.h"

namespace Lumaris {

class FreezingBackendTest : public GameTest {
 protected:
  /// The backend, and the player on its bare home screen.
  void SetUp() override {
    Open();
    backend.emplace(folder.Path(), true);
    player = std::make_unique<DrivenClient>(folder.Path() / "Player", *backend,
                                            std::vector<std::string>{"--seed", "1"});
    player->Do("until PopupTermsPrivacy\nwait 0.5\ntap tglAgreeAll\ntap btnAgree");
    CloseGreetings(*player);
  }

  void TearDown() override {
    if (backend) backend->Thaw();
  }

  uint16_t Port() const { return backend->HttpPort(); }

  std::vector<std::string> Popups() {
    std::vector<std::string> popups;
    const Json state = player->Do("state");
    for (const Json& popup : state["popups"].Items()) {
      popups.push_back(popup.AsString());
    }
    return popups;
  }

  bool ShowsPopup(std::string_view name) { return std::ranges::count(Popups(), name) > 0; }

  /// The text of the visible node whose path ends so, or none.
  std::optional<std::string> TextOf(std::string_view node) {
    const Json tree = player->Do("tree");
    for (const Json& each : tree["nodes"].Items()) {
      if (each.GetText("path").ends_with(node)) return each.GetText("text");
    }
    return std::nullopt;
  }

  bool Shows(std::string_view node) { return TextOf(node).has_value(); }

  const Testing::TemporaryFolder folder;
  std::optional<BackendProcess> backend;
  std::unique_ptr<DrivenClient> player;
};

}  // namespace Lumaris
