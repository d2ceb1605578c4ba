// Reads a stage map: one JSON document, as plain text or in the compact form.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "game/Namespace.h"

namespace Lumaris {

class StageData;

namespace FileImporter {

/// For the mode and board size now in force. An unreadable map is logged and reads as "{}".
std::unique_ptr<StageData> ImportByJsonData(std::string_view jsonData, bool isCompressed);
/// The file holds the compact form if its path contains "compressed".
std::unique_ptr<StageData> ImportByFilePath(const std::string& path);

}  // namespace FileImporter
}  // namespace Lumaris
