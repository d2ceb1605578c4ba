// The root of the account snapshot.
#pragma once

#include "game/server/records/AccountRecords.h"
#include "game/server/records/AttrRecords.h"
#include "game/server/records/MatchRecords.h"
#include "game/server/records/MessageItem.h"
#include "game/server/records/NoticeRecords.h"
#include "game/server/records/RankingRecords.h"
#include "game/server/records/Record.h"
#include "game/server/records/ShopRecords.h"
#include "game/server/records/TowerRecords.h"

namespace Lumaris::Models {

/// Hands every token that it is given to the token manager.
struct UserInit : Record {
  Models::Account Account;
  Models::Attr Attr;
  Models::Match Match;
  Models::Tower Tower;
  Models::DailyShop DailyShop;
  Models::SpecialOffer SpecialOffer;
  std::string UserId;
  std::string Token;
  /// This login made the account.
  bool New = false;
  std::string Session;
  Models::Ranking Ranking;
  std::vector<MessageItem> Message;
  std::vector<MsgNoticeItem> MsgNotice;
  Models::Emoticon Emoticon;

 protected:
  void Fields(FieldVisitor& field) override;
  void ParseCustomData(const Json& data, EServerApi api) override;
};

}  // namespace Lumaris::Models
