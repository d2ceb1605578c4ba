// Logging in, tokens, linking and deleting accounts, and the sheets.
#include "backend/handlers/Handlers.h"
#include "backend/rules/Accounts.h"
#include "backend/rules/Invitations.h"
#include "backend/rules/Matches.h"
#include "backend/rules/Rankings.h"
#include "base/Crypto.h"
#include "base/Text.h"

namespace Velmora::Backend {
namespace {

using EUse = Signer::EUse;

constexpr std::string_view Guest = "guest";
constexpr std::string_view Apple = "apple";
constexpr std::string_view Platforms[] = {Guest, "google", Apple, "kakao", "line", "facebook"};
constexpr int64_t MaxTimezoneOffset = 16 * 60;
constexpr size_t CredentialSaltBytes = 16;

/// Each sign-in begins a session of its own, though two devices sign in to one account within the
/// same second, and a token renewed goes on with its session: the answers kept for a request sent
/// again are kept by the session that sent them.
constexpr size_t SessionIdBytes = 8;

/// Of the digest that names a sign-in's device in its sessions.
constexpr size_t DeviceDigits = 16;

/// How long after its sign-in a session may still be renewed. The client signs in at each start and
/// renews its token for as long as it runs, so only a run longer than this signs in anew, which it
/// does quietly at the refused renewal. Renewed without end, a token that had once left its device
/// (copied off the network or a backup) held the account for good: neither the owner's sign-ins
/// nor time ended it, and from outside one was renewed for 58 days.
constexpr int64_t LongestSessionMs = int64_t{30} * 24 * 3600'000;

/// A renewal passes on the session, the device and the time of the sign-in of the token that it
/// renews.
std::string NewToken(const Request& request, const Player& player, std::string session = "",
                     std::string device = "", std::optional<int64_t> signedIn = std::nullopt) {
  if (session.empty()) session = ToHex(Crypto::RandomBytes(SessionIdBytes));
  // A device that signs in afresh goes on as the same device, whose latest answer is kept for it
  // however often it does; only a digest, since a guest's device id may be its sign-in's secret.
  if (device.empty() && !request.Text("device_id").empty()) {
    device = ToHex(Crypto::Sha256(AsBytes(request.Text("device_id")))).substr(0, DeviceDigits);
  }
  Json payload = Json::Object({{"version", request.Sheets.Book().Versions()},
                               {SessionIdKey, session},
                               {SignedInKey, signedIn.value_or(request.Now)}});
  if (!device.empty()) payload.Set(DeviceKey, device);
  return request.Tokens.Issue(EUse::Session, player.Id, request.Now, payload);
}

/// No provider can be asked from here, so the credential of such a platform is bound to its
/// identity when first presented, and each later sign-in must present it again.
bool IsBoundOnFirstUse(std::string_view platformName) {
  return platformName != Guest && platformName != Apple;
}

Bytes CredentialDigest(ByteView salt, std::string_view credential) {
  return Crypto::HmacSha256(salt, AsBytes(credential));
}

/// Keeps only a salted digest, never the credential itself.
Json NewBinding(std::string_view credential) {
  const Bytes salt = Crypto::RandomBytes(CredentialSaltBytes);
  const Bytes digest = CredentialDigest(salt, credential);
  return Json::Object({{"salt", ToHex(salt)}, {"digest", ToHex(digest)}});
}

Json BoundCredential(const Player& player) { return player.Private()["credential"]; }

/// True too when nothing is bound yet: this sign-in binds it.
bool MatchesBoundCredential(const Player& player, std::string_view credential) {
  const Json bound = BoundCredential(player);
  if (!bound) return true;
  const std::optional<Bytes> salt = FromHex(bound.GetText("salt"));
  const std::optional<Bytes> digest = FromHex(bound.GetText("digest"));
  return salt && digest && Crypto::SecureEquals(CredentialDigest(*salt, credential), *digest);
}

void Bind(Player& player, const Json& binding) {
  if (!binding || player.Private().Has("credential")) return;
  player.Private().Set("credential", binding.Clone());
}

/// An Apple session names the Apple id and carries the binding of the identity token that was
/// shown for it, so that the account it makes or links is bound to that token from the start.
Json AppleSession(const Request& request) {
  return request.Tokens.Read(EUse::AppleSession, request.Text("platform_token"), request.Now);
}

/// The Apple session that an Apple sign-in answers with, which the client keeps as the credential
/// of its next, serves only as long as the session signed in with: only `/apple/auth`, with the
/// identity token, begins a new one. Issued afresh at each sign-in, a session that had once left
/// its device (copied off the network or a backup) held the account for good, as a session token
/// renewed without end did: from outside, one copy signed in every 170 days for 1,360.
std::string IssueAppleSession(const Request& request, std::string_view appleId, const Json& binding,
                              std::optional<int64_t> expires = std::nullopt) {
  Json payload = Json::Object();
  if (binding) payload.Set("credential", binding);
  return request.Tokens.Issue(EUse::AppleSession, appleId, request.Now, payload, expires);
}

/// A session issued before the account was bound, for another identity token, vouches for nothing.
bool MatchesBoundSession(const Player& player, const Json& session) {
  const Json bound = BoundCredential(player);
  if (!bound) return true;
  const Json shown = session["credential"];
  return shown.GetText("salt") == bound.GetText("salt") &&
         Crypto::SecureEquals(AsBytes(shown.GetText("digest")), AsBytes(bound.GetText("digest")));
}

/// On the account being made or linked: what the sign-in was vouched for with.
void BindCredential(const Request& request, Player& player) {
  const std::string name = player.Platform().GetText("name");
  if (name == Apple) return Bind(player, AppleSession(request)["credential"]);
  if (IsBoundOnFirstUse(name)) Bind(player, NewBinding(request.Text("platform_token")));
}

/// A guest's id is its own secret, and an Apple session is one that this server issued.
void CheckSignIn(Request& request) {
  const std::string name = request.Text("platform_name");
  const std::string id = request.Text("platform_id");
  const std::string credential = request.Text("platform_token");
  Require(std::ranges::count(Platforms, name) > 0 && !id.empty(), Refusals::BadInput);
  const Player* holder = request.FindByPlatform(name, id);
  if (name == Apple) {
    const Json session = AppleSession(request);
    Require(session && session.GetText("sub") == id, Refusals::AppleSessionOver);
    Require(!holder || MatchesBoundSession(*holder, session), Refusals::AppleSessionOver);
  }
  if (!IsBoundOnFirstUse(name)) return;
  Require(!credential.empty(), Refusals::BadSignIn);
  Require(!holder || MatchesBoundCredential(*holder, credential), Refusals::BadSignIn);
}

Player* FindSignedIn(Request& request) {
  return request.FindByPlatform(request.Text("platform_name"), request.Text("platform_id"));
}

/// Deletes the account, which gives up any match that it still plays, as starting another would:
/// settled as dropped (given up, if both players were in its room), its room told so and every
/// link of the account's taken out of its rooms. Before, the other's claim of a versus waited on a
/// player who could never claim nor come back, and whose link could stay in the room: while it
/// echoed on there, the one who stayed and then left was paid the defeat.
void DeleteAccount(Request& request, Player& player) {
  Matches::GiveUpWaiting(request, player);
  Matches::SettleLeftover(request, player);
  request.Withdrawals.push_back({player.Id, ""});
  request.DeletePlayer(player);
}

void RecordDevice(const Request& request, Player& player, int64_t timezoneOffset) {
  Json device = player.Device();
  for (const char* key : {"push_token", "os", "device_id", "locale"}) {
    if (request.Body[key]) device.Set(key, request.Body[key]);
  }
  device.Set("timezone_offset", timezoneOffset).Set("timezone", timezoneOffset);
  device.Set("updated", request.Now);
  player.Info().Set("last_login", request.Now);
}

Json Snapshot(Request& request, const Player& player, bool isNew) {
  Json snapshot = Accounts::Mailbox(request, player);
  for (const char* key :
       {"account", "attr", "match", "tower", "daily_shop", "special_offer", "emoticon"}) {
    snapshot.Set(key, player.Document[key]);
  }
  const bool isApple = player.Platform().GetText("name") == Apple;
  snapshot.Set("session", isApple ? IssueAppleSession(request, player.Platform().GetText("id"),
                                                      BoundCredential(player),
                                                      AppleSession(request).GetLong("exp"))
                                  : "");
  snapshot.Set("user_id", player.Id).Set("token", NewToken(request, player)).Set("new", isNew);
  return snapshot.Set("ranking", Rankings::Boards(request));
}

Json Summary(const Player& player) {
  return Json::Object({{"account", Json::Object({{"profile", player.Profile()}})},
                       {"tower", player.Document["tower"]},
                       {"attr", Json::Object({{"currency", player.Currency()}})},
                       {"match", Json::Object({{"statistics", player.Statistics()}})}});
}

void CheckLinkable(Request& request) {
  CheckSignIn(request);
  Require(request.Text("platform_name") != Guest, Refusals::BadInput);
  Require(request.Me().Platform().GetText("name") == Guest, Refusals::AlreadyLinked);
}

Json Download(const Request& request, const std::vector<std::string>& names) {
  return Json::Object({{"statik", request.Sheets.Download(names)}});
}

}  // namespace

Json HandleUserInitV2(Request& request) {
  CheckSignIn(request);
  const int64_t timezoneOffset = request.Number("timezone_offset");
  Require(timezoneOffset >= -MaxTimezoneOffset && timezoneOffset <= MaxTimezoneOffset,
          Refusals::BadInput);

  Player* player = FindSignedIn(request);
  const bool isNew = !player;
  if (isNew) {
    // Each account is kept for good, so strangers may make only so many an hour.
    Require(!request.NewAccounts || request.Take(*request.NewAccounts, request.Caller),
            Refusals::TooManyAccounts);
    player = &Accounts::Create(request, request.Text("platform_name"), request.Text("platform_id"));
    Invitations::Record(request, *player, request.Text("invite_uid"));
  }
  BindCredential(request, *player);
  RecordDevice(request, *player, timezoneOffset);
  Accounts::CatchUp(request, *player);
  return Json::Object({{"user_init", Snapshot(request, *player, isNew)}});
}

Json HandleUserInit(Request& request) { return HandleUserInitV2(request); }

Json HandleUserRefresh(Request& request) {
  const Json renewed = request.Tokens.Read(EUse::Session, request.Text("token"), request.Now);
  // A session begun before its sign-in was noted counts from its first renewal since.
  const int64_t signedIn = renewed.GetLong(SignedInKey, request.Now);
  Require(request.Now - signedIn < LongestSessionMs, Refusals::BadToken);
  return Json::Object({{"token", NewToken(request, request.Me(), renewed.GetText(SessionIdKey),
                                          renewed.GetText(DeviceKey), signedIn)}});
}

Json HandleAppleAuth(Request& request) {
  for (const char* key : {"apple_id", "identity_token", "code"}) {
    Require(!request.Text(key).empty(), Refusals::BadSignIn);
  }
  // The session issued here vouches for the sign-in that follows, so what vouches for this request
  // is the identity token, which the account made or linked with the session is bound to.
  const std::string appleId = request.Text("apple_id");
  const std::string identity = request.Text("identity_token");
  Player* holder = request.FindByPlatform(Apple, appleId);
  Json binding = holder ? BoundCredential(*holder) : Json();
  if (binding) {
    Require(MatchesBoundCredential(*holder, identity), Refusals::BadSignIn);
  } else {
    binding = NewBinding(identity);
    // An account made before its sign-in was bound takes the first identity token shown.
    if (holder) Bind(*holder, binding);
  }
  return Json::Object({{"session", IssueAppleSession(request, appleId, binding)}});
}

Json HandleUserUnregister(Request& request) {
  Require(FindSignedIn(request) == &request.Me(), Refusals::NotYourAccount);
  DeleteAccount(request, request.Me());
  return {};
}

Json HandleLinkCheck(Request& request) {
  CheckLinkable(request);
  const Player* other = FindSignedIn(request);
  if (!other) return Json::Object({{"success", true}});
  return Json::Object({{"success", false},
                       {Guest, Summary(request.Me())},
                       {request.Text("platform_name"), Summary(*other)}});
}

Json HandleLinkPlatform(Request& request) {
  CheckLinkable(request);
  Json platform = request.Me().Platform();
  Require(platform.GetText("id") == request.Text("guest_platform_id"), Refusals::NotYourAccount);

  Player* other = FindSignedIn(request);
  if (request.Text("follows") == Guest) {
    if (other) DeleteAccount(request, *other);
    platform.Set("name", request.Text("platform_name")).Set("id", request.Text("platform_id"));
    BindCredential(request, request.Me());
    request.Me().Info().Set("updated", request.Now);
  } else {
    Require(other && request.Text("follows") == request.Text("platform_name"), Refusals::BadInput);
    DeleteAccount(request, request.Me());
  }
  return Json::Object({{"success", true}});
}

Json HandleStatik(Request& request) { return Download(request, request.Sheets.Book().Names()); }

Json HandleStatikGet(Request& request) {
  const std::vector<std::string> names = SplitNonEmpty(request.Text("statiks"), ',');
  return names.empty() ? HandleStatik(request) : Download(request, names);
}

}  // namespace Velmora::Backend
