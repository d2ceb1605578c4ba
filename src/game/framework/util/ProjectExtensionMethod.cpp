/*
 * Gathers helpers for lane lookup, number and block-type conversion, canvas sorting and animated
 * counters. The conversions share CastAll, and the byte versions first log values that are too
 * large. Both counter functions start the same coroutine, Count, and differ in whether an id can
 * cancel it. GetLineDirection builds on GetLineIndex, so it gets an index already capped at the
 * last line.
 */
#include "game/framework/util/ProjectExtensionMethod.h"

#include "base/Log.h"
#include "base/Text.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/combat/road/LineUtil.h"
#include "game/framework/tasks/TaskExtension.h"

namespace Velmora::ProjectExtensionMethod {
namespace {

constexpr int CounterStepMs = 50;

// Casts without a range check, so an int that matches no EBlockType member still passes through as
// that enum.
template <typename To, typename From>
std::vector<To> CastAll(std::span<const From> values) {
  std::vector<To> cast;
  for (const From value : values) cast.push_back(static_cast<To>(value));
  return cast;
}

Bytes ToBytes(std::span<const int> values, bool namesValue) {
  for (const int value : values) {
    // Logging does not stop the conversion or clamp the value: 300 is logged and stored as 44.
    if (value <= 255) continue;
    if (namesValue) {
      Log::Error("data is over Byte.MaxValue - {0}", value);
    } else {
      Log::Error("data is over Byte.MaxValue");
    }
  }
  return CastAll<uint8_t>(values);
}

// Count takes this by value, so the strings live in the coroutine's frame after the caller has
// returned.
struct Counter {
  Ref<Text> target;
  int from;
  int to;
  float seconds;
  std::string prefix;
  std::string suffix;

  // A destroyed text throws here, which ends the count and logs the failure.
  void Show(int value) const { target->SetText(prefix + std::to_string(value) + suffix); }
};

/// Without an id nothing cancels it.
Task<> Count(Counter counter, std::optional<int> ctsId, std::function<void()> onComplete) {
  // Whole milliseconds, so that no rounding adds or drops a step.
  const int64_t totalMs = RoundToInt(counter.seconds * 1000.0);
  // Widened first, because the difference of two ints may not fit in an int.
  const int64_t span = int64_t{counter.to} - counter.from;
  int64_t elapsedMs = 0;
  // The body runs at least once, so even a zero duration shows the starting value for one step.
  // From 0 to 100 in 0.2 seconds shows 0, 25, 50 and 75, then 100 after the loop.
  do {
    const double gained = totalMs > 0 ? static_cast<double>(span) * elapsedMs / totalMs : 0;
    counter.Show(TruncateToInt(counter.from + gained));
    if (!ctsId) {
      co_await WaitSeconds(CounterStepMs / 1000.0);
    } else if (co_await TaskExtension::Delay(CounterStepMs, *ctsId)) {
      // Leaves before the final value and the callback below.
      co_return;
    }
    elapsedMs += CounterStepMs;
  } while (elapsedMs < totalMs);
  // The loop stops short of the end value, so it is set exactly here.
  counter.Show(counter.to);
  if (onComplete) onComplete();
}

}  // namespace

int GetLineIndex(Vec2 localPosition, int groupId) {
  const int index = Lumaris::LineUtil::GetLineIndex(localPosition, groupId, false);
  const int last = Lumaris::LineUtil::LineCount() - 1;
  // A -1 for no line passes through here too; only indices past the end are logged and capped.
  if (index <= last) return index;
  Log::Warning("line index is over total count - pos : {0}, group : {1}, lineIndex : {2}",
               fmt::format("({:.1f}, {:.1f})", localPosition.x, localPosition.y), groupId, index);
  return last;
}

EDirection GetLineDirection(Vec2 localPosition, int groupId) {
  return Lumaris::LineUtil::GetDirection(groupId, GetLineIndex(localPosition, groupId));
}

Bytes ToByteArray(const std::vector<int>& values) { return ToBytes(values, false); }

Bytes ToByteArray(std::span<const int> values) { return ToBytes(values, true); }

std::vector<int> ToIntArray(ByteView bytes) { return CastAll<int>(bytes); }

std::vector<int> ToIntArray(std::span<const Lumaris::EBlockType> types) {
  return CastAll<int>(types);
}

std::vector<Lumaris::EBlockType> ToBlockTypeArray(std::span<const int> values) {
  return CastAll<Lumaris::EBlockType>(values);
}

std::string ToListString(std::span<const Lumaris::EBlockType> types, char delimiter) {
  return Join(ToIntArray(types), {&delimiter, 1});
}

std::pair<Ref<Canvas>, Ref<GraphicRaycaster>> AddCanvasAndGraphicRaycaster(
    Ref<Node> target, int sortingOrder, bool addGraphicRaycaster) {
  // An existing canvas or raycaster is reused. RemoveCanvasAndGraphicRaycaster destroys whatever
  // it finds, including components the node had before this call.
  const Ref<Canvas> canvas = target->GetOrAddComponent<Canvas>();
  canvas->SetOverrideSorting(true);
  canvas->SetSortingOrder(sortingOrder);
  return {canvas, addGraphicRaycaster ? target->GetOrAddComponent<GraphicRaycaster>() : nullptr};
}

void RemoveCanvasAndGraphicRaycaster(Ref<Node> target) {
  if (const auto raycaster = target->GetComponent<GraphicRaycaster>()) {
    raycaster->DestroyComponent();
  }
  if (const auto canvas = target->GetComponent<Canvas>()) canvas->DestroyComponent();
}

void DisplayDigitTransition(Ref<Text> target, int oldValue, int newValue, float seconds,
                            std::string lhs, std::string rhs) {
  Count({target, oldValue, newValue, seconds, std::move(lhs), std::move(rhs)}, std::nullopt,
        nullptr);
}

void SetTextAnimation(Ref<Text> target, int oldValue, int newValue, float seconds, int ctsId,
                      std::string prefix, std::function<void()> onComplete) {
  // The suffix stays empty. Even the default -1 is passed on as an id, so the wait goes through
  // TaskExtension::Delay.
  Count({target, oldValue, newValue, seconds, std::move(prefix)}, ctsId, std::move(onComplete));
}

std::string PascalToSnake(std::string_view text, bool uppercase) {
  std::string snake;
  for (const char letter : text) {
    // Each capital after the first character gets its own underscore, so "GetURL" becomes
    // "get_u_r_l". Case is changed only afterwards, since the capitals mark the breaks.
    if (!snake.empty() && letter >= 'A' && letter <= 'Z') snake += '_';
    snake += letter;
  }
  return uppercase ? ToUpper(snake) : ToLower(snake);
}

}  // namespace Velmora::ProjectExtensionMethod
