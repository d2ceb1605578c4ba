// The eight kinds of payload that a mail item can carry.
#pragma once

#include "game/server/records/NoticeRecords.h"
#include "game/server/records/Record.h"

namespace Lumaris::Models {

// The reward stays an unparsed expression here; MessageItem parses it when it is needed.
struct MessageItemType1Attribute : Record {
  std::string Reward;

 protected:
  void Fields(FieldVisitor& field) override;
};

/// Another player, as the sender.
struct MessageItemType2Attribute : Record {
  std::string UserId;
  int64_t Trophy = 0;
  std::string Name;

 protected:
  void Fields(FieldVisitor& field) override;
};

// A sender together with a reward, which MessageItem::RewardOf hands out just as it does that of
// type 1.
struct MessageItemType3Attribute : MessageItemType2Attribute {
  std::string Reward;

 protected:
  void Fields(FieldVisitor& field) override;
};

struct MessageItemType4Attribute : MessageItemType2Attribute {
  std::string MatchNum;

 protected:
  void Fields(FieldVisitor& field) override;
};

struct MessageItemType5Attribute : MessageItemType2Attribute {
  std::string Body;

 protected:
  void Fields(FieldVisitor& field) override;
};

// Adds an image to the texts of each language, so the three languages can name different ones.
struct MessageItemType7TitleBodyImg : TitleBody {
  std::string Img;

 protected:
  void Fields(FieldVisitor& field) override;
};

struct MessageItemType8TitleBodyUrl : TitleBody {
  std::string Url;

 protected:
  void Fields(FieldVisitor& field) override;
};

using MessageItemType6TitleBody = TitleBody;

// Lets MessageItem read title and body from types 6, 7 and 8 without knowing which it holds.
class ITitleBodyByLocaleGettable {
 public:
  virtual std::string GetTitle() const = 0;
  virtual std::string GetBody() const = 0;

 protected:
  // Protected and not virtual: nobody can delete through this interface, which only lends access
  // to attributes held by value in their payload.
  ~ITitleBodyByLocaleGettable() = default;
};

/// The text in the current language; English for any but Korean and Japanese.
const TitleBody& PickByLanguage(const TitleBody& korean, const TitleBody& english,
                                const TitleBody& japanese);

// Texts must derive from TitleBody, since PickByLanguage takes and returns that base. Both getters
// choose anew on each call, so a change of language shows at once.
template <typename Texts>
struct LocalisedAttribute : Record, ITitleBodyByLocaleGettable {
  Texts Korean;
  Texts English;
  Texts Japanese;

  std::string GetTitle() const override { return PickByLanguage(Korean, English, Japanese).Title; }
  std::string GetBody() const override { return PickByLanguage(Korean, English, Japanese).Body; }

 protected:
  void Fields(FieldVisitor& field) override {
    // These keys start with a capital, unlike the others of the payloads.
    field("Korean", Korean);
    field("English", English);
    field("Japanese", Japanese);
  }
};
using MessageItemType6Attribute = LocalisedAttribute<MessageItemType6TitleBody>;
using MessageItemType7Attribute = LocalisedAttribute<MessageItemType7TitleBodyImg>;
using MessageItemType8Attribute = LocalisedAttribute<MessageItemType8TitleBodyUrl>;

// The wrapper around every kind of attributes. Its two keys are also those of a mail item, which
// is why MessageItem can parse itself into one.
template <typename Attribute>
struct MessagePayload : Record {
  int64_t Type = 0;
  Attribute Attributes;

 protected:
  void Fields(FieldVisitor& field) override {
    field("type", Type);
    field("attributes", Attributes);
  }
};

}  // namespace Lumaris::Models
