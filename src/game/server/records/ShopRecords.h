// The daily shop, the special offer and the emoticons.
#pragma once

#include <optional>

#include "game/server/records/Record.h"

namespace Lumaris::Models {

/// One slot of the daily shop. Price and reward are reward expressions.
struct Slot : Record {
  int64_t SlotId = 0;
  std::string Price;
  std::string Reward;
  bool Enabled = false;
  int64_t Updated = 0;
  bool IsWelcomeBox = false;

  int64_t Key() const { return SlotId; }

 protected:
  void Fields(FieldVisitor& field) override;
};

struct DailyShop : Record {
  std::vector<Slot> Items;
  int64_t Created = 0;
  std::string ShopId;

  std::optional<Slot> GetSlotById(int slotId) const;

 protected:
  void Fields(FieldVisitor& field) override;
};

struct SpecialOffer : Record {
  std::string OfferName;
  bool Enabled = false;
  int64_t Created = 0;
  int64_t PurchasedAt = 0;

 protected:
  void Fields(FieldVisitor& field) override;
};

struct EmoticonItem : Record {
  int64_t Id = 0;
  int64_t Created = 0;

  int64_t Key() const { return Id; }

 protected:
  void Fields(FieldVisitor& field) override;
};

struct Emoticon : Record {
  int64_t Updated = 0;
  /// The ids equipped for matches.
  std::vector<int64_t> Enabled;
  std::vector<EmoticonItem> List;

 protected:
  void Fields(FieldVisitor& field) override;
};

}  // namespace Lumaris::Models
