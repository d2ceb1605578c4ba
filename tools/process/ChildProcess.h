// A program of the game started in its own process and spoken to over pipes: the client, played
// by driver commands, or the backend for two players. Killed without warning when this goes.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/Json.h"
#include "game/Namespace.h"

namespace Lumaris {

class ChildProcess {
 public:
  /// Starts `program` beside this one; its standard error goes to `log`.
  ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
               std::filesystem::path log);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  /// One driver command and its reply. Nothing when the program died, or gave no reply within
  /// `seconds` of real time, which counts as a hang.
  std::optional<Json> Send(const std::string& line, double seconds);

  /// The first line of its log that matches `pattern`, waiting up to `seconds` for it.
  std::optional<std::string> AwaitLog(const std::string& pattern, double seconds) const;

  /// The last lines of its log, for a report.
  std::string LogTail(size_t lines = 40) const;

  /// Dead, or killed now.
  void Kill();
  /// Stopped where it stands and let go on again, as a machine that hangs for a while.
  void Freeze() const;
  void Thaw() const;
  bool IsAlive();
  /// How it ended, for a report: "exit N" or "signal N".
  std::string Ending() const { return _ending; }

 private:
  std::optional<std::string> ReadLine(double seconds);

  std::filesystem::path _log;
  pid_t _id = -1;
  int _input = -1, _output = -1;
  std::string _buffered;
  std::string _ending;
  bool _isOpen = true;
};

}  // namespace Lumaris
