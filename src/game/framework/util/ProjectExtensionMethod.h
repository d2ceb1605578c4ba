// Small operations that the game's own code shares: lanes, byte arrays, counters, random picks.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "base/Bytes.h"
#include "engine/tasks/Task.h"
#include "game/framework/config/GameConfig.h"
#include "game/framework/events/Hashtable.h"
#include "game/framework/util/EDirection.h"
#include "game/framework/util/RandomUtil.h"

namespace Lumaris {
enum class EBlockType;
}

namespace Velmora {

class Canvas;
class GraphicRaycaster;
class Node;
class Text;

namespace ProjectExtensionMethod {

inline int GetGroupId(const Hashtable& table) { return table.GetGroupId(); }

template <typename T>
auto GetValue(const Hashtable& table, EObserverKey key, T fallback = {}) {
  return table.Get(key, std::move(fallback));
}

/// The lane segment under a board position; -1 when it lies on none.
int GetLineIndex(Vec2 localPosition, int groupId);
inline int GetLineIndex(Vec3 localPosition, int groupId) {
  return GetLineIndex(Vec2(localPosition), groupId);
}
EDirection GetLineDirection(Vec2 localPosition, int groupId);

/// Mirrored for the co-operative partner's view.
template <typename Point>
Point ConvertCoOpSlavePos(Point position) {
  position.x = GameConfig::ResolutionWidth - position.x;
  return position;
}

inline Vec3 ConvertToGroupableWorldPosition(Vec3 localPosition, int groupId) {
  return groupId == 0 ? localPosition : Vec3(0);
}

/// The low 8 bits of each value. One above 255 is logged; the list form does not name it.
Bytes ToByteArray(const std::vector<int>& values);
Bytes ToByteArray(std::span<const int> values);
std::vector<int> ToIntArray(ByteView bytes);
std::vector<int> ToIntArray(std::span<const Lumaris::EBlockType> types);
std::vector<Lumaris::EBlockType> ToBlockTypeArray(std::span<const int> values);
std::string ToListString(std::span<const Lumaris::EBlockType> types, char delimiter = ',');

/// Lifts a widget to its own sorting order, for instance above a dimmer.
std::pair<Ref<Canvas>, Ref<GraphicRaycaster>> AddCanvasAndGraphicRaycaster(
    Ref<Node> target, int sortingOrder, bool addGraphicRaycaster = true);
void RemoveCanvasAndGraphicRaycaster(Ref<Node> target);

/// Counts a text from one number to another in game time. A text destroyed meanwhile ends the
/// count with a logged error.
void DisplayDigitTransition(Ref<Text> target, int oldValue, int newValue, float seconds,
                            std::string lhs = {}, std::string rhs = {});
/// The same, but once cancelled it keeps its last value and does not call back.
void SetTextAnimation(Ref<Text> target, int oldValue, int newValue, float seconds, int ctsId = -1,
                      std::string prefix = {}, std::function<void()> onComplete = nullptr);

/// "UserInitV2" gives "USER_INIT_V2" or "user_init_v2".
std::string PascalToSnake(std::string_view text, bool uppercase);

template <typename Map>
typename Map::mapped_type Get(const Map& map, const typename Map::key_type& key,
                              typename Map::mapped_type fallback = {}) {
  const auto found = map.find(key);
  return found == map.end() ? fallback : found->second;
}

/// Adds the pair unless the map already holds the key.
template <typename Map>
void AddWithoutDuplicate(Map& map, const typename Map::key_type& key,
                         typename Map::mapped_type value) {
  map.try_emplace(key, std::move(value));
}

// The picks throw for an empty list.

template <typename T>
T GetAndRemove(std::vector<T>& list, int index) {
  T item = std::move(list.at(index));
  list.erase(list.begin() + index);
  return item;
}

template <typename T>
T GetRandomValue(const std::vector<T>& list) {
  return RandomUtil::GetOneInList(list);
}

template <typename T>
T GetRandomValueAndRemove(std::vector<T>& list,
                          Lumaris::SubtractiveRandom* customRandom = nullptr) {
  return RandomUtil::GetOneInList(list, true, customRandom);
}

/// Moves up to `count` items out of the list, in the order of picking.
template <typename T>
std::vector<T> GetRandomValueAndRemove(std::vector<T>& list, int count) {
  std::vector<T> picked;
  while (std::ssize(picked) < count && !list.empty()) {
    picked.push_back(GetRandomValueAndRemove(list));
  }
  return picked;
}

}  // namespace ProjectExtensionMethod
}  // namespace Velmora
