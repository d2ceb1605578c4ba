// A running orbitile-backend, killed without warning when this goes.
#pragma once

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <regex>
#include <thread>
#include <vector>

#include "base/Files.h"
#include "game/Namespace.h"

namespace Lumaris {

class BackendProcess {
 public:
  /// `dev` also serves the paths under /test/. By default the system picks the ports; `http` and
  /// `rooms` name them, as a backend started again where an earlier one served must. `flags` go
  /// after the others.
  explicit BackendProcess(const std::filesystem::path& folder, bool dev = false,
                          const std::string& http = ":0", const std::string& rooms = ":0",
                          const std::vector<std::string>& flags = {})
      : _log(folder / "backend.log") {
    const std::string program = Files::ExecutableFolder() / "orbitile-backend";
    const std::string database = folder / "remote.db";
    std::vector<const char*> arguments = {program.c_str(), "--http", http.c_str(),    "--rooms",
                                          rooms.c_str(),   "--db",   database.c_str()};
    if (dev) arguments.push_back("--dev");
    for (const std::string& flag : flags) arguments.push_back(flag.c_str());
    arguments.push_back(nullptr);
    std::filesystem::remove(_log);
    _id = fork();
    if (_id < 0) throw std::runtime_error(program + " cannot be started");
    if (_id == 0) {
      // A test that crashes must not leave it behind.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      dup2(creat(_log.c_str(), 0600), STDERR_FILENO);
      execv(program.c_str(), const_cast<char**>(arguments.data()));
      _exit(1);
    }

    while (Url.empty()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      const std::string log = Log();
      if (waitpid(_id, nullptr, WNOHANG) != 0) throw std::runtime_error(log);
      std::smatch found;
      if (!std::regex_search(log, found, std::regex("--server (\\S+) --rooms (\\S+)\n"))) continue;
      Url = found[1];
      RoomsAddress = found[2];
    }
  }

  ~BackendProcess() {
    kill(_id, SIGKILL);
    waitpid(_id, nullptr, 0);
  }

  std::string Log() const { return Files::Read(_log).value_or(""); }
  /// The loopback port of the game server.
  uint16_t HttpPort() const {
    return static_cast<uint16_t>(std::stoi(Url.substr(Url.rfind(':') + 1)));
  }
  /// Stops it dead, as a service that hangs, with every socket left open; `Thaw` lets it go on.
  void Freeze() const { kill(_id, SIGSTOP); }
  void Thaw() const { kill(_id, SIGCONT); }
  /// For what the benchmark reads of the process under /proc.
  pid_t ProcessId() const { return _id; }

  std::string Url;
  std::string RoomsAddress;

 private:
  std::filesystem::path _log;
  pid_t _id = 0;
};

}  // namespace Lumaris
