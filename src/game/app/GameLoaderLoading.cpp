// The boot from the sign-in on: the account's data, the version gate and the way into the lobby.
#include "base/Text.h"
#include "engine/assets/Template.h"
#include "game/app/GameLoader.h"
#include "game/app/GameManager.h"
#include "game/app/LoadingView.h"
#include "game/app/MatchClaim.h"
#include "game/app/PushMessageManager.h"
#include "game/data/statics/StaticsExtensions.h"
#include "game/data/store/DataSaver.h"
#include "game/events/UserDataManager.h"
#include "game/events/solo/SoloModeManager.h"
#include "game/events/tutorial/TutorialManager.h"
#include "game/framework/assets/SpriteManager.h"
#include "game/framework/config/PreferenceKey.h"
#include "game/framework/config/VmGameConfig.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/framework/sound/SoundManager.h"
#include "game/framework/time/TimeManager.h"
#include "game/lobby/LobbyMain.h"
#include "game/match/BlockInfoSystem.h"
#include "game/popups/PopupManager.h"
#include "game/popups/rewards/RewardManager.h"
#include "game/realtime/RelayServer.h"
#include "game/server/Server.h"
#include "game/server/ServerModel.h"
#include "game/ui/SpriteAtlasFontManager.h"
#include "platform/Platform.h"
#include "platform/analytics/Analytics.h"
#include "platform/desktop/NativeDialog.h"
#include "platform/device/Device.h"

