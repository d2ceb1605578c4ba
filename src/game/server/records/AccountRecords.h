// The player's account: consents, sign-in platform, device and profile.
#pragma once

#include "game/server/records/Record.h"

namespace Lumaris::Models {

/// One consent.
struct AgreeFormat : Record {
  // False until a parse says otherwise, so a consent that was never received reads as not given.
  bool Agree = false;
  int64_t Updated = 0;

 protected:
  void Fields(FieldVisitor& field) override;
};

struct InfoPlatform : Record {
  std::string Id;
  std::string Name;

 protected:
  void Fields(FieldVisitor& field) override;
};

// The three consents are separate records, each with its own Updated, apart from the Updated of
// the whole.
struct Info : Record {
  AgreeFormat AgreeTos;
  AgreeFormat AgreePush;
  AgreeFormat AgreePushNight;
  InfoPlatform Platform;
  std::string Status;
  int64_t LastLogin = 0;
  int64_t Updated = 0;
  int64_t Created = 0;

 protected:
  void Fields(FieldVisitor& field) override;
};

struct Device : Record {
  std::string PushToken;
  std::string Os;
  std::string DeviceId;
  int64_t Updated = 0;
  /// Minutes behind UTC: -540 at UTC+9.
  int64_t TimezoneOffset = 0;
  int64_t Timezone = 0;
  std::string Locale;

 protected:
  void Fields(FieldVisitor& field) override;
};

struct Profile : Record {
  std::string Nickname;
  std::string Pic;
  int64_t Updated = 0;

 protected:
  void Fields(FieldVisitor& field) override;
};

struct Account : Record {
  // The type is qualified because the member has the same name and hides it inside the struct; a
  // plain Info Info would not be valid C++.
  Models::Info Info;
  Models::Device Device;
  Models::Profile Profile;

 protected:
  void Fields(FieldVisitor& field) override;
};

// Holds its sections by value, so parsing a User leaves the sections of an Account as they were.
struct User : Record {
  Models::Device Device;
  Models::Info Info;
  Models::Profile Profile;

 protected:
  void Fields(FieldVisitor& field) override;
};

}  // namespace Lumaris::Models
