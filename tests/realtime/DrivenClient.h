// A game as its own process, on an account of its own on a running orbitile-backend, played by
// driver commands as a person on another machine would.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/Text.h"
#include "support/BackendProcess.h"
#include "support/Enrolment.h"
#include "support/GameProcess.h"

namespace Lumaris {

/// A game of its own, played by driver commands. A failed one throws.
class DrivenClient {
 public:
  /// `rooms` is the room service's address, the backend's own unless something stands between.
  /// `beforeBoot`, if given, is called once the account is made and before the game first starts,
  /// to change the account behind its back without a restart to take the change in.
  DrivenClient(std::filesystem::path folder, const BackendProcess& backend,
               std::vector<std::string> flags, std::string rooms = {},
               const std::function<void()>& beforeBoot = {})
      : _folder(std::move(folder)),
        _backend(backend),
        _flags(std::move(flags)),
        _rooms(rooms.empty() ? backend.RoomsAddress : std::move(rooms)) {
    EnrolReturningPlayer(_folder / "profile", _backend.Url, _folder.filename().string());
    if (beforeBoot) beforeBoot();
    Restart();
  }

  /// Runs the commands one by one, and gives the last reply.
  Json Do(std::string_view script) {
    Json last;
    for (const std::string& line : Split(script, '\n')) {
      if (Trim(line).empty()) continue;
      last = _game->Do(line);
      if (!last.GetBool("ok")) {
        const std::string log = Log();
        throw std::runtime_error(
            Format("{0}: {1}\n{2}", _folder.filename().string(), last.GetText("error"),
                   log.substr(log.size() - std::min<size_t>(log.size(), 4000))));
      }
    }
    return last;
  }

  /// Whether the node that `until` would wait for is on the screen now; the game does not go on.
  bool Shows(std::string_view node) { return _game->Do(Format("until {0} 0", node)).GetBool("ok"); }

  void Kill() { _game->Kill(); }
  void Freeze() const { _game->Freeze(); }
  void Thaw() const { _game->Thaw(); }

  /// On the same profile.
  void Restart() {
    _game.reset();
    std::filesystem::create_directories(_folder);
    _game = std::make_unique<GameProcess>(_folder, _backend.Url, _rooms, _flags);
  }

  std::string Log() const { return _game->Log(); }

 private:
  std::filesystem::path _folder;
  const BackendProcess& _backend;
  std::vector<std::string> _flags;
  std::string _rooms;
  std::unique_ptr<GameProcess> _game;
};

/// The boot's notices, until the home screen is bare.
inline void CloseGreetings(DrivenClient& client) {
  client.Do(
      "until PopupServiceShutDown/btnOk 60\nwait 0.5\ntap PopupServiceShutDown/btnOk\nwait 1");
  for (int presses = 0; client.Do("state screen")["popups"].Count() > 0; ++presses) {
    if (presses > 10) throw std::runtime_error("The home screen keeps a popup");
    client.Do("back\nwait 0.5");
  }
}

}  // namespace Lumaris
