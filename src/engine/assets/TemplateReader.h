// Turns template XML into elements: applies styles, expands includes and fills in parameters.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/TemplateElement.h"

namespace Velmora {

/// Both throw `TemplateError`.
std::shared_ptr<const TemplateElement> ReadTemplateFile(std::string_view key);
std::shared_ptr<const TemplateElement> ReadTemplateText(std::string_view xml, std::string file);

}  // namespace Velmora
