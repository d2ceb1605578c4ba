// One mail item, and how the mailbox shows it.
#pragma once

#include <optional>
#include <utility>

#include "game/data/rewards/RewardInfos.h"
#include "game/server/records/MessagePayloads.h"

namespace Lumaris::Models {

struct MessageItemBase : Record {
  /// The row of the `message` sheet that gives the item its kind and texts.
  int64_t Sid = 0;
  std::string Uid;
  int64_t Expires = 0;

 protected:
  void Fields(FieldVisitor& field) override;
};

struct MessageItem : MessageItemBase {
  MessagePayload<MessageItemType1Attribute> MessageItemType1;
  MessagePayload<MessageItemType2Attribute> MessageItemType2;
  MessagePayload<MessageItemType3Attribute> MessageItemType3;
  MessagePayload<MessageItemType4Attribute> MessageItemType4;
  MessagePayload<MessageItemType5Attribute> MessageItemType5;
  MessagePayload<MessageItemType6Attribute> MessageItemType6;
  MessagePayload<MessageItemType7Attribute> MessageItemType7;
  MessagePayload<MessageItemType8Attribute> MessageItemType8;
  /// Which payload the server filled. What is shown follows the type of the sheet's row.
  int64_t Type = 0;

  const std::string& Key() const { return Uid; }

  bool IsAvailable() const;
  std::string GetTitle() const;
  /// The reward's icon, if any, and the body text.
  std::pair<Sprite, std::string> GetSpriteAndBody() const;
  /// Nothing unless the item holds exactly one simple reward.
  std::optional<SimpleRewardInfo> GetRewardInfo() const;

  /// The icon and the words for the main reward of a reward expression.
  static std::pair<Sprite, std::string> RewardToString(const std::string& rewardText);

 protected:
  void Fields(FieldVisitor& field) override;
  void ParseCustomData(const Json& data, EServerApi api) override;
  void SaveCustomData(Json& object) const override;

 private:
  /// The payload of that number, or null.
  Record* Payload(int64_t type);
  // By the type of the sheet's row; null for a type that has none.
  const std::string* RewardOf(int displayType) const;
  const ITitleBodyByLocaleGettable* TextsOf(int displayType) const;
};

}  // namespace Lumaris::Models
