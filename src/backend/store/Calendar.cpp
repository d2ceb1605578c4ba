/*
 * Works out which repetitions of the event sheet's cycles matter at a given time. `Editions`
 * groups the pattern rows by type and moves their dates to the present round. `RankRewards` and
 * `SeasonSteps` then copy their own sheets' rows once per matching edition, tied to it by its
 * sequence number. Nothing is stored: the same pattern, first start and time give the same
 * editions and ids.
 */
#include "backend/store/Calendar.h"

#include "base/DateTime.h"

namespace Velmora::Backend::Calendar {
namespace {

/// The sheet's dates are written as if the backend had first been started on this day.
const DateTime PatternDay(2026, 1, 1);
/// An edition's ids are the pattern's, which stay below this, plus a multiple of it.
constexpr int IdStride = 100;
/// The client fetches the calendar only when it starts, so it is told the next edition too.
constexpr size_t EditionsServed = 2;

std::vector<Json> EditionsOf(const std::vector<Json>& cycle, int64_t shift, int64_t now) {
  const int64_t start = DateOf(cycle.front(), "start_date");
  // A round lasts from the first row's start to the last row's reward date, so the rows of a type
  // must stand in order of time.
  const int64_t length = DateOf(cycle.back(), "reward_date") - start;
  if (length <= 0) throw std::runtime_error("events: a cycle must end after it starts");

  const int64_t rows = std::ssize(cycle);
  std::vector<Json> editions;
  // Starts at the first row of the present round. With 2 rows, a length of 28 days and 60 days
  // gone, that is 60 / 28 = 2 rounds, so index 4. Before the first start it is 0.
  int64_t index = std::max<int64_t>(0, (now - shift - start) / length) * rows;
  for (; editions.size() < EditionsServed; ++index) {
    const int64_t round = index / rows;
    Json edition = cycle[index % rows].Clone();
    for (const char* column : {"start_date", "end_date", "reward_date"}) {
      // A first start on 1 March 2026 shifts by 59 days: a date of 8 January becomes 8 March, and
      // 5 April one round of 28 days later.
      const int64_t date = DateOf(edition, column) + shift + round * length;
      edition.Set(column, DateTime::FromUnixMilliseconds(date).ToString());
    }
    if (DateOf(edition, "reward_date") <= now) continue;
    // Row 3 in round 2 gets id 203. The sequence number runs on through all rows of the type, so
    // index 4 is number 5.
    edition.Set("id", edition.GetLong("id") + round * IdStride).Set("seq", index + 1);
    if (edition.GetInt("type") == SeasonPass) edition.Set("sub_type", index + 1);
    editions.push_back(edition);
  }
  return editions;
}

Json CopyFor(const Json& row, const Json& edition, std::string_view seqColumn) {
  const int64_t seq = edition.GetLong("seq");
  // Multiplies by the sequence number, not the round, because two editions of one round would
  // otherwise give their copies the same ids. Row 7 for edition 3 becomes 207.
  return row.Clone().Set("id", row.GetLong("id") + (seq - 1) * IdStride).Set(seqColumn, seq);
}

}  // namespace

int64_t DateOf(const Json& event, std::string_view column) {
  const std::optional<DateTime> date = DateTime::Parse(event.GetText(column));
  if (!date) throw std::runtime_error(fmt::format("events: {} is no date", column));
  return date->UnixMilliseconds();
}

bool IsRunning(const Json& event, int64_t now) {
  // The end itself is excluded here and included in `IsRewarding`, so an event is never in both
  // states.
  return DateOf(event, "start_date") <= now && now < DateOf(event, "end_date");
}

bool IsRewarding(const Json& event, int64_t now) {
  return DateOf(event, "end_date") <= now && now < DateOf(event, "reward_date");
}

std::vector<Json> Editions(const std::vector<Json>& pattern, int64_t firstStart, int64_t now) {
  // Cut to the day, so that events keep the time of day written in the sheet.
  const DateTime firstDay = DateTime::FromUnixMilliseconds(firstStart).Date();
  std::map<int, std::vector<Json>> cycles;
  for (const Json& row : pattern) cycles[row.GetInt("type")].push_back(row);

  std::vector<Json> editions;
  for (const auto& [type, cycle] : cycles) {
    std::ranges::copy(EditionsOf(cycle, (firstDay - PatternDay).TotalMilliseconds(), now),
                      std::back_inserter(editions));
  }
  return editions;
}

std::vector<Json> RankRewards(const std::vector<Json>& pattern, const std::vector<Json>& editions) {
  std::vector<Json> rows;
  for (const Json& edition : editions) {
    for (const Json& row : pattern) {
      if (row.GetInt("type") != edition.GetInt("type")) continue;
      rows.push_back(CopyFor(row, edition, "event_seq"));
    }
  }
  return rows;
}

std::vector<Json> SeasonSteps(const std::vector<Json>& pattern, const std::vector<Json>& editions) {
  std::vector<Json> rows;
  for (const Json& edition : editions) {
    if (edition.GetInt("type") != SeasonPass) continue;
    for (const Json& row : pattern) rows.push_back(CopyFor(row, edition, "season"));
  }
  return rows;
}

}  // namespace Velmora::Backend::Calendar
