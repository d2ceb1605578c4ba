// The obstacle over a cell, and what each kind of obstacle allows.
#pragma once

#include "game/Namespace.h"

#include <string>

namespace Lumaris {

enum class EObstacleType { NotDefined = -1, IceBox = 1 };
enum class EObstacleStatus { NONE = 0, IDLE = 1, CREATE = 2, GETTING_ATTACK = 3, REMOVING = 4 };

/// A default-made record is the empty slot.
struct ObstacleData {
  int Index = -1;
  EObstacleType Type = EObstacleType::NotDefined;
  EObstacleStatus Status = EObstacleStatus::NONE;
  /// After a rejoin, the obstacle's whole entry of the snapshot.
  std::string SubData;

  static ObstacleData Null() { return {}; }
  bool IsNull() const {
    return Index == -1 && Type == EObstacleType::NotDefined && Status == EObstacleStatus::NONE;
  }
  bool IsNotNull() const { return !IsNull(); }
};

namespace ObstacleTypeExtensions {

constexpr bool IsSliadable(EObstacleType type) { return type == EObstacleType::IceBox; }
constexpr bool IsBlockingBullet(EObstacleType type) { return type == EObstacleType::IceBox; }
constexpr bool IsMatchable(EObstacleType type) { return type != EObstacleType::IceBox; }
constexpr const char* GetTemplatePath(EObstacleType type) {
  return type == EObstacleType::IceBox ? "Match3/Obstacles/ObstacleIceBox" : "";
}

}  // namespace ObstacleTypeExtensions
}  // namespace Lumaris
