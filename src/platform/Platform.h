// What the game knows of the machine it runs on: its profile, how it was launched, and the services
// that the program plugged in. Until `Start`, there is no profile and preferences live in memory.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <typeindex>

#include "platform/preferences/PreferenceStore.h"

namespace Velmora {

struct LaunchOptions {
  /// Holds the preferences, the local store and the device id.
  std::filesystem::path ProfileFolder;
  /// Replaces the configured game server, and gives the maintenance and probe addresses too.
  std::string ServerUrl;
  /// Replaces the configured room service: "HOST:PORT".
  std::string RoomsAddress;
  /// Replaces the system language: "English", "Korean", "Japanese".
  std::string Language;
  /// The invitation link that opened the app.
  std::string Link;
};

class Platform {
 public:
  /// Opens the profile, making its folder if need be, and forgets every installed service.
  static void Start(LaunchOptions options);
  /// Saves the preferences and drops the services.
  static void Shutdown();
  /// Once a frame, when network completions are due: polls HTTP and saves changed preferences.
  static void Poll();

  static const LaunchOptions& Options();
  static const std::filesystem::path& ProfileFolder() { return Options().ProfileFolder; }

  static PreferenceStore& Preferences();
  /// Apart from the preferences, so that deleting those leaves it alone.
  static PreferenceStore& SecondPreferences();

  /// Every write of the profile's files that failed is told here. The first that failed for
  /// want of room calls `onFull`, once a run of the profile, or at once if one failed before.
  static void NoteFailedWrite(const std::error_code& error);
  static void WhenStorageIsFull(std::function<void()> onFull);

  /// Plugs in a service under its interface: `Platform::Install<HttpTransport>(...)`.
  template <typename Service>
  static void Install(std::shared_ptr<Service> service) {
    Install(typeid(Service), std::move(service));
  }

  /// Null when none is installed.
  template <typename Service>
  static Service* Find() {
    return static_cast<Service*>(Find(typeid(Service)));
  }

  /// For a service that the program always installs.
  template <typename Service>
  static Service& Require() {
    if (Service* service = Find<Service>()) return *service;
    throw std::logic_error(std::string("No service is installed for ") + typeid(Service).name());
  }

 private:
  static void Install(std::type_index type, std::shared_ptr<void> service);
  static void* Find(std::type_index type);
};

}  // namespace Velmora
