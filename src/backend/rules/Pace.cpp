#include "backend/rules/Pace.h"

#include <algorithm>
#include <climits>
#include <limits>
#include <map>

#include "base/Json.h"
#include "protocol/MatchRules.h"

namespace Velmora::Backend::Pace {
namespace {

/// A match may seem to run up to twice as fast as its sheet allows: the clocks of its clients and
/// of the backend differ, and the waves beyond a sheet follow a model of its last cycle. What a
/// claim reports must have taken at least this share of the time that the sheet gives it.
constexpr double PaceMargin = 0.5;
/// The time of a match on its clients' clocks and on the backend's differs by a request's way, the
/// loading's frames and, where two play, a client that runs ahead: the soonest end allows a fifth.
constexpr double SoonestEndMargin = 0.8;
constexpr int BoardsPerMatch = 2;
/// Beyond any match: a sheet whose waves took no time would otherwise never end the count.
constexpr int MaxSteps = 10'000;

struct Step {
  /// The least time from its start to the next one's: its spawns, one delay apart.
  double Seconds = 0;
  int Spawns = 0;
  bool IsBoss = false;
  /// The kinds of enemy that it brings: its own and its children's.
  std::vector<int> Types;
};

/// The sheet's waves in the order they are played, and the cycle that repeats after them.
struct Pattern {
  std::vector<Step> Sheet;
  std::vector<Step> Cycle;

  const Step& At(size_t index) const {
    return index < Sheet.size() ? Sheet[index] : Cycle[(index - Sheet.size()) % Cycle.size()];
  }
};

Pattern PatternOf(const Catalog& sheets, std::string_view name) {
  struct Row {
    std::pair<int, int> Order;
    Step Wave;
    double Delay;
  };
  std::vector<Row> rows;
  int generatedSpawns = 0;
  for (const Json& row : sheets.Rows(name)) {
    const int wave = row.GetInt("wave");
    const double delay = std::max(0.0f, row.GetFloat("delay"));
    if (wave == MatchRules::EndlessWave) {
      generatedSpawns =
          Json::Parse(row.GetText("additional_data", "{}"))["wave_data"].GetInt("enemy_count");
      continue;
    }
    if (wave < 0 && wave != MatchRules::BossWave) continue;
    const int spawns = std::max(0, row.GetInt("repeat"));
    std::vector<int> types = {row.GetInt("type")};
    const Json extra = Json::Parse(row.GetText("additional_data", "{}"));
    for (const Json& child : extra["child"].Items()) types.push_back(child.GetInt("type"));
    // A phase's boss comes after the phase's waves.
    rows.push_back({{row.GetInt("phase"), wave == MatchRules::BossWave ? INT_MAX : wave},
                    {delay * spawns, spawns, row.GetInt("type") >= MatchRules::FirstBossType,
                     std::move(types)},
                    delay});
  }
  std::ranges::stable_sort(rows, {}, &Row::Order);

  Pattern pattern;
  std::vector<size_t> bosses;
  for (const Row& row : rows) {
    if (row.Wave.IsBoss) bosses.push_back(pattern.Sheet.size());
    pattern.Sheet.push_back(row.Wave);
  }
  // Further waves repeat the last cycle up to its boss, with the generator's number of enemies.
  const size_t from = bosses.size() >= 2 ? bosses[bosses.size() - 2] + 1 : 0;
  for (size_t index = from; index < rows.size(); ++index) {
    Step step = rows[index].Wave;
    if (!step.IsBoss && generatedSpawns > 0) {
      step.Spawns = generatedSpawns;
      step.Seconds = rows[index].Delay * generatedSpawns;
    }
    pattern.Cycle.push_back(step);
  }
  if (pattern.Cycle.empty()) pattern.Cycle.push_back({});
  return pattern;
}

}  // namespace

Reach After(const Catalog& sheets, std::string_view sheet, int64_t elapsedMs) {
  const Pattern pattern = PatternOf(sheets, sheet);
  const double budget = static_cast<double>(std::max<int64_t>(elapsedMs, 0)) / 1000 / PaceMargin;
  Reach reach;
  double start = 0;
  for (size_t index = 0; index < MaxSteps && start <= budget; ++index) {
    const Step& step = pattern.At(index);
    ++reach.Waves;
    if (step.IsBoss) reach.Bosses += BoardsPerMatch;
    start += step.Seconds;
  }
  return reach;
}

int64_t SoonestVersusEndMs(const Catalog& sheets) {
  // When each kind of enemy can first be on the road: a kind of the sheet with its first wave,
  // child or boss, and one that a tower sends (a ghost) from the start of play.
  const Pattern pattern = PatternOf(sheets, "wave_normal");
  std::map<int, double> firstSpawn;
  std::optional<double> bossesFrom;
  double start = 0;
  for (const Step& step : pattern.Sheet) {
    for (const int type : step.Types) firstSpawn.try_emplace(type, start);
    if (step.IsBoss && !bossesFrom) bossesFrom = start;
    start += step.Seconds;
  }
  // Three enemies of one kind can take the goal's hearts together, as a merge sends its ghosts.
  double soonest = std::numeric_limits<double>::max();
  for (const Json& enemy : sheets.Rows("enemy")) {
    const int type = enemy.GetInt("type");
    const double speed =
        Json::Parse(enemy.GetText("pvp", "{}")).GetFloat("speed", enemy.GetFloat("speed"));
    if (speed <= 0) continue;
    const auto found = firstSpawn.find(type);
    // A boss of the sheet's random kind is one of the boss kinds.
    const bool isBoss = type >= MatchRules::FirstBossType;
    const double from = found != firstSpawn.end() ? found->second
                        : isBoss                  ? bossesFrom.value_or(start)
                                                  : 0;
    soonest = std::min(soonest, from + MatchRules::VersusRoadLength / speed);
  }
  if (soonest == std::numeric_limits<double>::max()) soonest = 0;
  return static_cast<int64_t>((MatchRules::LeastLoadingMs + soonest * 1000) * SoonestEndMargin);
}

int64_t LeastMsFor(int64_t seconds) {
  return static_cast<int64_t>(static_cast<double>(seconds) * 1000 * PaceMargin);
}

}  // namespace Velmora::Backend::Pace
