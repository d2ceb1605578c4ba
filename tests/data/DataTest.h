// The client's services on a fresh profile, with short ways to fill the registry.
#pragma once

#include "game/data/statics/StaticsExtensions.h"
#include "protocol/sheets/SheetBook.h"
#include "support/GameTest.h"

namespace Lumaris {

class DataTest : public GameTest {
 public:
  static Statics& Sheets() { return *Statics::Instance(); }
  static void Fill(std::string_view name, std::string_view sheet) {
    Sheets().ParseStatics(name, Json::TryParse(sheet).value());
  }
  /// The sheet as it ships, as the server sends it.
  static Json Shipped(std::string_view name) {
    static const SheetBook book = SheetBook::Load(SheetBook::ShippedFolder());
    return book.Get(std::string(name)).ToJson();
  }

 protected:
  DataTest() { Open(); }

  /// What the next start would hold before it asks the server.
  static void ReloadFromCache() {
    Sheets().Dispose();
    Sheets().Initialize();
  }
};

}  // namespace Lumaris
