// The announcements listed in the mailbox.
#pragma once

#include "game/server/records/Record.h"

namespace Lumaris::Models {

struct TitleBody : Record {
  std::string Title;
  std::string Body;

 protected:
  void Fields(FieldVisitor& field) override;
};

struct MsgNoticeItem : Record {
  std::string Id;
  int64_t Created = 0;
  int64_t Updated = 0;
  int64_t Expires = 0;
  /// "a" or "i" for one platform, whatever the version.
  std::string Os;
  std::string VersionMin;
  std::string VersionMax;
  std::string Reward;
  TitleBody Korean;
  TitleBody English;
  TitleBody Japanese;

  /// Whether it is to be listed now, on this device and version.
  bool IsAvailable() const;
  /// In the language of the device's country, else in English.
  std::string GetTitle() const;
  std::string GetBody() const;
  const std::string& Key() const { return Id; }

 protected:
  void Fields(FieldVisitor& field) override;
};

}  // namespace Lumaris::Models
