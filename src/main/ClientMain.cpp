// The `orbitile` program.

#include <CLI/CLI.hpp>

#include <cstdlib>

#include "base/DateTime.h"
#include "base/Log.h"
#include "base/Text.h"
#include "game/framework/config/VmGameConfig.h"
#include "game/presentation/devtools/VelmoraUtilTool.h"
#include "main/Client.h"

namespace Lumaris {
namespace {

// Both bounds are inclusive and hold for either side: 160x8192 passes, 159x600 does not.
constexpr int SmallestSide = 160, LargestSide = 8192;

// A variable `XDG_DATA_HOME` that is set but empty counts as unset. With no `HOME` either, the
// profile lies under the current folder. This only builds the path; `Platform::Start` makes the
// folder.
std::filesystem::path DefaultProfile() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && *data) return std::filesystem::path(data) / "orbitile";
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home ? home : ".") / ".local/share/orbitile";
}

/// An option whose text `read` turns into settings; it answers false for a bad one.
void AddOption(CLI::App& app, const std::string& name, const std::string& form,
               const std::string& help, std::function<bool(const std::string&)> read) {
  // Captures by value, because the parser keeps this callback and runs it after `AddOption` has
  // returned.
  const auto readOrRefuse = [=](const std::string& text) {
    if (!read(text)) throw CLI::ValidationError(name, text + " is not a valid " + form);
  };
  app.add_option_function<std::string>(name, readOrRefuse, help)->type_name(form);
}

// The parser writes straight into `options` and `script`, so both must outlive the parse. An
// option that is not given leaves its default in place.
void DeclareOptions(CLI::App& app, ClientOptions& options, std::string& script) {
  LaunchOptions& launch = options.Launch;
  app.set_version_flag("--version", "Orbitile " ORBITILE_VERSION);
  app.add_option("--profile", launch.ProfileFolder, "Where progress and settings are kept")
      ->type_name("DIR");
  auto* server = app.add_option("--server", launch.ServerUrl, "A game server to play on");
  auto* rooms = app.add_option("--rooms", launch.RoomsAddress, "Its room service");
  // Each of the two needs the other, so giving only one of them is a parse error.
  server->type_name("URL")->needs(rooms);
  rooms->type_name("HOST:PORT")->needs(server);
  AddOption(app, "--size", "WxH", "The window's size in pixels", [&](const std::string& text) {
    const std::vector<std::string> sides = Split(text, 'x');
    if (sides.size() != 2) return false;
    options.Width = ToInt(sides[0]);
    options.Height = ToInt(sides[1]);
    // The smaller side is held to the lower bound and the larger to the upper, which checks both
    // sides with two comparisons.
    return std::min(options.Width, options.Height) >= SmallestSide &&
           std::max(options.Width, options.Height) <= LargestSide;
  });
  // The transform stores the list's own spelling: "korean" becomes "Korean".
  app.add_option("--language", launch.Language, "In place of the system's language")
      ->transform(CLI::IsMember({"Korean", "English", "Japanese"}, CLI::ignore_case));
  app.add_option("--link", launch.Link, "An invitation link")->type_name("URL");
  // Refused without `--drive`, so a run without a window comes with commands to play.
  app.add_flag("--headless", options.IsHeadless, "No window, and a virtual clock")
      ->needs(app.add_option("--drive", script, "Play by commands; see docs/driver.md")
                  ->type_name("FILE|-"));
  app.add_option("--seed", options.Seed, "Makes the game's randomness repeat")->type_name("N");
  AddOption(app, "--now", "TIME", "The time at start, in ISO 8601", [&](const std::string& text) {
    const std::optional<DateTime> now = DateTime::Parse(text);
    if (now) options.NowMs = now->UnixMilliseconds();
    return now.has_value();
  });
  AddOption(app, "--link-delay", "MS[+JITTER]", "Holds room messages back",
            [&](const std::string& text) {
              const std::optional<LinkDelay> delay = LinkDelay::Parse(text);
              options.Delay = delay.value_or(LinkDelay());
              return delay.has_value();
            });
}

int Main(int argc, char** argv) {
  // `ClientOptions` is headless by default; the program turns that off, so a plain start opens a
  // window.
  ClientOptions options{.Launch = {.ProfileFolder = DefaultProfile()}, .IsHeadless = false};
  std::string script;
  CLI::App app("Orbitile: match three, hold the lane.", "orbitile");
  DeclareOptions(app, options, script);
  bool isStageTool = false;
  // For the `Service` type the flag is never declared, so passing it there is a parse error.
  if (VmGameConfig().serviceType != EServiceType::Service) {
    app.add_flag("--stage-tool", isStageTool, "Deploy the sheets, or compress JSON files");
  }
  // Returns from `Main` after `--help`, `--version` or a bad option, before a window or profile is
  // opened.
  CLI11_PARSE(app, argc, argv);

  Client client(options);
  if (isStageTool) {
    // Takes the place of `Launch`, so the boot sequence does not start; the loop or the script
    // below still runs.
    VelmoraUtilTool::Open();
  } else {
    client.Launch();
  }
  // The driver's result becomes the exit code.
  if (!script.empty()) return client.GetDriver().Run(script);
  client.Run();
  return 0;
}

}  // namespace
}  // namespace Lumaris

int main(int argc, char** argv) {
  try {
    return Lumaris::Main(argc, argv);
  } catch (const std::exception& error) {
    Velmora::Log::Error("{}", error.what());
    return 1;
  }
}
