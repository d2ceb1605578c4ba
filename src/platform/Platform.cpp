/*
 * Keeps one state for the whole process: the launch options, two preference stores and a table of
 * services keyed by type. `Start` first ends the former run, then opens the profile. `Poll` and
 * `Shutdown` write the preferences out.
 */
#include "platform/Platform.h"

#include <map>

#include "platform/http/HttpTransport.h"

namespace Velmora {
namespace {

constexpr const char* PreferencesFile = "preferences.json";
constexpr const char* SecondPreferencesFile = "second-preferences.json";

struct State {
  LaunchOptions options;
  PreferenceStore preferences;
  PreferenceStore secondPreferences;
  // The pointers are untyped, but each still destroys its service as the type it was made with.
  std::map<std::type_index, std::shared_ptr<void>> services;
  bool wasStorageFull = false;
  std::function<void()> onStorageFull;
};

State& Current() {
  // Never destroyed: objects that outlive main may still ask for a service.
  static State* state = new State;
  return *state;
}

void SavePreferences() {
  Current().preferences.Save();
  Current().secondPreferences.Save();
}

}  // namespace

void Platform::Start(LaunchOptions options) {
  // Replaces the whole state, so services must be installed after `Start`, not before.
  Shutdown();
  State& state = Current();
  state.options = std::move(options);
  if (ProfileFolder().empty()) return;
  std::filesystem::create_directories(ProfileFolder());
  state.preferences = PreferenceStore(ProfileFolder() / PreferencesFile);
  state.secondPreferences = PreferenceStore(ProfileFolder() / SecondPreferencesFile);
}

void Platform::Shutdown() {
  // Must come first, because the stores themselves are replaced below.
  SavePreferences();
  // A service may look another one up while it goes, so the table is emptied first.
  const State ended = std::exchange(Current(), State());
}

void Platform::Poll() {
  // Polled before saving, so preferences changed by a completion are written in the same frame.
  if (auto* http = Find<HttpTransport>()) http->Poll();
  SavePreferences();
}

const LaunchOptions& Platform::Options() { return Current().options; }

void Platform::NoteFailedWrite(const std::error_code& error) {
  State& state = Current();
  // The flag is set only by a full disk, and even when nobody listens yet; `WhenStorageIsFull`
  // then reports it late.
  if (error != std::errc::no_space_on_device || std::exchange(state.wasStorageFull, true)) return;
  if (state.onStorageFull) state.onStorageFull();
}

void Platform::WhenStorageIsFull(std::function<void()> onFull) {
  State& state = Current();
  state.onStorageFull = std::move(onFull);
  if (state.wasStorageFull && state.onStorageFull) state.onStorageFull();
}

PreferenceStore& Platform::Preferences() { return Current().preferences; }

PreferenceStore& Platform::SecondPreferences() { return Current().secondPreferences; }

void Platform::Install(std::type_index type, std::shared_ptr<void> service) {
  // A second service of the same type replaces the first.
  Current().services[type] = std::move(service);
}

// The caller gets no share in the ownership: the pointer holds until the service is replaced or
// the state is reset.
void* Platform::Find(std::type_index type) {
  const auto found = Current().services.find(type);
  return found == Current().services.end() ? nullptr : found->second.get();
}

}  // namespace Velmora
