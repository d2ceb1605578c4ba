// A headless orbitile of its own, played through the driver on its standard input, as a second
// player's machine would be. It is killed without warning when this goes.
#pragma once

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/Files.h"
#include "base/Json.h"
#include "base/Text.h"
#include "game/Namespace.h"

namespace Lumaris {

class ClientProcess {
 public:
  /// `flags` go to the program as they stand; the profile is kept in `folder` across restarts.
  ClientProcess(std::filesystem::path folder, std::vector<std::string> flags)
      : _folder(std::move(folder)), _flags(std::move(flags)) {
    Start();
  }
  ~ClientProcess() { Kill(); }
  ClientProcess(const ClientProcess&) = delete;
  ClientProcess& operator=(const ClientProcess&) = delete;

  /// Runs driver commands, one a line, and gives the last reply. A failed one throws.
  Json Do(std::string_view script) {
    Json last;
    for (const std::string& line : Split(script, '\n')) {
      if (Trim(line).empty()) continue;
      last = Ask(line);
      if (!last.GetBool("ok"))
        throw std::runtime_error(_folder.filename().string() + ": " + last.GetString("error") +
                                 "\n" + Tail());
    }
    return last;
  }

  /// The reply to one command, failed or not.
  Json Ask(std::string_view line) {
    const std::string text = std::string(Trim(line)) + "\n";
    if (!_input || std::fputs(text.c_str(), _input) < 0 || std::fflush(_input) != 0) {
      throw std::runtime_error(_folder.filename().string() + " has gone:\n" + Tail());
    }
    std::string reply;
    for (int letter; (letter = std::fgetc(_output)) != '\n';) {
      if (letter == EOF)
        throw std::runtime_error(_folder.filename().string() + " has gone:\n" + Tail());
      reply += static_cast<char>(letter);
    }
    return Json::Parse(reply);
  }

  /// Without a word to the room or the backend, as a crash would.
  void Kill() {
    if (_id <= 0) return;
    kill(_id, SIGKILL);
    waitpid(_id, nullptr, 0);
    _id = 0;
    for (FILE* stream : {_input, _output}) {
      if (stream) std::fclose(stream);
    }
    _input = _output = nullptr;
  }

  /// On the same profile.
  void Restart() {
    Kill();
    Start();
  }

  std::string Log() const { return Files::Read(LogFile()).value_or(""); }

 private:
  std::filesystem::path LogFile() const { return _folder / "client.log"; }

  std::string Tail() const {
    const std::string log = Log();
    return log.size() > 4000 ? log.substr(log.size() - 4000) : log;
  }

  void Start() {
    // A client that has died must fail the test, not end it.
    std::signal(SIGPIPE, SIG_IGN);
    std::filesystem::create_directories(_folder);
    const std::string program = Files::ExecutableFolder() / "orbitile";
    const std::string profile = _folder / "profile";
    std::vector<std::string> words = {program, "--headless", "--drive", "-", "--profile", profile};
    words.insert(words.end(), _flags.begin(), _flags.end());
    std::vector<char*> arguments;
    for (std::string& word : words) arguments.push_back(word.data());
    arguments.push_back(nullptr);

    int commands[2], replies[2];
    if (pipe2(commands, O_CLOEXEC) != 0 || pipe2(replies, O_CLOEXEC) != 0) {
      throw std::runtime_error("No pipe for " + program);
    }
    const int log = open(LogFile().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    _id = fork();
    if (_id < 0) throw std::runtime_error(program + " cannot be started");
    if (_id == 0) {
      // A test that crashes must not leave it behind.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      dup2(commands[0], STDIN_FILENO);
      dup2(replies[1], STDOUT_FILENO);
      dup2(log, STDERR_FILENO);
      execv(program.c_str(), arguments.data());
      _exit(1);
    }
    close(commands[0]);
    close(replies[1]);
    close(log);
    _input = fdopen(commands[1], "w");
    _output = fdopen(replies[0], "r");
  }

  std::filesystem::path _folder;
  std::vector<std::string> _flags;
  pid_t _id = 0;
  FILE* _input = nullptr;
  FILE* _output = nullptr;
};

}  // namespace Lumaris
