#include "backend/rules/Pace.h"

#include <algorithm>
#include <limits>
#include <map>

#include "base/Json.h"
#include "protocol/MatchRules.h"

namespace Velmora::Backend::Pace {
namespace {

// What honest play can gain on the fastest pace of the sheets. Played on autoplay, the waves of
// every mode began within a frame of the least time that the sheet and the waits give them, and
// never sooner; the loading, the roulette, the bosses' fights and a request's way only add to the
// time that the backend sees.

/// A game's clock runs no faster than its device's (a long frame is cut short, never a short one
/// stretched), and the clocks of a device and of the backend keep rates within a few parts in a
/// million of each other. A fiftieth is far beyond any clock that keeps time at all.
constexpr double ClockRateMargin = 0.02;
/// The backend's clock holds, rather than going back, while its host's clock is set back, which
/// takes that moment from a match's time as the backend sees it; and a boss wave that a player
/// who came back to a room resumes may skip its waits. Two seconds cover both.
constexpr int64_t ClockSlackMs = 2000;
/// Beyond any match: a sheet whose waves took no time would otherwise never end the count.
constexpr int MaxWaves = 100'000;
/// A wave's child enemies spawn at random from a second after its start on.
constexpr double ChildFirstSpawnSeconds = 1;

/// The most play that an honest client can have had in `elapsedMs` of the backend's clock.
double MostPlayedSeconds(int64_t elapsedMs) {
  const double backendMs = static_cast<double>(std::max<int64_t>(elapsedMs, 0) + ClockSlackMs);
  return backendMs / 1000 / (1 - ClockRateMargin);
}

/// The least time on the backend's clock in which an honest client can have had that play.
int64_t LeastElapsedMs(double playedSeconds) {
  const auto ms = static_cast<int64_t>(playedSeconds * 1000 * (1 - ClockRateMargin));
  return std::max<int64_t>(ms - ClockSlackMs, 0);
}

struct Wave {
  /// As the wave scheduler counts them, from 0.
  int Number = 0;
  int Phase = 0;
  int Type = 0;
  int Repeat = 0;
  double Delay = 0;
  /// The kinds of enemy that it brings: its own and its children's.
  std::vector<int> Types;

  bool IsBoss() const { return Type >= MatchRules::FirstBossType; }
  /// Its spawns, one delay apart, each followed by that delay.
  double SpawnSeconds() const { return Repeat * Delay; }
};

/// A wave sheet as the wave scheduler plays it: its waves by number, a versus sheet's bosses by
/// phase, and the generator that makes the waves beyond it.
struct Sheet {
  std::map<int, Wave> Waves;
  /// Versus: the countdown of each phase's boss, and its kind.
  std::map<int, std::pair<double, int>> Bosses;
  /// The generator's waves in each of its sets, 0 without one.
  int GeneratedWaves = 0;
  double GeneratedBossSeconds = MatchRules::DefaultBossSeconds;

  bool HasBossWave() const {
    return std::ranges::any_of(Waves, [](const auto& entry) { return entry.second.IsBoss(); });
  }
  /// The row that the generator copies: the one before the last.
  const Wave* Reference() const {
    if (Waves.size() < 2) return nullptr;
    const auto found = Waves.find(Waves.rbegin()->first - 1);
    return found == Waves.end() ? nullptr : &found->second;
  }
};

Sheet Read(const Catalog& sheets, std::string_view name) {
  Sheet sheet;
  for (const Json& row : sheets.Rows(name)) {
    const int number = row.GetInt("wave");
    const Json extra = Json::Parse(row.GetText("additional_data", "{}"));
    if (number == MatchRules::EndlessWave) {
      sheet.GeneratedWaves = std::max(0, extra["wave_data"].GetInt("enemy_count"));
      sheet.GeneratedBossSeconds =
          std::max(0, extra["boss_data"].GetInt("time", MatchRules::DefaultBossSeconds));
      continue;
    }
    if (number == MatchRules::BossWave) {
      const int seconds = extra["boss"].GetInt("time", MatchRules::DefaultBossSeconds);
      sheet.Bosses[row.GetInt("phase")] = {std::max(0, seconds), row.GetInt("type")};
      continue;
    }
    if (number < 0) continue;
    Wave wave{.Number = number,
              .Phase = row.GetInt("phase"),
              .Type = row.GetInt("type"),
              .Repeat = std::max(0, row.GetInt("repeat")),
              .Delay = std::max(0.0f, row.GetFloat("delay")),
              .Types = {row.GetInt("type")}};
    for (const Json& child : extra["child"].Items()) wave.Types.push_back(child.GetInt("type"));
    sheet.Waves[number] = std::move(wave);
  }
  return sheet;
}

/// Something that a match can have reached at the earliest at `At`, in seconds of play.
struct Moment {
  double At = 0;
  /// The wave begun, counted from 1; 0 for a boss.
  int64_t Wave = 0;
  int64_t Bosses = 0;
  const std::vector<int>* Types = nullptr;
  /// The wave begun, for its spawns; none for a boss.
  const struct Wave* Of = nullptr;
};

/// The waves of the co-op style and of the challenge, one after the other: the sheet's, then the
/// generator's sets of normal waves and a boss, copied from the row before the sheet's last. The
/// generator adds its sets as bosses go, so a sheet without a boss plays its last row for ever.
class Waves {
 public:
  explicit Waves(const Sheet& sheet) : _sheet(sheet), _reference(sheet.Reference()) {
    _isGenerated = _reference && sheet.GeneratedWaves > 0 && sheet.HasBossWave();
    if (_isGenerated) {
      _generated = *_reference;
      _generatedBoss = *_reference;
      _generatedBoss.Type = MatchRules::FirstBossType;
      _generatedBoss.Repeat = 1;
      _generatedBoss.Types = {MatchRules::FirstBossType};
    }
  }

