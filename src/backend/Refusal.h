// How a rule turns a request down. Throwing one rolls the request's transaction back.
#pragma once

#include "protocol/ServerApi.h"

namespace Velmora::Backend {

/// Each code has its words in the client's texts, under SERVER_RESPONSE_ERROR_<code>.
struct Refusal {
  // Refusals that share a `Code` can still differ in this, as `BadInput` and `TooLarge` do.
  int Status;
  int Code;
  // Throwing a refusal copies only the pointer, so the text must outlive the handler that throws
  // it, as a string literal does.
  const char* Message;
};

namespace Refusals {
using namespace EServerResponseCode;
using namespace EServerErrorCode;

/// A status that only the backend sends: the client shows any refusal by its code.
inline constexpr int TooManyRequests = 429;

inline constexpr Refusal Internal{ServerError, 10000, "internal error"};
// This and the three below share code 10001, so a client that goes by the code shows the same
// words for all four; only the status and the message tell them apart.
inline constexpr Refusal BadInput{BadRequest, 10001, "malformed request"};
inline constexpr Refusal TooLarge{PayloadTooLarge, 10001, "request too large"};
inline constexpr Refusal NoSuchPath{NotFound, 10001, "no such path"};
inline constexpr Refusal WrongMethod{MethodNotAllowed, 10001, "wrong method"};
inline constexpr Refusal BadToken{Unauthorized, HashDoesNotMatched, "invalid or expired token"};

inline constexpr Refusal BadSignIn{Unauthorized, 10101, "sign-in refused"};
inline constexpr Refusal AppleSessionOver{Unauthorized, AppleReLoginRequired, "sign in again"};
inline constexpr Refusal NotYourAccount{Forbidden, 10103, "not this player's account"};
inline constexpr Refusal AlreadyLinked{BadRequest, 10104, "the account is linked already"};
inline constexpr Refusal BadNickname{BadRequest, 10105, "nickname not allowed"};
// The code is that of `LimitReached` below, so the client's words are the same; status 429 sets
// this and `TooManyLookups` apart from it.
inline constexpr Refusal TooManyAccounts{TooManyRequests, 10304, "too many new accounts for now"};
inline constexpr Refusal TooManyLookups{TooManyRequests, 10304, "too many room numbers for now"};

inline constexpr Refusal NoSuchMatch{NotFound, 10201, "no such match"};
inline constexpr Refusal NotYourMatch{Forbidden, 10202, "not this player's match"};
inline constexpr Refusal WrongMatchState{BadRequest, 10203, "the match does not allow that now"};
inline constexpr Refusal NoTicket{BadRequest, 10204, "no ticket left"};
inline constexpr Refusal EventNotOpen{BadRequest, 10205, "the event is not open"};

inline constexpr Refusal AlreadyClaimed{BadRequest, RewardAlreadyClaimed, "claimed already"};
inline constexpr Refusal NoSuchItem{NotFound, 10302, "no such item"};
inline constexpr Refusal NotEarned{BadRequest, 10303, "the reward is not earned"};
inline constexpr Refusal LimitReached{BadRequest, 10304, "no more for now"};
inline constexpr Refusal OfferExpired{BadRequest, 10305, "the offer has expired"};
inline constexpr Refusal BadDeck{BadRequest, 10306, "deck not allowed"};
inline constexpr Refusal CannotUpgrade{BadRequest, 10307, "too few cards, or the highest level"};
inline constexpr Refusal TooPoor{BadRequest, NotEnoughCurrency, "not enough currency"};

}  // namespace Refusals

// Throws a copy of `otherwise`, which has no base class, so a catch of std::exception misses it. A
// caller may change the player's data first and check after, counting on the rollback:
// `HandleKvPut` sets the entries, then refuses them if their dump is over 16 KB.
inline void Require(bool condition, const Refusal& otherwise) {
  if (!condition) throw otherwise;
}

}  // namespace Velmora::Backend
