// The bases of everything that belongs to one board of a match.
#pragma once

#include <type_traits>

#include "engine/scene/Node.h"
#include "game/framework/events/IGroupable.h"
#include "game/match/Match3Config.h"

namespace Lumaris {

template <typename Base>
class Groupable : public Base, public IGroupable {
 public:
  /// The key under which a group id travels on the event bus.
  static constexpr const char* KeyId = "gId";

  int GetGroupId() const override { return GroupId; }
  void SetGroup(int group) { GroupId = group; }
  bool IsLocalBoard() const { return GroupId == Match3Config::LocalUserGroupId; }

  int GroupId = 0;
};

class GroupableComponent : public Groupable<Component> {};

class GroupableObject : public Groupable<Owner> {
 public:
  explicit GroupableObject(int groupId = 0) { GroupId = groupId; }

  /// Visits the match's boards in order. A visitor that answers true ends the walk.
  template <typename Visit>
  static void ForEachGroup(Visit&& visit) {
    for (int groupId = 0; groupId < Match3Config::PlayerCount; ++groupId) {
      if constexpr (std::is_void_v<decltype(visit(groupId))>) {
        visit(groupId);
      } else if (visit(groupId)) {
        return;
      }
    }
  }

  /// The board on which a board's cross-board effects land: its own in a solo match.
  static int GetCrossTargetGroupId(int currentGroupId) {
    if (Match3Config::IsSingleMode()) return currentGroupId;
    return currentGroupId == 0 ? 1 : 0;
  }
  static int GetSrcGroupIdByCrossGroup(int currentGroupId) {
    return GetCrossTargetGroupId(currentGroupId);
  }
};

}  // namespace Lumaris
