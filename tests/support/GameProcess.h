// The game as its own process, headless and driven line by line, killed when this goes.
#pragma once

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/Files.h"
#include "base/Json.h"
#include "game/Namespace.h"

namespace Lumaris {

class GameProcess {
 public:
  /// Plays on `server` and `rooms` with its own profile in `folder`; `flags` are added as they
  /// stand.
  GameProcess(const std::filesystem::path& folder, const std::string& server,
              const std::string& rooms, std::vector<std::string> flags = {})
      : _log(folder / "game.log") {
    const std::string program = Files::ExecutableFolder() / "orbitile";
    const std::string profile = folder / "profile";
    std::vector<std::string> words = {program,      "--headless", "--profile", profile,
                                      "--server",   server,       "--rooms",   rooms,
                                      "--language", "English",    "--drive",   "-"};
    words.insert(words.end(), flags.begin(), flags.end());
    std::vector<char*> arguments;
    for (std::string& word : words) arguments.push_back(word.data());
    arguments.push_back(nullptr);
    // A game that has died must fail its test, not end the test program.
    signal(SIGPIPE, SIG_IGN);
    int commands[2];
    int replies[2];
    if (pipe(commands) != 0 || pipe(replies) != 0) throw std::runtime_error("No pipe");
    _id = fork();
    if (_id < 0) throw std::runtime_error(program + " cannot be started");
    if (_id == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      dup2(commands[0], STDIN_FILENO);
      dup2(replies[1], STDOUT_FILENO);
      dup2(creat(_log.c_str(), 0600), STDERR_FILENO);
      for (const int end : {commands[0], commands[1], replies[0], replies[1]}) close(end);
      execv(program.c_str(), arguments.data());
      _exit(1);
    }
    close(commands[0]);
    close(replies[1]);
    _commands = fdopen(commands[1], "w");
    _replies = fdopen(replies[0], "r");
  }

  ~GameProcess() {
    fclose(_commands);
    fclose(_replies);
    Kill();
  }

  /// Without a word to the room or the backend, as a crash would.
  void Kill() {
    if (_id <= 0) return;
    kill(_id, SIGKILL);
    waitpid(_id, nullptr, 0);
    _id = 0;
  }

  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  /// One command and its reply; a process that has gone answers `{"ok":false}`.
  Json Do(const std::string& command) {
    fputs((command + "\n").c_str(), _commands);
    fflush(_commands);
    std::string reply;
    for (int letter; (letter = fgetc(_replies)) != EOF && letter != '\n';) reply += char(letter);
    return reply.empty() ? Json::Object({{"ok", false}, {"error", "no reply"}})
                         : Json::Parse(reply);
  }

  std::string Log() const { return Files::Read(_log).value_or(""); }

 private:
  std::filesystem::path _log;
  pid_t _id = 0;
  FILE* _commands = nullptr;
  FILE* _replies = nullptr;
};

}  // namespace Lumaris
