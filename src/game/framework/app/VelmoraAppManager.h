// The app root. It starts the boot sequence, carries the singletons of one run, and looks after
// the back key, low memory and a development build's error reports.
#pragma once

#include <deque>
#include <functional>
#include <optional>

#include "base/Log.h"
#include "engine/scene/Component.h"

namespace Velmora {

class VelmoraAppManager : public Component {
 public:
  static Ref<VelmoraAppManager> Instance() { return _instance; }
  /// A new root, which starts the app again after a reset.
  static Ref<VelmoraAppManager> Create();

  /// Each press with no popup open consumes one callback, the oldest first.
  void AddBackButtonCallback(Ref<Owner> owner, std::function<void()> callback);
  /// Takes out that owner's oldest callback.
  void RemoveBackButtonCallback(const Ref<Owner>& owner);

  void OnApplicationStatusChanged(bool appFocused) { _appFocused = appFocused; }
  void DisplayCloseAppPopup();

 private:
  struct BackButtonCallback {
    Ref<Owner> owner;
    std::function<void()> callback;
  };

  void OnAwake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;
  void OnLowMemory() override;
  void OnBackKey();
  void ReportError(std::string_view message);

  static inline Ref<VelmoraAppManager> _instance;

  std::deque<BackButtonCallback> _backButtonCallbacks;
  std::optional<Log::Listener> _logListener;
  bool _appFocused = false;
  bool _hasClosingPopup = false;
};

}  // namespace Velmora
