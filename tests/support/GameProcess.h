// The game as its own process, headless and driven line by line, killed when this goes.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "base/Files.h"
#include "base/Json.h"
#include "game/Namespace.h"
#include "process/ChildProcess.h"

namespace Lumaris {

class GameProcess {
 public:
  /// Plays on `server` and `rooms` with its own profile in `folder`; `flags` are added as they
  /// stand.
  GameProcess(const std::filesystem::path& folder, const std::string& server,
              const std::string& rooms, std::vector<std::string> flags = {})
      : _log(folder / "game.log"),
        _process("orbitile", Arguments(folder, server, rooms, flags), _log) {}

  /// Plays on its embedded backend, with its own profile in `folder`.
  explicit GameProcess(const std::filesystem::path& folder) : GameProcess(folder, "", "") {}

  /// Without a word to the room or the backend, as a crash would.
  void Kill() { _process.Kill(); }
  /// Stopped without a word, and let go on again: its links time out meanwhile.
  void Freeze() const { _process.Freeze(); }
  void Thaw() const { _process.Thaw(); }

  /// One command and its reply; a process that has gone answers `{"ok":false}`.
  Json Do(const std::string& command) {
    return _process.Send(command, ReplySeconds)
        .value_or(Json::Object({{"ok", false}, {"error", "no reply"}}));
  }

  std::string Log() const { return Files::Read(_log).value_or(""); }

 private:
  /// Longer than any command of a test takes, even under the sanitizers.
  static constexpr double ReplySeconds = 600;

  static std::vector<std::string> Arguments(const std::filesystem::path& folder,
                                            const std::string& server, const std::string& rooms,
                                            const std::vector<std::string>& flags) {
    std::vector<std::string> words = {
        "--headless", "--profile", folder / "profile", "--language", "English", "--drive", "-"};
    if (!server.empty()) words.insert(words.end(), {"--server", server, "--rooms", rooms});
    words.insert(words.end(), flags.begin(), flags.end());
    return words;
  }

  std::filesystem::path _log;
  ChildProcess _process;
};

}  // namespace Lumaris
