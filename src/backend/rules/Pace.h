// How far a match can have come in the time that it has run on the backend's clock, from its wave
// sheet and the waits of the wave scheduler. Claims are bounded by it, since the backend does not
// replay a match.
#pragma once

#include "backend/store/Catalog.h"

namespace Velmora::Backend::Pace {

/// The kinds of match, which differ in their sheet, their waits and the boards that meet a boss.
enum class EMode { Versus, Coop, SupportTower, Challenge };

/// What a match can have reached at the most.
struct Reach {
  /// Waves begun, counted from 1.
  int64_t Waves = 0;
  /// Bosses that a claim of that mode may count: in co-op those of both boards, elsewhere those
  /// of the player's own board.
  int64_t Bosses = 0;
};

/// The most time of a match that its claims and the waves reported in it count. The backend sees
/// nothing of a match's play but what a client says of it: of one played on its client alone (a
/// solo one, or one against the computer) its making and its claim, and in a room the waves that
/// its master reports, which a player may go on reporting there alone, or with a partner of its
/// own, for as long as it likes. A match left standing would otherwise claim what its hours allow
/// at the quickest pace: 903 waves of the support tower in three hours, and in a co-op room 896
/// waves for each player. On autoplay, such matches lasted 12.3 minutes at the most, their waves
/// slowing to one in 50 s as the enemies held out.
inline constexpr int64_t LongestMatchMs = 3600'000;

/// For a match of `mode`, `elapsedMs` after it began on the backend's clock.
Reach After(const Catalog& sheets, EMode mode, int64_t elapsedMs);

/// Whether the winner of a versus match can have sent ghosts to the other's road: only a merge of
/// the Ghost tower sends enemies to another road, so a player who owns none fells the other's goal
/// with the wave sheet's enemies alone.
enum class EGhosts { MaySend, NoneOwned };

/// Where the time of a versus match is counted from: its start, the loading before play; or, in a
/// room between people, the moment that both had spoken since the master's deal.
enum class EFrom { Start, BothLoaded };

/// The soonest after its start that a versus match can end with a fallen goal: the loading, the
/// intro (`hasIntro`: every match but the tutorial's first game) in which the board takes no
/// input and no wave begins, and the fastest enemy that can be on the road walking all of it.
/// Three of one kind can take the goal's hearts together, as a tower's merge sends ghosts a gap
/// apart; a kind that the wave sheet brings comes no sooner than its wave. Without ghosts, the
/// sheet's own enemies take the hearts, one an enemy and two a boss, in the order that they can
/// reach the goal.
/// Counted `from` the moment that the room service saw both players speak after the master's
/// deal (`EFrom::BothLoaded`), the loading is left out: the other's word then is that its game has
/// built the boards, and the master's game, which waits for that word, plays no sooner.
int64_t SoonestVersusEndMs(const Catalog& sheets, bool hasIntro, EGhosts ghosts = EGhosts::MaySend,
                           EFrom from = EFrom::Start);

/// The least time in which any enemy, a versus boss too, walks the whole road, on the clock of the
/// board that it walks.
int64_t FastestWalkMs(const Catalog& sheets);

/// The least time on the backend's clock in which a challenge's play timer can count `seconds`.
int64_t LeastMsFor(int64_t seconds);

}  // namespace Velmora::Backend::Pace
