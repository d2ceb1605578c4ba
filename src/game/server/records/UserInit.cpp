/*
 * Ties the account snapshot's sections to their keys in the server's answer, and passes the token
 * on.
 */
#include "game/server/records/UserInit.h"

#include "game/app/UserTokenManager.h"

namespace Lumaris::Models {

void UserInit::Fields(FieldVisitor& field) {
  field("account", Account);
  field("attr", Attr);
  field("match", Match);
  field("tower", Tower);
  field("daily_shop", DailyShop);
  field("special_offer", SpecialOffer);
  field("user_id", UserId);
  field("token", Token);
  field("new", New);
  field("session", Session);
  field("ranking", Ranking);
  field("message", Message);
  field("msg_notice", MsgNotice);
  field("emoticon", Emoticon);
}

void UserInit::ParseCustomData(const Json& data, EServerApi api) {
  // Without a token manager the update is skipped. The token comes from the raw answer, not from
  // the `Token` member.
  if (const auto tokens = UserTokenManager::Instance())
    tokens->UpdateToken(data.GetString("token"), api);
}

}  // namespace Lumaris::Models
