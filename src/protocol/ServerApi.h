// The game server's endpoints. This one table drives the ids, the client's methods and request
// bodies, and the backend's routes and input checks.
#pragma once

// X(id, name, path, keys in body order...). The key makers are in protocol/Endpoint.h.
// clang-format off
#define VELMORA_ENDPOINTS(X) \
  X(1, TestUserToken, "/test/user/token", Token) \
  X(2, TestAttrCurrencyUpdate, "/test/attr/currency/update", Token, Integer("gold", Optional), \
    Integer("dia_google", Optional), Integer("dia_ios", Optional), Integer("dia_free", Optional), \
    Integer("trophy", Optional), Integer("coop_key", Optional)) \
  X(3, TestAttrCoopTicketCountUpdate, "/test/attr/coop_ticket/count/update", Token, \
    Integer("count", Optional)) \
  X(4, TestAttrSeasonPassReset, "/test/attr/season_pass/reset", Token) \
  X(5, TestAttrSeasonPassExp, "/test/attr/season_pass/exp", Token, Integer("exp")) \
  X(7, TestAttrAdsReset, "/test/attr/ads/reset", Token) \
  X(8, TestTowerAll, "/test/tower/all", Token) \
  X(9, TestTowerExp, "/test/tower/exp", Token, Integer("block_id"), Integer("exp")) \
  X(10, TestDailyShopReset, "/test/daily_shop/reset", Token) \
  X(11, TestSpecialOfferNext, "/test/special_offer/next", Token) \
  X(12, TestRankingReset, "/test/ranking/reset", Token) \
  X(13, TestRankingRollover, "/test/ranking/rollover", Token) \
  X(14, TestRankingRolloverMonthly, "/test/ranking/rollover/monthly", Token) \
  X(15, TestStatik, "/test/statik") \
  X(16, TestStatikParse, "/test/statik/parse") \
  X(17, Kv, "/kv", Token) \
  X(18, KvPut, "/kv/put", Token, Text("payload")) \
  X(19, KvGet, "/kv/get", Token, Text("path")) \
  X(20, Statik, "/statik", Token) \
  X(21, StatikGet, "/statik/get", Token, Text("statiks", Optional)) \
  X(22, UserInit, "/user/init", Text("platform_name"), Text("platform_id"), \
    Text("platform_token", Optional), Text("os"), Text("device_id"), \
    Text("push_token", Optional), Integer("timezone_offset", Optional)) \
  X(23, UserInitV2, "/user/init/v2", Text("platform_name"), Text("platform_id"), Text("os"), \
    Text("device_id"), Text("game_version"), Text("push_token", Optional), \
    Integer("timezone_offset", Optional), Text("invite_uid", Optional), \
    Text("platform_token", Optional), Text("locale", Optional)) \
  X(24, UserUnregister, "/user/unregister", Text("platform_name"), Text("platform_id"), Token) \
  X(25, UserReport, "/user/report", Token, Text("target_user_id"), Text("report_type"), \
    Text("message")) \
  X(26, UserRefresh, "/user/refresh", Token) \
  X(27, LinkCheck, "/link/check", Token, Text("platform_name"), Text("platform_id"), \
    Text("platform_token")) \
  X(28, LinkPlatform, "/link/platform", Token, Text("guest_platform_id"), Text("platform_name"), \
    Text("platform_id"), Text("platform_token"), Text("follows")) \
  X(29, AppleAuth, "/apple/auth", Text("apple_id"), Text("identity_token"), Text("code")) \
  X(30, Account, "/account", Token) \
  X(31, AccountDevicePushTokenUpdate, "/account/device/push_token/update", Token, \
    Text("push_token")) \
  X(32, AccountInfoUpdate, "/account/info/update", Token, Flag("agree_push", Optional), \
    Flag("agree_push_night", Optional), Flag("agree_tos", Optional)) \
  X(33, AccountProfileNicknameUpdate, "/account/profile/nickname/update", Token, \
    Text("nickname")) \
  X(34, Message, "/message", Token) \
  X(35, MessageAccept, "/message/accept", Token, Text("uid")) \
  X(36, MessageNotice, "/message/notice", Token) \
  X(37, MessageNoticeAccept, "/message/notice/accept", Token, Text("id")) \
  X(38, AttrCurrency, "/attr/currency", Token) \
  X(39, AttrCoopTicket, "/attr/coop_ticket", Token) \
  X(40, AttrSeasonPass, "/attr/season_pass", Token) \
  X(41, AttrSeasonPassClaimFree, "/attr/season_pass/claim/free", Token, Integer("id")) \
  X(42, AttrSeasonPassClaimPaid, "/attr/season_pass/claim/paid", Token, Integer("id")) \
  X(43, AttrAds, "/attr/ads", Token) \
  X(44, AttrAdsClaim, "/attr/ads/claim", Token, Integer("id")) \
  X(45, Tower, "/tower", Token) \
  X(46, TowerBlocks, "/tower/blocks", Token) \
  X(47, TowerBlocksLevelup, "/tower/blocks/levelup", Token, Integer("block_id")) \
  X(48, TowerDecks, "/tower/decks", Token) \
  X(49, TowerDecksUpdate, "/tower/decks/update", Token, Text("deck_name"), IdList("deck")) \
  X(50, TowerDecksActiveUpdate, "/tower/decks/active/update", Token, Text("deck_name")) \
  X(51, MatchStatistics, "/match/statistics", Token) \
  X(52, MatchStatisticsReset, "/match/statistics/reset", Token) \
  X(53, MatchHistories, "/match/histories", Token) \
  X(54, MatchCreateV2, "/match/create/v2", Token, Text("match_type"), Text("region", Optional)) \
  X(55, MatchTranslateV2, "/match/translate/v2", Token, Text("match_num")) \
  X(56, MatchCancel, "/match/cancel", Token, Text("match_id")) \
  X(57, MatchAi, "/match/ai", Token, Text("match_id"), Text("match_type"), \
    Flag("is_tutorial", Optional)) \
  X(58, MatchRelay, "/match/relay", Token, Text("match_id"), EventList("events")) \
  X(59, MatchClaimPvp, "/match/claim/pvp", Token, Text("match_id"), Text("match_result"), \
    Integer("boss_killed")) \
  X(60, MatchClaimCoop, "/match/claim/coop", Token, Text("match_id"), Integer("max_wave"), \
    Integer("boss_killed")) \
  X(61, MatchClaimDc, "/match/claim/dc", Token, Text("match_id")) \
  X(62, Ranking, "/ranking", Token) \
  X(63, PurchaseCoopTicket, "/purchase/coop_ticket", Token) \
  X(64, PurchaseGold, "/purchase/gold", Token, Integer("id")) \
  X(65, PurchaseBox, "/purchase/box", Token, Text("box_name"), \
    Text("last_purchased_box_id", Optional)) \
  X(67, DailyShop, "/daily_shop", Token) \
  X(68, DailyShopClaim, "/daily_shop/claim", Token, Integer("slot_id"), Text("shop_id")) \
  X(69, SpecialOffer, "/special_offer", Token) \
  X(70, Emoticon, "/emoticon", Token) \
  X(71, EmoticonEnabledUpdate, "/emoticon/enabled/update", Token, IdList("enabled")) \
  X(72, Invite, "/invite", Token) \
  X(73, InviteUrl, "/invite/url", Token, Text("locale")) \
  X(74, InviteReward, "/invite/reward", Token, Integer("id")) \
  X(75, LogAppend, "/log/append", Token, Text("topic"), Integer("client_timestamp"), \
    Text("aux", Optional)) \
  X(76, Solomode, "/solomode", Token, Integer("id")) \
  X(77, SolomodeMatchCreate, "/solomode/match/create", Token, Integer("id")) \
  X(78, SolomodeMatchRelay, "/solomode/match/relay", Token, Integer("seq", Optional), \
    Text("match_id", Optional), EventList("events", Optional)) \
  X(79, SolomodeMatchClaim, "/solomode/match/claim", Token, Integer("id"), Text("match_id"), \
    Integer("boss_killed"), Integer("max_wave"), Integer("finished", Optional)) \
  X(80, SolomodeRewardClaim, "/solomode/reward/claim", Token, Integer("id"), \
    Integer("reward_id")) \
  X(81, Challenge, "/challenge", Token, Integer("id")) \
  X(82, ChallengeMatchCreate, "/challenge/match/create", Token, Integer("id")) \
  X(83, ChallengeMatchRelay, "/challenge/match/relay", Token, Integer("seq", Optional), \
    Text("match_id", Optional), EventList("events", Optional)) \
  X(84, ChallengeMatchClaim, "/challenge/match/claim", Token, Integer("id"), Text("match_id"), \
    Integer("boss_killed"), Integer("score"), Integer("finished", Optional)) \
  X(85, ChallengeRewardClaim, "/challenge/reward/claim", Token, Integer("id"), \
    Integer("reward_id"))
