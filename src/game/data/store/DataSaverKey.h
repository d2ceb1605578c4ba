// The keys of the local store. Their hashes name files on players' devices: never respell one.
#pragma once

namespace Velmora::DataSaverKey {

inline constexpr const char* StaticData = "StaticData";
inline constexpr const char* LobbyPlayingDeckIndex = "LobbyPlayingDeckIndex";
// One signed int serves both streaks: three wins store 3, and a defeat after them stores -1, not
// 2.
inline constexpr const char* Match3PvpSuccessiveWinDefeats = "Match3PvpSuccessiveWinDefeats";
// UserDataManager reads this int as 0 while nothing is stored, and a win writes 0 back.
inline constexpr const char* SupportAdRewardBoxPercentage = "SupportAdRewardBoxPercentage";
inline constexpr const char* TutorialLevel = "TutorialLevel";
inline constexpr const char* TutorialEvents = "TutorialEvents";
// The ids are kept as text joined by commas, such as "12,40", not as a list of numbers.
inline constexpr const char* NewTowerIds = "NewTowerIds";
inline constexpr const char* NewUpdateNotes = "NewUpdateNotes";
inline constexpr const char* NewMessage = "NewMessage";
inline constexpr const char* HighestClassLevel = "HighestClassLevel";
inline constexpr const char* DoNotShowNewTowerNoticeVersion = "DoNotShowNewTowerNoticeVersion";
// The text has no "Active" at its end, unlike the constant's name. Lengthening it to match would
// look for another entry and leave the value already saved on a device unread.
inline constexpr const char* SoloModeGalaxyPowerBonusActive = "SoloModeGalaxyPowerBonus";
inline constexpr const char* SoloModeGalaxyPowerBonusButtonActiveData =
    "SoloModeGalaxyPowerBonusButtonActiveData";
inline constexpr const char* SoloModeSupportTowerLastPlayedSeason =
    "SoloModeSupportTowerLastPlayedSeason";
// SoloEvent picks this key or SoloModeGalaxyPowerBonusActive by event. The two texts must stay
// different, or one event's bonus would overwrite the other's.
inline constexpr const char* SoloModeChallengeModeGalaxyPowerBonusActive =
    "SoloModeChallengeModeGalaxyPowerBonusActive";
inline constexpr const char* SoloModeChallengeModeGalaxyPowerBonusButtonActiveData =
    "SoloModeChallengeModeGalaxyPowerBonusButtonActiveData";
inline constexpr const char* SoloModeChallengeModeLastPlayedSeason =
    "SoloModeChallengeModeLastPlayedSeason";
inline constexpr const char* PushNotificationOn = "PushNotificationOn";
inline constexpr const char* PushNotificationNightOn = "PushNotificationNightOn";
inline constexpr const char* PushNotificationLocale = "PushNotificationLocale";
inline constexpr const char* PushNotificationTimezone = "PushNotificationTimezone";

}  // namespace Velmora::DataSaverKey
