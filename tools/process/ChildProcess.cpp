/*
 * Forks a program with its standard input and output tied to pipes, then trades single lines with
 * it: a command goes out, and one line comes back as JSON. Bytes read past a line's end stay in
 * `_buffered` for the next read. Standard error goes to a log file, which is read back by path.
 * `_id` is positive only until the child's end has been collected, and the signalling methods rely
 * on that.
 */
#include "process/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <regex>
#include <stdexcept>
#include <thread>

#include "base/Files.h"
#include "base/Text.h"

namespace Lumaris {

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           std::filesystem::path log)
    : _log(std::move(log)) {
  const std::string path = Files::ExecutableFolder() / program;
  // `argv` only borrows its characters from `path` and `arguments`, and execv needs the closing
  // null.
  std::vector<char*> argv{const_cast<char*>(path.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  int toChild[2], fromChild[2];
  if (pipe(toChild) != 0 || pipe(fromChild) != 0) throw std::runtime_error("no pipes");
  _id = fork();
  if (_id < 0) throw std::runtime_error(path + " cannot be started");
  if (_id == 0) {
    // The kernel sends this when the thread that forked ends, and the setting outlasts execv.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    dup2(toChild[0], STDIN_FILENO);
    dup2(fromChild[1], STDOUT_FILENO);
    dup2(open(_log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDERR_FILENO);
    close(toChild[1]);
    close(fromChild[0]);
    execv(path.c_str(), argv.data());
    // Reached only when execv fails. The constructor has returned normally in the parent by then,
    // so a missing program shows up later as "exit 127".
    _exit(127);
  }
  // While the parent held its own copy of the child's write end, `read` would never report the end
  // of output.
  close(toChild[0]);
  close(fromChild[1]);
  _input = toChild[1];
  _output = fromChild[0];
  // A child that dies must not take this program with it on the next write.
  signal(SIGPIPE, SIG_IGN);
}

ChildProcess::~ChildProcess() {
  Kill();
  close(_input);
  close(_output);
}

// Replies are paired with commands by order alone, one line for each call.
std::optional<Json> ChildProcess::Send(const std::string& line, double seconds) {
  const std::string text = line + "\n";
  if (write(_input, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
    return std::nullopt;
  }
  const std::optional<std::string> reply = ReadLine(seconds);
  // IsAlive is called here for its effect too: it collects the child and fills `_ending`. After a
  // mere timeout `_isOpen` is still true, so the loop ends at once; after a closed output it waits
  // up to 100 times 50 ms, five seconds.
  if (!reply) {
    // A program that closed its output is dying; give it the time to tell how.
    for (int i = 0; i < 100 && IsAlive() && !_isOpen; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return std::nullopt;
  }
  // A line that isn't JSON, such as a stray message, comes back as a failed reply with that line
  // as its error.
  return Json::TryParse(*reply).value_or(Json::Object({{"ok", false}, {"error", *reply}}));
}

std::optional<std::string> ChildProcess::ReadLine(double seconds) {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1e3));
  while (true) {
    if (const size_t end = _buffered.find('\n'); end != std::string::npos) {
      std::string line = _buffered.substr(0, end);
      _buffered.erase(0, end + 1);
      return line;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd ready{.fd = _output, .events = POLLIN, .revents = 0};
    // Neither a timeout nor an interrupted poll ends the wait here; the deadline check above
    // decides.
    if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
    char chunk[4096];
    const ssize_t count = read(_output, chunk, sizeof chunk);
    if (count <= 0) {
      _isOpen = false;
      return std::nullopt;
    }
    _buffered.append(chunk, static_cast<size_t>(count));
  }
}

std::optional<std::string> ChildProcess::AwaitLog(const std::string& pattern,
                                                  double seconds) const {
  const std::regex wanted(pattern);
  for (double waited = 0; waited < seconds; waited += 0.05) {
    const std::string log = Files::Read(_log).value_or("");
    std::smatch found;
    // Gives only the text that matched, not the line around it.
    if (std::regex_search(log, found, wanted)) return found.str();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return std::nullopt;
}

std::string ChildProcess::LogTail(size_t lines) const {
  const std::vector<std::string> all = Split(Files::Read(_log).value_or(""), '\n');
  // With 100 pieces and `lines` at 40 this starts at 60; a shorter log is given whole.
  const size_t first = all.size() > lines ? all.size() - lines : 0;
  return Join(std::vector<std::string>(all.begin() + static_cast<ptrdiff_t>(first), all.end()),
              "\n");
}

bool ChildProcess::IsAlive() {
  if (_id <= 0) return false;
  int status = 0;
  // Zero means still running. Otherwise this call has collected the child, which can be done only
  // once, so the ending is noted now.
  if (waitpid(_id, &status, WNOHANG) == 0) return true;
  _ending = WIFSIGNALED(status) ? Format("signal {0}", WTERMSIG(status))
                                : Format("exit {0}", WEXITSTATUS(status));
  _id = -1;
  return false;
}

void ChildProcess::Kill() {
  // A child that ended by itself keeps its own ending instead of "killed".
  if (!IsAlive()) return;
  kill(_id, SIGKILL);
  // Collects the child so that no zombie is left. SIGKILL also ends a frozen child.
  waitpid(_id, nullptr, 0);
  _ending = "killed";
  _id = -1;
}

void ChildProcess::Freeze() const {
  if (_id > 0) kill(_id, SIGSTOP);
}

void ChildProcess::Thaw() const {
  if (_id > 0) kill(_id, SIGCONT);
}

}  // namespace Lumaris