namespace Lumaris {
namespace {

// Takes the boot from a signed-in account either to the lobby or back into a match that was left
// open. LoadGame drives it: LoadGameData prepares the sheets, services and assets, and its false
// stops the boot there. ProcessUnclaimedMatch then chooses between the rejoined match and the
// lobby, and leaves what it settled in _droppedMatch for LoadGame to tell. The sheets must come
// before the version gate, which reads the least version from them. Both ways that succeed end in
// HandOver.
constexpr const char* RelayServerResource = "Server/RelayServer";

// A missing key gives an empty string, which the callers take as "not set".
std::string SystemValueByPlatform(const char* appleKey, const char* otherKey) {
  return StaticsExtensions::GetSystem(Device::IsApple() ? appleKey : otherKey, "");
}

void OpenStorePage() {
  const std::string url =
      SystemValueByPlatform(StaticSystem::IosAppMarketUrl, StaticSystem::AosAppMarketUrl);
  if (IsNullOrEmpty(url)) return;
  // The popup manager opens the link when there is one; otherwise the device does, so the button
  // also works early in the boot.
  if (const Ref<PopupManager> popups = PopupManager::Instance()) return popups->OpenLink(url);
  Device::OpenUrl(url);
}

// True for any difference from the stored version, older or newer. It stays true until AdoptSheets
// stores the running version.
bool IsFirstRunOfThisVersion() {
  return Platform::Preferences().GetString(PreferenceKey::LastPlayedGameVersion) !=
         VmGameConfig::Version();
}

void AdoptSheets() {
  // Comes before the early return, so the texts follow the loaded sheets even while the version is
  // not yet recorded.
  LocaleUtil::UpdateLocale();
  // Until a new build's full download has succeeded, every start forces it again.
  if (!Statics::Instance()->HasForcedUpdateCompleted()) return;
  Platform::Preferences().SetString(PreferenceKey::LastPlayedGameVersion, VmGameConfig::Version());
  Platform::Preferences().Save();
}

// Asks only that some version of each announced sheet is cached: an outdated one passes, and so
// does an empty list.
bool HoldsEveryAnnouncedSheet() {
  const Ref<Statics> sheets = Statics::Instance();
  return std::ranges::none_of(sheets->GetAllStaticsToUpdate(true), [&](const std::string& name) {
    return sheets->GetCachedStaticVersion(name) == Statics::NoVersion;
  });
}

void StartAccountServices(const std::string& userId) {
  SoundManager::Instance()->Initialize();
  TimeManager::Instance()->Initialize();
  SpriteAtlasFontManager::Instance()->Initialize();
  Device::InitializeVibration();
  RewardManager::Instance()->Preload();
  Analytics::SetUserId(userId);
  PushMessageManager::Instance()->UpdateSubscribeStatus();
}

}  // namespace

// Without a least version in the system sheet every build passes. The bound is inclusive: a least
// of 1.4.0 lets 1.4.0 in.
bool GameLoader::CheckMinVersion() {
  const std::string least =
      SystemValueByPlatform(StaticSystem::IosMinVersion, StaticSystem::AosMinVersion);
  return IsNullOrEmpty(least) || VmGameConfig::GameVersionInfo() >= VersionInfo(least);
}

void GameLoader::DisplayInduceUpdatePopup(bool showNativeUi) {
  const std::string title = LocaleUtil::ToLocale("POPUP_ALERT_TITLE");
  const std::string contents = LocaleUtil::ToLocale("POPUP_UPDATE_GUIDE_CONTENTS");
  if (showNativeUi) {
    NativeDialog::Show(title, contents, {LocaleUtil::ToLocale("POPUP_BTN_OK")},
                       [](int) { OpenStorePage(); });
  } else {
    PopupManager::Instance()->ShowAlertOneButton(title, contents, OpenStorePage);
  }
}

Task<> GameLoader::LoadGame() {
  Analytics::LogEventToBoth("title_loading");
  // On false the loader has not handed over, so its node stays and the lobby is not initialized.
  if (!co_await LoadGameData([this](int value) { UpdateLoadingBar(value); })) co_return;

  const Ref<LobbyMain> lobby = LobbyMain::Instance();
  UpdateLoadingBar(80);
  co_await lobby->Init();
  UpdateLoadingBar(85);
  if (co_await ProcessUnclaimedMatch()) {
    lobby->HideLobby();
    co_return HandOver();
  }

  // The settled match is told first; the start's notice waits behind it.
  if (_droppedMatch) {
    // The settled match is copied into the task, which runs apart from this loader, whose node
    // HandOver destroys below.
    Spawn(Owner::Run(), [settled = *_droppedMatch] { return DroppedMatch::Tell(settled); });
  }
  lobby->OpenServiceNotice();
  lobby->ShowLobby(ELobbyType::Home);
  lobby->OnLobbyPostEnable();
  co_await NextFrame();
  HandOver();
  InvokeFor(*lobby, [&] { lobby->OnLobbyEnable(true); });
}

Task<bool> GameLoader::LoadGameData(std::function<void(int)> report) {
  // Calling an empty std::function would throw, so a caller without a progress bar gets one that
  // does nothing.
  if (!report) report = [](int) {};
  const Ref<ServerModel> model = ServerModel::Instance();
  report(25);
  DataSaver::Initialize(model->UserInit.UserId);
  CrashReporter::SetUserId(model->UserInit.UserId);

  report(30);
  // Read before AdoptSheets overwrites the preference. With 1.4.0 stored and 1.5.0 running this is
  // true and forces the download; once 1.5.0 is stored, the next start gives false.
  const bool forceUpdate = IsFirstRunOfThisVersion();
  StartAccountServices(model->UserInit.UserId);

  report(35);
  co_await Statics::Instance()->Init(forceUpdate);
  // A failed download is bearable with cached sheets, but there is no game without any, nor
  // without one that the server has and that came refused, with no good one held before it.
  if (Statics::Instance()->System.IsEmpty() || !HoldsEveryAnnouncedSheet()) {
    GameManager::AlertAndResetApp(LocaleUtil::ToLocale("UNKNOWN_ERROR_RESET"));
    co_return false;
  }
  AdoptSheets();

  report(40);
  if (!CheckMinVersion()) {
    DisplayInduceUpdatePopup(true);
    co_return false;
  }
  LoadAssetSingletons();
  UserDataManager::Instance()->Initialize();
  SoloModeManager::Instance()->Initialize();

  report(45);
  co_await model->UserInit.Tower.Decks.UpdatePlayingDeckIndex();
  // Needed before ProcessUnclaimedMatch, which rejoins through the server's relay.
  Server::Instance()->InitRelayServer(
      Template::LoadResource(RelayServerResource).Instantiate<RelayServer>(AppRoot::Get()));

  report(50);
  BlockInfoSystem::Initialize();

  report(60);
  const Ref<SpriteManager> sprites = SpriteManager::Instance();
  // An atlas that cannot load would otherwise hold the boot here for good.
  co_await WaitFor([&] { return sprites->SpriteLoaded() || sprites->LoadFailed(); });
  if (sprites->LoadFailed()) co_return false;
  co_await TutorialManager::Instance()->Initialize();

  report(70);
  report(75);
  co_await WaitAssetSingletonsInit();
  co_await NextFrame();
  co_return true;
}

// Only begins the two views; LoadGameData waits for them at its end, before LoadGame uses the
// lobby.
void GameLoader::LoadAssetSingletons() {
  LoadingView::InitializeAssetInstance(false);
  LobbyMain::InitializeAssetInstance(false);
}

Task<> GameLoader::WaitAssetSingletonsInit() {
  co_await WaitFor([] { return LoadingView::Initialized() && LobbyMain::Initialized(); });
}

// True means that the match takes over and the lobby is hidden; false means that the lobby opens,
// with no match or with one settled here.
Task<bool> GameLoader::ProcessUnclaimedMatch() {
  const std::string matchId = ServerModel::Instance()->UserInit.Match.Unclaimed;
  if (IsNullOrEmpty(matchId)) co_return false;

  Log::Info("Unclaimed data exists. Try to rejoin - {0}", matchId);
  UpdateLoadingBar(90);
  const std::optional<bool> hasRejoined =
      co_await Outcome(Server::Instance()->Relay->TryRejoin(matchId));
  UpdateLoadingBar(95);
  // An attempt without an answer was replaced by a newer one, which sees the match through.
  if (hasRejoined.value_or(true)) co_return true;

  // Reached only on a definite false from the rejoin, so a match that may still be played is not
  // claimed.
  _droppedMatch = DroppedMatch::From(
      co_await Server::Instance()->MatchClaimDc(ServerModel::Instance()->Token(), matchId),
      matchId);
  NoteClaimed(matchId);
  co_await Statics::Instance()->UpdateStaticAfterRejoinFail();
  // The sheets may have changed since the boot adopted them, so the locale is refreshed again.
  AdoptSheets();
  co_return false;
}

void GameLoader::HandOver() {
  DestroyNode();
  GameLoaded = HasHandedOver = true;
}

}  // namespace Lumaris
