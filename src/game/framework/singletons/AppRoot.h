// The node under which the singletons of one run hang, so that an app reset ends them all.
#pragma once

#include <string>
#include <typeinfo>

#include "engine/scene/Node.h"

namespace Velmora::AppRoot {

/// Empty during the moment between two runs.
Ref<Node> Get();
void Set(Ref<Node> root);
/// Puts `node` under the root: now, or as soon as there is one.
void Adopt(Ref<Node> node);

/// Once every component has had its `OnQuit`, no singleton is handed out or made.
bool IsShuttingDown();

/// "Lumaris::Match3" and "Match3".
std::string FullNameOf(const std::type_info& type);
std::string SimpleNameOf(const std::type_info& type);

}  // namespace Velmora::AppRoot
