// The part of a player's panel that shows the result of a solo event.
// TODO(#11): the two results, and their places in the panel's template.
#pragma once

#include "engine/scene/Component.h"
#include "game/Namespace.h"

namespace Lumaris {

class DefenceUserInfoSupportTower : public Component {
 public:
  void SetUp(int wave) {}
};

class DefenceUserInfoChallengeMode : public Component {
 public:
  void SetUp(int currentRecord, int lastBestRecord) {}
};

}  // namespace Lumaris
