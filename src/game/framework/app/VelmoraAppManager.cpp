/*
 * Boots the app from its root node and decides what a back press does. Once the game is loaded,
 * each frame polls the back key. A press goes to the first taker in a fixed order: an open system
 * panel, the last popup, the oldest queued callback, and finally the question whether to quit.
 * Under a development configuration, error lines in the log are also posted to Slack.
 */
#include "game/framework/app/VelmoraAppManager.h"

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "game/app/GameLoader.h"
#include "game/framework/app/VelmoraUtils.h"
#include "game/framework/config/VmGameConfig.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/framework/singletons/AppRoot.h"
#include "game/match/Match3.h"
#include "game/popups/PopupBase.h"
#include "game/popups/PopupManager.h"
#include "game/server/Server.h"
#include "game/server/ServerModel.h"
#include "platform/desktop/SystemPanel.h"
#include "platform/device/Device.h"

namespace Velmora {

using Lumaris::PopupManager;

Ref<VelmoraAppManager> VelmoraAppManager::Create() {
  return Node::Create("[VELMORA]")->AddComponent<VelmoraAppManager>();
}

void VelmoraAppManager::AddBackButtonCallback(Ref<Owner> owner, std::function<void()> callback) {
  _backButtonCallbacks.push_back({std::move(owner), std::move(callback)});
}

void VelmoraAppManager::RemoveBackButtonCallback(const Ref<Owner>& owner) {
  // The search runs from the oldest entry on. With entries of owners A, B, A, removing A leaves B,
  // A; an owner without an entry changes nothing.
  const auto found = std::ranges::find_if(_backButtonCallbacks,
                                          [&](const auto& entry) { return entry.owner == owner; });
  if (found != _backButtonCallbacks.end()) _backButtonCallbacks.erase(found);
}

void VelmoraAppManager::DisplayCloseAppPopup() {
  if (Lumaris::Match3::Initialized) return;
  const auto onClosed = [](bool confirmed) {
    if (confirmed) Engine::Current().Quit();
  };
  PopupManager::Instance()->ShowAlertTwoButton(LocaleUtil::ToLocale("POPUP_ALERT_TITLE"),
                                               LocaleUtil::ToLocale("POPUP_CLOSE_APP_CONTENTS"),
                                               onClosed, "POPUP_BTN_OK", "POPUP_BTN_CANCEL");
}

void VelmoraAppManager::OnAwake() {
  // The instance and the app root are set first, so that the calls below can already reach both.
  _instance = this;
  AppRoot::Set(GetNode());
  VelmoraUtils::Initialize();
  Lumaris::GameLoader::OnAppInitialized();
  _appFocused = true;
}

void VelmoraAppManager::OnEnable() {
  if (!VmGameConfig::IsDev()) return;
  // The listener holds a bare `this`, so OnDisable has to drop it before the component goes.
  _logListener.emplace([this](ELogLevel level, std::string_view message) {
    if (level == ELogLevel::Error) InvokeFor(*this, [&] { ReportError(message); });
  });
}

void VelmoraAppManager::OnDisable() { _logListener.reset(); }

void VelmoraAppManager::OnUpdate() {
  if (Lumaris::GameLoader::GameLoaded && Input::BackPressed()) OnBackKey();
}

void VelmoraAppManager::OnLowMemory() {
  Log::Warning("[VM] LowMemory");
  if (_appFocused) Lumaris::Server::Instance()->SendLog(Lumaris::ServerLogKey::LowMemory, "");
}

void VelmoraAppManager::OnBackKey() {
  // The stand-in of a phone's own dialog or page is above the game and takes the key itself.
  if (SystemPanel::IsAnyOpen()) return;
  // None while the app quits, as it may in the very frame of the key, after an answer to the
  // question whether to quit.
  const Ref<PopupManager> popups = PopupManager::Instance();
  if (!popups) return;
  if (popups->HasOpenedPopup()) {
    // A press that meets a popup still closing, or one that refuses the back key, is used up here
    // and reaches neither the callbacks nor the quit question.
    if (_hasClosingPopup || !popups->GetActiveLastPopup()->PopupClosableByBackButton()) return;
    // Set before the close is asked for: if the callback ran at once and the flag were set
    // afterwards, it would stay true and block later presses.
    _hasClosingPopup = true;
    popups->CloseLastPopupByBackButton([self = Ref(this)](const auto&) {
      if (self) self->_hasClosingPopup = false;
    });
    return;
  }

  if (_backButtonCallbacks.empty()) return DisplayCloseAppPopup();
  // The press is spent on the oldest entry even when its owner has gone and nothing is called.
  const BackButtonCallback oldest = std::move(_backButtonCallbacks.front());
  // The entry leaves the queue before its callback runs, so the callback can add or remove entries
  // itself.
  _backButtonCallbacks.pop_front();
  if (oldest.owner && oldest.callback) InvokeFor(*oldest.owner, oldest.callback);
}

void VelmoraAppManager::ReportError(std::string_view message) {
  std::string report;
  if (const auto model = Lumaris::ServerModel::Existing(); model && Device::IsMobile()) {
    report =
        fmt::format("Id : {0}, Version : {1}\n", model->UserInit.UserId, VmGameConfig::Version());
  }
  report += fmt::format("Type : Error\n{}\n{}", message, Device::StackTrace());
  VelmoraUtils::PostToSlackWebHookAsync(
      SlackConfig::EWebHookType::Exception,
      fmt::format("[{}] 오류 알림", Device::RuntimePlatformName()), std::move(report));
}

}  // namespace Velmora