// clang-format on

namespace Velmora {

// The ids leave gaps at 6 and 66, so an id is not a row's position in the table, and the highest
// one, 85, is not the number of endpoints. Code that visits every endpoint has to expand
// VELMORA_ENDPOINTS; counting up from 1 would produce values that name nothing.
enum class EServerApi {
  // No row uses zero, so a value-initialised EServerApi names no endpoint. A row given the id 0
  // would still compile, and would then be equal to this.
  NotDefined = 0,
// Makes one enumerator of a row: X(17, Kv, "/kv", Token) becomes "Kv = 17,". The path and the keys
// fall into the ellipsis and are dropped, so this header compiles without the key makers being
// declared.
#define VELMORA_ENDPOINT_ID(id, name, ...) name = id,
  // Two rows with the same name fail to compile here, but two rows with the same id do not: their
  // enumerators would simply be equal, and nothing could tell the two endpoints apart by id. A new
  // row therefore needs a number that no other row has.
  VELMORA_ENDPOINTS(VELMORA_ENDPOINT_ID)
#undef VELMORA_ENDPOINT_ID
};

// The rows of the endpoint table carry no request method, so an EServerApi value alone does not
// lead to one of these. As the enum is scoped, Get and Put stay out of the surrounding namespace,
// and a value turns into a number only by a cast.
enum class EServerApiType { NotDefined, Post, Get, Put };

/// HTTP statuses and, from 1001 on, the client's own verdicts. Unscoped, as they are compared
/// with the plain numbers of a response.
namespace EServerResponseCode {
// The enum has no name, so a variable that holds a code is a plain int and may hold a status that
// is not listed, such as 503; a switch over it needs a default. The namespace around it keeps
// names as common as Ok and NotFound out of Velmora.
enum : int {
  // HTTP counts everything from 200 to 299 as success, so a comparison with this value alone
  // treats 201 and 204 as failures.
  Ok = 200,
  Created = 201,
  // In HTTP this status and NotModified come without a body, so an empty text under either is no
  // sign of a broken response.
  NoContent = 204,
  // Lies outside 200 to 299 and yet reports no failure: the copy that the client already holds is
  // still current.
  NotModified = 304,
  BadRequest = 400,
  Unauthorized = 401,
  Forbidden = 403,
  NotFound = 404,
  MethodNotAllowed = 405,
  PayloadTooLarge = 413,
  UnprocessableEntity = 422,
  ServerError = 500,
  BadGateway = 502,
  // HTTP statuses have three digits, so these verdicts can share one int with them and never
  // coincide. A range test needs an upper bound, though: "code >= 500" is true for 1002 as well as
  // for 502. This is also a different number from EServerApi::NotDefined, which is 0.
  NotDefinedApi = 1001,
  ParseError = 1002,
  ServerResponseError = 1003,
};
}  // namespace EServerResponseCode

/// The server's error codes that the client reacts to. Any other is shown by its text.
namespace EServerErrorCode {
// All of these lie above the values of EServerResponseCode. Both enums convert to int, so the
// compiler accepts a comparison of a response status with one of these codes, and it just never
// matches: a status of 403 is not a ServerBan. Keep the two kinds of number in separate variables.
enum : int {
  HashDoesNotMatched = 10002,
  AppleReLoginRequired = 10102,
  EventNotOpen = 10205,
  RewardAlreadyClaimed = 10301,
  // Sits between RewardAlreadyClaimed (10301) and NotEnoughCurrency (10310), so a range test over
  // those two would take it in. Compare with each code by itself.
  ServerBan = 10309,
  NotEnoughCurrency = 10310,
};
}  // namespace EServerErrorCode

}  // namespace Velmora
