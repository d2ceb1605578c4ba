// The names of the values kept in the device's preferences.
#pragma once

namespace Velmora::PreferenceKey {

inline constexpr const char* DynamicLinkInviterUid = "DynamicLinkInviterUid";
inline constexpr const char* LastPlayedGameVersion = "LastPlayedGameVersion";
inline constexpr const char* TermsPrivacyPolicyAgreements = "TermsPrivacyPolicyAgreements";
inline constexpr const char* LastPlayedPlatformInfo = "LastPlayedPlatformInfo";
inline constexpr const char* LastPlayedPlatformId = "LastPlayedPlatformId";
inline constexpr const char* PlatformSessionTime = "PlatformSessionTime";
inline constexpr const char* UserSettingSfxOn = "UserSettingSfxOn";
inline constexpr const char* UserSettingBgmOn = "UserSettingBgmOn";
inline constexpr const char* PlayingLanguage = "PlayingLanguage";
inline constexpr const char* LocationByIpAddress = "LocationByIpAddress";
inline constexpr const char* PushNotificationAgreed = "PushNotificationAgreed";
inline constexpr const char* PushNightNotificationAgreed = "PushNightNotificationAgreed";
inline constexpr const char* AppleAuthSessionToken = "AppleAuthSession";
/// A digest of the platform and id of the last sign-in that succeeded here.
inline constexpr const char* LastSignedInIdentity = "LastSignedInIdentity";
/// The user id that the last sign-in here led to.
inline constexpr const char* LastSignedInUserId = "LastSignedInUserId";

/// Kept in `Platform::SecondPreferences()`; all the others are in `Platform::Preferences()`.
inline constexpr const char* LocalSavedPushToken = "LocalSavedPushToken";

}  // namespace Velmora::PreferenceKey
