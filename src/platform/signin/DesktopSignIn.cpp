/*
 * Answers Facebook and Apple sign-ins from a dialog and two stored preferences. User ids and
 * credentials are derived afresh from the device identifier whenever needed, so only the fact of
 * being signed in is stored: an expiry date for Facebook, a flag for Apple. Facebook callbacks run
 * inside the call or straight from the dialog's button, while Apple answers wait in a queue until
 * `Update` runs them.
 */
#include "platform/signin/DesktopSignIn.h"

#include "base/Crypto.h"
#include "engine/ui/Text.h"
#include "platform/Platform.h"
#include "platform/desktop/NativeDialog.h"
#include "platform/device/Device.h"

namespace Velmora {
namespace {

/// In the order of the dialog's buttons.
enum class EOutcome { Succeed, Fail, Cancel };

// Holds the expiry as text. A readable date here is all that counts as being logged in.
constexpr const char* FacebookExpiryKey = "StandInFacebookExpiry";
constexpr const char* AppleAuthorizedKey = "StandInAppleAuthorized";
/// What the stand-in answers for a sign-in that the player told it to fail or cancel: a platform
/// tells of it in the player's language, and the game shows its words.
constexpr const char* StandInFailureKey = "STAND_IN_SIGN_IN_FAILED";
constexpr const char* StandInCancelKey = "STAND_IN_SIGN_IN_CANCELED";
constexpr int FacebookSessionDays = 60;
constexpr size_t UserIdLength = 20;

PreferenceStore& Store() { return Platform::SecondPreferences(); }

std::string UserIdAt(std::string_view provider) {
  // The device identifier is the key and the provider's name the message, so one device gets a
  // different but stable id for each provider.
  const Bytes digest = Crypto::HmacSha256(AsBytes(Device::UniqueIdentifier()), AsBytes(provider));
  return ToHex(digest).substr(0, UserIdLength);
}

/// What the provider would vouch for the identity with: the same at every sign-in, and known only
/// to this profile, since the game server binds the identity to the first one it is shown.
std::string CredentialAt(std::string_view provider) {
  // The added word keeps this digest apart from the one in `UserIdAt`. Without it the user id
  // would be the first 20 digits of the credential.
  const std::string purpose = fmt::format("{} credential", provider);
  return ToHex(Crypto::HmacSha256(AsBytes(Device::UniqueIdentifier()), AsBytes(purpose)));
}

void AskOutcome(std::string titleKey, std::function<void(EOutcome)> done) {
  // The button's index is cast straight to `EOutcome`: 0 succeeds, 1 fails, 2 cancels. Reordering
  // the labels means reordering the enum.
  NativeDialog::Show(std::move(titleKey), "STAND_IN_SIGN_IN_CONTENTS",
                     {"STAND_IN_SIGN_IN_SUCCEED", "STAND_IN_SIGN_IN_FAIL", "POPUP_BTN_CANCEL"},
                     [done](int button) { done(static_cast<EOutcome>(button)); });
}

bool IsAppleAuthorized() { return Store().GetInt(AppleAuthorizedKey) == 1; }

AppleSignInService::Credential AppleCredential() {
  return {.User = UserIdAt("apple"),
          .IdentityToken = CredentialAt("apple"),
          .AuthorizationCode = CredentialAt("apple")};
}

}  // namespace

void DesktopFacebook::Init(std::function<void()> done) {
  _isInitialized = true;
  done();
}

// Does not compare the expiry with the clock: the date goes along with the token.
std::optional<FacebookService::AccessToken> DesktopFacebook::CurrentAccessToken() const {
  const std::optional<DateTime> expiry = DateTime::Parse(Store().GetString(FacebookExpiryKey));
  if (!expiry) return std::nullopt;
  return AccessToken{CredentialAt("facebook"), *expiry};
}

void DesktopFacebook::LogInWithReadPermissions(std::vector<std::string>,
                                               std::function<void(const std::string&)> done) {
  // Clears the former login before asking, so that failing or cancelling leaves nobody logged in.
  LogOut();
  AskOutcome("STAND_IN_SIGN_IN_FACEBOOK", [done](EOutcome outcome) {
    if (outcome == EOutcome::Succeed) {
      // Local time, as `AccessToken::Expiry` requires. A login on 1 March lasts until 30 April.
      const DateTime expiry = Device::LocalNow().AddDays(FacebookSessionDays);
      Store().SetString(FacebookExpiryKey, expiry.ToString());
    }
    // Success and cancel both pass no error text; `CurrentAccessToken` tells them apart.
    done(outcome == EOutcome::Fail ? Text::Localize(StandInFailureKey) : "");
  });
}

void DesktopFacebook::LogOut() { Store().DeleteKey(FacebookExpiryKey); }

void DesktopFacebook::GraphGet(std::string, std::function<void(const GraphResult&)> done) {
  // Whatever the query, the answer holds just the id, and it comes before this call returns.
  done({.Fields = Json::Object({{"id", UserIdAt("facebook")}})});
}

void DesktopAppleSignIn::Update() {
  // The queue is emptied before the first answer runs, so a callback may make a new request: it
  // joins the fresh queue and is answered by the next `Update`.
  for (const auto& answer : std::exchange(_answers, {})) answer();
}

void DesktopAppleSignIn::GetCredentialState(std::string user,
                                            std::function<void(ECredentialState)> done,
                                            ErrorCallback) {
  // Settled at the time of the call, though told later. An id other than this device's own is not
  // found.
  const bool isKnown = IsAppleAuthorized() && user == UserIdAt("apple");
  _answers.push_back(
      [=] { done(isKnown ? ECredentialState::Authorized : ECredentialState::NotFound); });
}

void DesktopAppleSignIn::QuickLogin(CredentialCallback done, ErrorCallback failed) {
  // Authorization is read when the answer runs, so a login answered earlier in the same `Update`
  // already counts.
  _answers.push_back([=] { IsAppleAuthorized() ? done(AppleCredential()) : failed({}); });
}

void DesktopAppleSignIn::LoginWithAppleId(std::string, CredentialCallback done,
                                          ErrorCallback failed) {
  const auto answer = [=](EOutcome outcome) {
    if (outcome == EOutcome::Fail) {
      return failed({.AuthorizationCode = EAuthorizationError::Failed,
                     .Text = Text::Localize(StandInFailureKey)});
    }
    if (outcome == EOutcome::Cancel) {
      return failed({.AuthorizationCode = EAuthorizationError::Canceled,
                     .Text = Text::Localize(StandInCancelKey)});
    }
    Store().SetInt(AppleAuthorizedKey, 1);
    done(AppleCredential());
  };
  // The button only queues the outcome; the flag is stored and the callback called in `Update`.
  // This object must outlive the open dialog.
  AskOutcome("STAND_IN_SIGN_IN_APPLE",
             [this, answer](EOutcome outcome) { _answers.push_back([=] { answer(outcome); }); });
}

}  // namespace Velmora
