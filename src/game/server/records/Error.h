// The server's error object in the last response.
#pragma once

#include "game/server/records/Record.h"

namespace Lumaris::Models {

struct Error : Record {
  /// 0 when the last response carried no error.
  int64_t Code = 0;
  /// The end of a ban.
  int64_t Until = 0;
  /// The server's own words; never shown.
  std::string Message;

  void Clear();
  /// The localised text for the code, preferring one written for this endpoint.
  std::string GetErrorMessage(EServerApi api) const;

 protected:
  void Fields(FieldVisitor& field) override;
};

}  // namespace Lumaris::Models