  const Wave& At(int number) const {
    const int last = _sheet.Waves.rbegin()->first;
    if (number > last && _isGenerated) {
      const int inSet = (number - last - 1) % _sheet.GeneratedWaves;
      return inSet + 1 < _sheet.GeneratedWaves ? _generated : _generatedBoss;
    }
    // A wave that the sheet lacks plays its last row.
    const auto found = _sheet.Waves.find(number);
    return found != _sheet.Waves.end() ? found->second : _sheet.Waves.rbegin()->second;
  }

 private:
  const Sheet& _sheet;
  const Wave* _reference;
  bool _isGenerated = false;
  Wave _generated;
  Wave _generatedBoss;
};

/// Co-op and the support tower: each wave waits, spawns and waits for the boards to be clear; a
/// boss wave waits, then brings a boss to each board half a second apart.
template <typename Visit>
void WalkCoopStyle(const Sheet& sheet, int boards, double start, double until, Visit visit) {
  if (sheet.Waves.empty()) return;
  const Waves waves(sheet);
  double at = start;
  for (int number = 0; number < MaxWaves && at <= until; ++number) {
    const Wave& wave = waves.At(number);
    visit(Moment{at, number + 1, 0, &wave.Types});
    at += MatchRules::CoopWaveWaitSeconds;
    if (!wave.IsBoss()) {
      at += wave.SpawnSeconds();
      continue;
    }
    for (int board = 0; board < boards; ++board) {
      visit(Moment{at, 0, 1, &wave.Types});
      at += MatchRules::CoopBossIntervalSeconds;
    }
  }
}

/// The challenge: after a wait, the waves follow each other as soon as their spawns are out, and
/// a boss is one of a wave's enemies.
template <typename Visit>
void WalkChallenge(const Sheet& sheet, double until, Visit visit) {
  if (sheet.Waves.empty()) return;
  const Waves waves(sheet);
  double at = MatchRules::ChallengeStartWaitSeconds;
  for (int number = 0; number < MaxWaves && at <= until; ++number) {
    const Wave& wave = waves.At(number);
    visit(Moment{at, number + 1, wave.IsBoss() ? wave.Repeat : 0, &wave.Types});
    at += wave.SpawnSeconds();
  }
}

/// Versus: in each phase the waves run while the boss's countdown goes down, and the boss comes
/// when it ends; the next phase begins once the bosses are gone. Beyond the sheet the generator
/// adds phases of its number of waves, copied from the row before the sheet's last.
template <typename Visit>
void WalkVersus(const Sheet& sheet, double until, Visit visit) {
  if (sheet.Waves.empty()) return;
  std::map<int, std::vector<const Wave*>> phases;
  for (const auto& [number, wave] : sheet.Waves) phases[wave.Phase].push_back(&wave);
  const Wave* reference = sheet.Reference();
  Wave generated = reference ? *reference : Wave{};
  constexpr double BossShowSeconds =
      (MatchRules::BossUniteShowMs + MatchRules::BossGrowShowMs) / 1000.0;

  double phaseStart = MatchRules::LeastLoadingMs / 1000.0;
  int phase = phases.begin()->first;
  int lastNumber = sheet.Waves.rbegin()->first;
  for (int steps = 0; steps < MaxWaves && phaseStart <= until; ++phase) {
    std::vector<const Wave*> waves;
    double countdown = sheet.GeneratedBossSeconds;
    int bossType = MatchRules::FirstBossType;
    if (const auto found = phases.find(phase); found != phases.end()) {
      waves = found->second;
    } else if (reference && sheet.GeneratedWaves > 0 && phase > phases.rbegin()->first) {
      for (int index = 0; index < sheet.GeneratedWaves; ++index) {
        generated.Number = ++lastNumber;
        waves.push_back(&generated);
      }
    } else if (phase > phases.rbegin()->first) {
      return;
    }
    const auto boss = sheet.Bosses.find(phase);
    if (boss != sheet.Bosses.end()) std::tie(countdown, bossType) = boss->second;
    const bool hasBoss = boss != sheet.Bosses.end() || phase > phases.rbegin()->first;

    double at = 0;
    for (size_t index = 0; index < waves.size() && (!hasBoss || at <= countdown); ++index) {
      // Generated waves share one row, numbered in turn.
      const int64_t number = waves[index] == &generated
                                 ? lastNumber - static_cast<int>(waves.size() - 1 - index)
                                 : waves[index]->Number;
      visit(Moment{phaseStart + at, number + 1, 0, &waves[index]->Types, waves[index]});
      at += waves[index]->SpawnSeconds();
      ++steps;
    }
    if (!hasBoss) {
      phaseStart += at;
      continue;
    }
    const std::vector<int> bossTypes = {bossType};
    phaseStart += countdown + BossShowSeconds;
    visit(Moment{phaseStart, 0, 1, &bossTypes});
    ++steps;
  }
}

template <typename Visit>
void Walk(const Catalog& sheets, EMode mode, double until, Visit visit) {
  switch (mode) {
    case EMode::Versus: return WalkVersus(Read(sheets, "wave_normal"), until, visit);
    case EMode::Coop:
      return WalkCoopStyle(Read(sheets, "wave_coop"), 2, MatchRules::LeastLoadingMs / 1000.0, until,
                           visit);
    case EMode::SupportTower:
      return WalkCoopStyle(Read(sheets, "wave_single_support"), 1, 0, until, visit);
    case EMode::Challenge:
      return WalkChallenge(Read(sheets, "wave_single_challenge"), until, visit);
  }
}

/// The fastest that each kind of enemy walks a versus road.
std::map<int, double> VersusSpeeds(const Catalog& sheets) {
  std::map<int, double> speeds;
  for (const Json& enemy : sheets.Rows("enemy")) {
    const double speed =
        Json::Parse(enemy.GetText("pvp", "{}")).GetFloat("speed", enemy.GetFloat("speed"));
    if (speed <= 0) continue;
    const auto [entry, isNew] = speeds.try_emplace(enemy.GetInt("type"), speed);
    entry->second = std::max(entry->second, speed);
  }
  return speeds;
}

/// The soonest, in seconds of play, that the wave sheet's own enemies can have taken all of a
/// goal's hearts, where no ghost comes: each of a wave's enemies spawns a delay after the one
/// before, from the wave's start; a child at the soonest a second after it, as many as it takes;
/// a boss as soon as its countdown is over. Each walks the whole road at its kind's speed, and
/// an enemy takes one heart, a boss two.
double SoonestFallBySheet(const Catalog& sheets, const Sheet& sheet, double horizon) {
  const std::map<int, double> speeds = VersusSpeeds(sheets);
  double fastestBoss = 0;
  for (const auto& [type, speed] : speeds) {
    if (type >= MatchRules::FirstBossType) fastestBoss = std::max(fastestBoss, speed);
  }
  const auto walk = [&](int type) {
    const auto found = speeds.find(type);
    return found == speeds.end() ? std::numeric_limits<double>::max()
                                 : MatchRules::VersusRoadLength / found->second;
  };
  // When each blow can land, and how many hearts it takes.
  std::vector<std::pair<double, int>> blows;
  WalkVersus(sheet, horizon, [&](const Moment& moment) {
    if (moment.Bosses > 0) {
      if (fastestBoss > 0) {
        blows.emplace_back(moment.At + MatchRules::VersusRoadLength / fastestBoss,
                           MatchRules::BossDamage);
      }
      return;
    }
    if (!moment.Of) return;
    const Wave& wave = *moment.Of;
    for (int spawn = 0; spawn < std::min(wave.Repeat, MatchRules::VersusGoalHearts); ++spawn) {
      blows.emplace_back(moment.At + spawn * wave.Delay + walk(wave.Type), MatchRules::EnemyDamage);
    }
    for (size_t child = 1; child < wave.Types.size(); ++child) {
      for (int blow = 0; blow < MatchRules::VersusGoalHearts; ++blow) {
        blows.emplace_back(moment.At + ChildFirstSpawnSeconds + walk(wave.Types[child]),
                           MatchRules::EnemyDamage);
      }
    }
  });
  std::ranges::sort(blows);
  // The waves begun past the horizon land their blows past it too.
  int hearts = MatchRules::VersusGoalHearts;
  for (const auto& [at, damage] : blows) {
    hearts -= damage;
    if (hearts <= 0) return std::min(at, horizon);
  }
  return horizon;
}

}  // namespace

Reach After(const Catalog& sheets, EMode mode, int64_t elapsedMs) {
  const double played = MostPlayedSeconds(elapsedMs);
  Reach reach;
  Walk(sheets, mode, played, [&](const Moment& moment) {
    if (moment.At > played) return;
    reach.Waves = std::max(reach.Waves, moment.Wave);
    reach.Bosses += moment.Bosses;
  });
  return reach;
}

int64_t SoonestVersusEndMs(const Catalog& sheets, bool hasIntro, EGhosts ghosts, EFrom from) {
  // When each kind of enemy can first be on the road: a kind of the sheet with its first wave,
  // child or boss, and one that a tower sends (a ghost) from the start of play.
  std::map<int, double> firstSpawn;
  std::optional<double> bossesFrom;
  const Sheet sheet = Read(sheets, "wave_normal");
  // Past the sheet's phases, which the walk takes at least that long for, no new kind comes.
  double sheetSeconds = MatchRules::LeastLoadingMs / 1000.0;
  for (const auto& [number, wave] : sheet.Waves) sheetSeconds += wave.SpawnSeconds();
  for (const auto& [phase, boss] : sheet.Bosses) sheetSeconds += boss.first + 1;
  WalkVersus(sheet, sheetSeconds, [&](const Moment& moment) {
    for (const int type : *moment.Types) firstSpawn.try_emplace(type, moment.At);
    if (moment.Bosses > 0 && !bossesFrom) bossesFrom = moment.At;
  });
  const double intro = hasIntro ? MatchRules::VersusIntroSeconds : 0;
  // The sheet's times count the loading from the start; play since both loaded counts none.
  const double loaded = from == EFrom::BothLoaded ? MatchRules::LeastLoadingMs / 1000.0 : 0;
  if (ghosts == EGhosts::NoneOwned) {
    return LeastElapsedMs(SoonestFallBySheet(sheets, sheet, sheetSeconds) + intro - loaded);
  }
  // Three enemies of one kind can take the goal's hearts together, as a merge sends its ghosts.
  const double playFrom = MatchRules::LeastLoadingMs / 1000.0;
  double soonest = std::numeric_limits<double>::max();
  for (const auto& [type, speed] : VersusSpeeds(sheets)) {
    const auto found = firstSpawn.find(type);
    // A boss of the sheet's random kind is one of the boss kinds.
    const bool isBoss = type >= MatchRules::FirstBossType;
    // Three that a tower sends come a gap apart; those of the sheet, a delay apart, no sooner.
    const double from = found != firstSpawn.end() ? found->second
                        : isBoss && bossesFrom    ? *bossesFrom
                                                  : playFrom + 2 * MatchRules::GhostGapMs / 1000.0;
    soonest = std::min(soonest, from + MatchRules::VersusRoadLength / speed);
  }
  if (soonest == std::numeric_limits<double>::max()) soonest = playFrom;
  return LeastElapsedMs(soonest + intro - loaded);
}

int64_t FastestWalkMs(const Catalog& sheets) {
  double fastest = 0;
  for (const auto& [type, speed] : VersusSpeeds(sheets)) fastest = std::max(fastest, speed);
  if (fastest <= 0) return 0;
  return static_cast<int64_t>(MatchRules::VersusRoadLength / fastest * 1000);
}

int64_t LeastMsFor(int64_t seconds) { return LeastElapsedMs(static_cast<double>(seconds)); }

}  // namespace Velmora::Backend::Pace
