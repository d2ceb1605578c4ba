#include "backend/rules/Pace.h"

#include <algorithm>
#include <climits>

#include "base/Json.h"
#include "protocol/MatchRules.h"

namespace Velmora::Backend::Pace {
namespace {

/// A match may seem to run up to twice as fast as its sheet allows: the clocks of its clients and
/// of the backend differ, and the waves beyond a sheet follow a model of its last cycle. What a
/// claim reports must have taken at least this share of the time that the sheet gives it.
constexpr double PaceMargin = 0.5;
constexpr int BoardsPerMatch = 2;
/// The shortest versus road crosses the board: its width of 720 less a margin of 56 each side.
constexpr double LeastRoadPixels = 608;
/// Beyond any match: a sheet whose waves took no time would otherwise never end the count.
constexpr int MaxSteps = 10'000;

struct Step {
  /// The least time from its start to the next one's: its spawns, one delay apart.
  double Seconds = 0;
  int Spawns = 0;
  bool IsBoss = false;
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
    // A phase's boss comes after the phase's waves.
    rows.push_back({{row.GetInt("phase"), wave == MatchRules::BossWave ? INT_MAX : wave},
                    {delay * spawns, spawns, row.GetInt("type") >= MatchRules::FirstBossType},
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
  // The goal falls when the enemy that takes its last heart has come along the road.
  const Pattern pattern = PatternOf(sheets, "wave_normal");
  double start = 0, lastSpawn = 0;
  int spawned = 0;
  for (size_t index = 0; index < MaxSteps && spawned < MatchRules::VersusGoalHearts; ++index) {
    const Step& step = pattern.At(index);
    const double delay = step.Spawns > 0 ? step.Seconds / step.Spawns : 0;
    for (int spawn = 0; spawn < step.Spawns && spawned < MatchRules::VersusGoalHearts;
         ++spawn, ++spawned) {
      lastSpawn = start + delay * spawn;
    }
    start += step.Seconds;
  }
  double fastest = 0;
  for (const Json& enemy : sheets.Rows("enemy")) {
    fastest = std::max<double>(fastest, enemy.GetFloat("speed"));
    fastest = std::max<double>(fastest, Json::Parse(enemy.GetText("pvp", "{}")).GetFloat("speed"));
  }
  const double walk = fastest > 0 ? LeastRoadPixels / fastest : 0;
  return static_cast<int64_t>((lastSpawn + walk) * 1000 * PaceMargin);
}

int64_t LeastMsFor(int64_t seconds) {
  return static_cast<int64_t>(static_cast<double>(seconds) * 1000 * PaceMargin);
}

}  // namespace Velmora::Backend::Pace
