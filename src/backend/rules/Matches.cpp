#include "backend/rules/Matches.h"

#include <algorithm>
#include <limits>

#include "backend/rules/Accounts.h"
#include "backend/rules/Invitations.h"
#include "backend/rules/Pace.h"
#include "backend/rules/Rankings.h"
#include "backend/rules/Wallet.h"
#include "base/Numbers.h"
#include "protocol/MatchRules.h"

namespace Velmora::Backend::Matches {
namespace {

using EStatus = MatchRecord::EStatus;

constexpr int WinSeasonExp = 10;
constexpr int LossSeasonExp = 4;
constexpr int CoopKeysPerWave = 2;
constexpr int HistoryLength = 20;

constexpr int FirstPlayCheck = 1001;
constexpr int SurrenderCheck = 1004;
constexpr int NewWaveCheck = 1006;
constexpr int LastPlayCheck = 1007;
/// Links that the room service saw break this close together broke at once, as in an outage of
/// the network between both players and the service. It sees a broken link when the link's time-out
/// runs out, which for links that fell silent together differs by its ping interval at most.
constexpr int64_t BothGoneWindowMs = 3000;

/// One who came back to the room while the other stayed in it, and went without having been
/// offered the match, was kept out of it, rather than leaving it, when it waited out the whole of
/// one wait for the snapshot while the other spoke over a link that was up throughout (silent no
/// longer than links that break together), and had held the match so little before that the
/// other still had at least its longest hold to give to this return. An honest player who stays
/// offers the snapshot then, once its boards rest, which takes a moment; one that had the rest of
/// its allowance spent by the returner's pauses and returns offers none, by design, and one whose
/// own link fails is no longer heard. A returner that walks away sooner gave up. So for one that
/// waited out a try alone, the other away throughout, whose holds are no matter: nobody was there
/// to offer it anything.
bool HasWaitedOutItsTry(const UnofferedWait& wait) {
  return wait.WaitedMs >= MatchRules::RejoinSnapshotWaitMs &&
         (wait.IsOtherAway ||
          wait.HeldBeforeMs <= MatchRules::MatchHoldAllowanceMs - MatchRules::LongestHoldMs);
}

/// Kept out as it went: the other had been heard within the window throughout the wait.
bool IsKeptOut(const UnofferedWait& wait) {
  return HasWaitedOutItsTry(wait) && !wait.IsOtherAway && wait.AnswererSilentMs <= BothGoneWindowMs;
}

/// The one who stayed was silent by its words while the other waited out its try unoffered
/// (`MatchRecord::UnofferedId`), and is heard, or goes, at `at` on the backend's clock. An honest
/// game speaks every second while it runs, and one that stopped or was cut off stops answering
/// its link too, which is then let go: one heard after the other went, or whose link stayed up
/// past it, was up all along and kept the other out. One whose link broke goes as it was last
/// heard, before the other went, and the other's going is judged by who left. Before, silence
/// alone made the return a give-up: a stayer that said nothing for a few seconds, its link up,
/// and spoke again once the other was gone turned being kept out into a win.
void JudgeUnoffered(MatchRecord& match, const std::string& stayerId, int64_t at, bool hasGone) {
  if (match.UnofferedId.empty() || match.UnofferedId == stayerId) return;
  const auto went = match.AwaySince.find(match.UnofferedId);
  // Back in the room, it is judged by how its next going finds the other.
  if (went == match.AwaySince.end()) return;
  if (at > went->second) {
    match.KeptOutId = match.UnofferedId;
  } else if (!hasGone) {
    return;
  }
  match.UnofferedId.clear();
}

/// The result view works the bonus out by the same rule.
int64_t StreakBonus(int64_t streak, int64_t step, int64_t most) {
  return streak < 2 ? 0 : Clamp(step * (streak - 1), step, most);
}

enum class EOutcome { Win, Loss, Draw, Undecided };

/// The master decides both boards' enemies and hits, and so a goal's hearts, but it is also a
/// player: its word that the other's goal fell is that player's defeat once that player bears it
/// out, or once the master has gone from the room. A "lose" or a surrender bears it out; so does
/// any claim but a win, since an honest client whose own game shows its goal standing plays on and
/// claims no disconnect while it can; and so does being out of the room when the room can no
/// longer be come back to. The master is judged as one whose match ended on its screen, so its
/// own leaving is not giving up: the word ended the match in the room's record, and nothing said
/// or played after it counts, neither the play of whoever stays nor the word of a later master
/// (see `NoteGoalFallen`). Nullopt where no goal waits for its player's word.
std::optional<EOutcome> JudgeFall(const MatchRecord& match, const std::string& playerId,
                                  bool claimsWin, bool isRoomGone) {
  const std::vector<std::string>& said = match.GoalsSaidFallen;
  if (said.empty()) return std::nullopt;
  // Records made before a later master's word was ignored: a word against a word.
  if (said.size() > 1) return isRoomGone ? EOutcome::Draw : EOutcome::Undecided;
  const std::string& owner = said.front();
  const bool isOwner = playerId == owner;
  // A master of a moment, who took the role from one that stalled or came to it as that one went,
  // plays the other player's board from what that one had put on the road, and no enemy of its
  // own can have walked there yet: a goal that fell so falls on its owner's own screen too, which
  // the owner bears out by its claim, or had gone from the room first, as a game that died. Else
  // its word is that of a rogue who waited for the other's stall or drop, and who left decides:
  // before, a short drop of the other's, come back from, was made its defeat by such a word and
  // the master's leaving. So too for a word said sooner after play began than any goal can fall:
  // only its owner's own word or going bears it out.
  if (match.IsGoalSaidFallenBeforeItCould) {
    const auto ownerWent = match.AwaySince.find(owner);
    const auto sayerWent = match.AwaySince.find(match.OtherThan(owner).GetText("user_id"));
    const bool isSayerGone = sayerWent != match.AwaySince.end();
    const bool hasOwnerGoneFirst = ownerWent != match.AwaySince.end() &&
                                   (!isSayerGone || ownerWent->second <= sayerWent->second) &&
                                   (isOwner || isRoomGone || isSayerGone);
    if ((isOwner && !claimsWin) || hasOwnerGoneFirst)
      return isOwner ? EOutcome::Loss : EOutcome::Win;
    return std::nullopt;
  }
  const bool isOwnerAway = isRoomGone || match.AwaySince.contains(owner);
  const bool isSayerGone = match.AwaySince.contains(match.OtherThan(owner).GetText("user_id"));
  if ((isOwner && !claimsWin) || (isOwnerAway && (isRoomGone || isOwner)) || isSayerGone) {
    return isOwner ? EOutcome::Loss : EOutcome::Win;
  }
  return EOutcome::Undecided;
}

/// What the room service saw decides the match of a player who gave up on it: they lost if the
/// other stayed in the room, heard from over its link more than the window after the player went,
/// or came back to it, or left it later; they won if the other left
/// first and never came back; and if both links broke at once and neither came back, it is a
/// draw. Until the other can no longer come back, or while the player is still in the room, it is
/// undecided. A client's own report of who left counts for nothing here.
EOutcome Judge(const Context& context, const MatchRecord& match, const std::string& playerId,
               bool claimsWin) {
  const bool isRoomGone = match.IsRoomClosed || match.RoomRun != context.RunId;
  // Whoever was kept out of the match did not leave it. Nor did the other, for all the backend
  // can tell: it sees no boards, and an honest player who stays can have had nothing to offer
  // (its boards never came to rest, a wave held it). Neither's word, nor the hearts that the
  // master set while the other was away, decides: it is a draw, once the one kept out is done
  // with the match, as it is by its claim.
  if (!match.KeptOutId.empty() && match.AwaySince.contains(match.KeptOutId)) {
    const bool isDone =
        isRoomGone || playerId == match.KeptOutId || match.HasClaimed(match.KeptOutId);
    return isDone ? EOutcome::Draw : EOutcome::Undecided;
  }
  // A returner's disconnect waits for the room service's news of its going, which can tell that it
  // was kept out: an honest client leaves the room before it claims, but the news of that comes
  // over its room link, which can lag the claim over HTTP. One that never came back can have been
  // kept out of nothing, and its link may have broken unnoticed, as in a crash.
  if (!claimsWin && !isRoomGone && !match.AwaySince.contains(playerId) &&
      match.ReturnedAt.contains(playerId)) {
    return EOutcome::Undecided;
  }
  if (const std::optional<EOutcome> fall = JudgeFall(match, playerId, claimsWin, isRoomGone)) {
    return *fall;
  }
  const auto awaySince = [&](const std::string& id) -> std::optional<int64_t> {
    const auto found = match.AwaySince.find(id);
    if (found != match.AwaySince.end()) return found->second;
    if (!isRoomGone) return std::nullopt;
    // The room ended with the run of the backend that held it, after every departure it saw. One
    // who was alone in it was heard every half second while the other was away, so it went no
    // later than its last word: its link may have broken unnoticed, as the other's had, before
    // the run ended.
    const auto heard = match.HeardAt.find(id);
    if (match.AwaySince.size() == 1 && heard != match.HeardAt.end()) return heard->second;
    return std::numeric_limits<int64_t>::max();
  };
  const std::optional<int64_t> own = awaySince(playerId);
  if (!own) return EOutcome::Undecided;
  const std::string otherId = match.OtherThan(playerId).GetText("user_id");
  const std::optional<int64_t> other = awaySince(otherId);
  if (!other) {
    // The other counts as staying only once heard from after the window: till then its link may
    // have broken unnoticed before the player went, or it may be going in the same instant.
    const auto heard = match.HeardAt.find(otherId);
    const bool hasStayed = heard != match.HeardAt.end() && heard->second - *own > BothGoneWindowMs;
    return hasStayed ? EOutcome::Loss : EOutcome::Undecided;
  }
  const int64_t lead = *other - *own;
  if (lead > BothGoneWindowMs) return EOutcome::Loss;
  if (!isRoomGone) return EOutcome::Undecided;
  if (lead < -BothGoneWindowMs) return EOutcome::Win;
  // Both went at once, one of them after the word of its own goal's fall, which nothing shows
  // came after the other had gone for good: it stands.
  if (!match.DefeatAloneId.empty()) {
    return playerId == match.DefeatAloneId ? EOutcome::Loss : EOutcome::Win;
  }
  return EOutcome::Draw;
}

/// Whether the master's word that a goal fell had ended the match in the room's record before the
/// player last came back to it. One whose match is over does not come back to it, and the other
/// has nothing to offer it; a word said while that goal's player was away, or back and waiting for
/// the match, is one that it could not bear out, and leaves the return its own.
/// Both are dated on the room service's clock: the game server's, read as each hook came, took in
/// how long each waited for the work before it, and any move of that clock between them.
bool HasEndedBeforeTheReturn(const MatchRecord& match, const std::string& userId) {
  const auto returned = match.ReturnedAt.find(userId);
  return match.GoalsSaidFallen.size() == 1 && match.GoalSaidFallenRoomMs &&
         !match.IsGoalSaidFallenInAbsence && returned != match.ReturnedAt.end() &&
         *match.GoalSaidFallenRoomMs < returned->second;
}

bool IsDecided(const MatchRecord& match) { return !match.LoserId.empty() || match.IsDrawn; }

/// The other player, still counted in the room but silent when its opponent said its own defeat
/// (`MatchRecord::DefeatAloneRoomMs`), was heard at `roomMs` on the room service's clock, or went
/// then as it was last heard (`hasGone`). Heard at the word or after it, it was there, and the word
/// is its sayer's defeat, as any said with both in the room; gone before it, its link had broken
/// unnoticed and it went first, so that the word was said after its going. Before, the word was
/// the sayer's defeat at once whenever the service had not yet noticed the break, which takes 5 to
/// 30 s: the same surrender, or the same goal's fall, a second after the other's link broke won
/// the match for the one who left, and a few seconds later, once the time-out ran out, lost it.
void NoteSilentOther(MatchRecord& match, const std::string& userId, int64_t roomMs, bool hasGone) {
  if (!match.DefeatAloneRoomMs || match.DefeatAloneId.empty() || match.DefeatAloneId == userId) {
    return;
  }
  if (roomMs >= *match.DefeatAloneRoomMs) {
    if (!IsDecided(match)) match.LoserId = match.DefeatAloneId;
    match.DefeatAloneId.clear();
    match.DefeatAloneRoomMs.reset();
  } else if (hasGone) {
    match.DefeatAloneRoomMs.reset();
  }
}

/// When, on the backend's clock, the player went or was heard, `ago` before now: counted from
/// when the other went, where the room service measured how long after that it was
/// (`sinceOtherWentMs`) and the backend holds the other as away. Only so are two departures told
/// apart by what the service heard: the backend's own clock is read as each hook comes, and one
/// hook waits for the work of those before it (a commit under a loaded disk took seconds), or the
/// clock itself jumps, so that two links that broke together were taken to have gone seconds apart
/// and the match was settled as a win and a defeat rather than a draw.
int64_t SinceOtherWent(const Context& context, const MatchRecord& match, const std::string& userId,
                       std::optional<int64_t> sinceOtherWentMs, int64_t ago) {
  const auto otherAway = match.AwaySince.find(match.OtherThan(userId).GetText("user_id"));
  if (sinceOtherWentMs && otherAway != match.AwaySince.end()) {
    return otherAway->second + *sinceOtherWentMs;
  }
  return context.Now - ago;
}

/// The player said its own defeat in the room: it gave up, or as the master said that its own goal
/// fell. Said after the other went from the room, or while the other was still counted in it but
/// silent longer than a link that is up ever is, the word may come after the other's going on the
/// room service's clock, and it stands only as `MatchRecord::DefeatAloneId` says: the player is
/// judged as one that stayed and played on against a board that nobody plays. Else it is the
/// player's defeat at once. Before, only a master's goal was so judged, and only once the other's
/// going had been noticed: a stayer that gave up after the other left lost at once, unless the
/// leaver's claim of a disconnect had been judged first, so that how soon that claim reached the
/// backend decided the match.
void NoteOwnDefeat(Context& context, MatchRecord& match, const std::string& userId,
                   const Said& said) {
  // Its word is word from its link: a defeat that the other said while it was silent stands.
  NoteSilentOther(match, userId, said.RoomMs, false);
  if (IsDecided(match)) return;
  const std::string otherId = match.OtherThan(userId).GetText("user_id");
  // Said after the master's word that the player's own goal fell, it bears that word out.
  const bool bearsOutAFall = match.GoalsSaidFallen == std::vector<std::string>{userId};
  if (bearsOutAFall) {
    match.LoserId = userId;
  } else if (match.AwaySince.contains(otherId)) {
    int64_t& heard = match.HeardAt[userId];
    heard = std::max(heard, SinceOtherWent(context, match, userId, said.SinceOtherWentMs, 0));
    match.DefeatAloneId = userId;
  } else if (said.OtherSilentMs && *said.OtherSilentMs > LongestLiveSilenceMs) {
    // The first such word of the player's is the one placed against the other's going.
    if (match.DefeatAloneId != userId || !match.DefeatAloneRoomMs) {
      match.DefeatAloneRoomMs = said.RoomMs;
    }
    match.DefeatAloneId = userId;
  } else {
    match.LoserId = userId;
  }
}

/// The other player's silence in the match's room, as the room service last told it, where it was
/// longer than a link that is up is ever silent: its link may have broken unnoticed. Nothing where
/// it was not, or where no room service tells.
std::optional<RoomSilences::Silence> OtherSilentPastTheBound(const Context& context,
                                                             const MatchRecord& match,
                                                             const std::string& playerId) {
  if (!context.Silences) return std::nullopt;
  const std::string otherId = match.OtherThan(playerId).GetText("user_id");
  const std::optional<RoomSilences::Silence> silence = context.Silences->Of(match.Id, otherId);
  if (!silence || silence->SilentMs <= LongestLiveSilenceMs) return std::nullopt;
  return silence;
}

/// The player claims its own defeat, which its room word, gone over its link, may not have brought
/// yet: the two come by different ways, in either order. Where the other, still counted in the
/// room, had been silent longer than a link that is up ever is, as the room service last told, the
/// claim is placed as that word would be (`NoteOwnDefeat`), at that moment on the service's clock:
/// the other's link may have broken unnoticed before it. Before, a claim that came first was its
/// sender's defeat at once, and the same give-up whose word came first was the other's once its
/// link was seen to have broken before it: the order of two of the sender's own messages decided
/// the match. Its word, when it comes, keeps the place. A claim without a word earns no more than
/// the word would, which its sender can say at will.
void PlaceAgainstASilentOther(const Context& context, MatchRecord& match, const Player& player) {
  if (const auto silence = OtherSilentPastTheBound(context, match, player.Id)) {
    match.DefeatAloneId = player.Id;
    match.DefeatAloneRoomMs = silence->RoomMs;
  }
}

/// Whether the claim is one that only what the room service saw can bear out: in a versus match
/// between two people, a win or a disconnect. A "lose" stands against its sender, unless the
/// defeat that its screen showed is the word of its own goal's fall that it said as master after
/// the other had gone (`DefeatAloneId`): who left decides that.
bool IsJudged(const MatchRecord& match, const std::string& playerId, const Claim& claim) {
  return !match.IsCoop && !match.IsAgainstAi &&
         (claim.HasWon.value_or(true) || match.DefeatAloneId == playerId);
}

/// Whether a judged claim waits for the room service: for the fall of a goal, a surrender or the
/// other's "lose" while the claimer is in the room, and after that for who left. Nobody wins or
/// loses a match in which no play was seen: its room undoes it when it closes. Nor is anyone paid
/// the waves of a co-op match of two people that the room service saw no play of both in: a claim
/// paid would make it a match played, so that the other, who may have gone while still loading,
/// would lose its ticket to it, and the claimer be paid waves that it reported alone.
///
/// Nor is a co-op wave beyond the master's last report paid while that report may still come: the
/// master's game sends it through the room, and then claims over HTTP, and the claim could outrun
/// the report of a wave begun as the match ended. Paid at once, the claimer got one wave (2 keys)
/// less than its screen showed, and the other player, whose screen follows the master's, too. It
/// waits for the report, for the claimer's going from the room (each link carries its words in
/// order, and the other's screen showed the wave only once the room service had passed it on), or
/// for the room's closing, `LongestReportLagMs` at the most.
bool MustWait(const Context& context, const MatchRecord& match, const std::string& playerId,
              const Claim& claim, int64_t claimedAt) {
  if (match.IsCoop) {
    if (match.IsAgainstAi) return false;
    const bool mayTheReportCome = claim.Wave > match.Wave && !match.AwaySince.contains(playerId) &&
                                  !match.IsRoomClosed && match.RoomRun == context.RunId &&
                                  context.Now - claimedAt < LongestReportLagMs;
    return !match.HasBeenPlayed || mayTheReportCome;
  }
  if (!IsJudged(match, playerId, claim) || IsDecided(match)) return false;
  return !match.HasBeenPlayed ||
         Judge(context, match, playerId, claim.HasWon.value_or(false)) == EOutcome::Undecided;
}

/// What the room service saw decides, and a "lose" or a surrender stands against its sender. The
/// computer stays and plays on, so against it a claimed win stands, within the time's bounds.
EOutcome Decide(const Context& context, MatchRecord& match, const std::string& playerId,
                const Claim& claim) {
  const std::string otherId = match.OtherThan(playerId).GetText("user_id");
  if (!IsDecided(match)) {
    if (!claim.HasWon.value_or(true) && match.DefeatAloneId != playerId) {
      match.LoserId = playerId;
    } else if (match.IsAgainstAi) {
      match.LoserId = claim.HasWon ? otherId : playerId;
    } else {
      const EOutcome verdict = Judge(context, match, playerId, claim.HasWon.value_or(false));
      match.IsDrawn = verdict == EOutcome::Draw;
      if (!match.IsDrawn) match.LoserId = verdict == EOutcome::Win ? otherId : playerId;
    }
  }
  if (match.IsDrawn) return EOutcome::Draw;
  // Whoever was named the loser first lost, and the other won, whatever its screen came to after
  // that: the board of one who went to another match plays on, unplayed, and may outlast the one
  // who stayed. Before, a "lose" claimed then was paid a defeat too, so that both players lost.
  return match.LoserId == playerId ? EOutcome::Loss : EOutcome::Win;
}

/// The co-op master reported a new wave: it plays it, and so does the other if the room service
/// heard it raise an event a moment before. A player in the room that raises nothing, only its
/// link's echoes, plays no part of it, whatever its seat: the backend sees no board, and a game in
/// play raises events every second.
void NoteSeenPlaying(MatchRecord& match, const std::string& masterId, const Said& said) {
  if (!match.IsCoop || match.IsAgainstAi || !match.WaveWhenSeen) return;
  (*match.WaveWhenSeen)[masterId] = match.Wave;
  const std::string otherId = match.OtherThan(masterId).GetText("user_id");
  const bool isOtherPlaying = said.OtherSinceRaisedMs &&
                              *said.OtherSinceRaisedMs <= LongestPlaySilenceMs &&
                              !match.AwaySince.contains(otherId);
  if (isOtherPlaying) (*match.WaveWhenSeen)[otherId] = match.Wave;
}

Pace::EMode ModeOf(const MatchRecord& match) {
  return match.IsCoop ? Pace::EMode::Coop : Pace::EMode::Versus;
}

/// When play began on the backend's clock: once both players had spoken in the match's room, as
/// the room service saw it, and at the start where it has not told so (a match against the
/// computer, a record made before this was kept). A master that dealt the boards late had the
/// time before counted as play.
int64_t PlayBeganAt(const MatchRecord& match) { return std::max(match.Started, match.PlayBegan); }

/// When play began, on the backend's clock, as it can be seen now: at once, or, where the master
/// dealt the boards `sinceDealtMs` ago, no later than its game's wait for the other's word that
/// it has loaded them. That game then plays on without the other, and a player that kept its
/// first word back until just before the master's honest word that its goal fell made that word
/// one said sooner than any end, and won by staying once the master had left.
int64_t PlayBeganBy(const Context& context, std::optional<int64_t> sinceDealtMs) {
  if (!sinceDealtMs) return context.Now;
  return context.Now - std::max<int64_t>(*sinceDealtMs - MatchRules::OpponentLoadWaitMs, 0);
}

/// How much of the match's time on the backend's clock the player can have played, an hour at the
/// most. Nobody plays a match between two people on in a room that they have left.
int64_t PlayedMs(const Context& context, const MatchRecord& match, std::string_view playerId) {
  int64_t until = context.Now;
  const auto away = match.AwaySince.find(playerId);
  if (!match.IsAgainstAi && away != match.AwaySince.end()) {
    const auto played = match.PlayedUntil.find(playerId);
    until = std::min(until, played != match.PlayedUntil.end() ? played->second : away->second);
  }
  return std::clamp<int64_t>(until - PlayBeganAt(match), 0, Pace::LongestMatchMs);
}

/// Whether `player` can send ghosts to the other's road: only if it owns the Ghost tower, which
/// the backend knows (ownership only grows, so owned now covers the match's deck).
Pace::EGhosts GhostsOf(const Player& player) {
  return player.Tower(MatchRules::GhostTowerId) ? Pace::EGhosts::MaySend : Pace::EGhosts::NoneOwned;
}

/// The soonest that `player` can have won `match`, a versus one. The computer's goal falls only
/// to the enemies of the wave sheet and to the ghosts that the player's own merges send, and the
/// backend knows the towers that the player owns: a newcomer's script that won against the
/// computer every 18.9 s on the ghosts' pace, which no tower of its own could send, was paid 30
/// wins in ten minutes. Between people the win is the room service's to place, so the ghosts'
/// pace stands there.
int64_t SoonestWinMs(const Context& context, const MatchRecord& match, const Player& player) {
  return Pace::SoonestVersusEndMs(context.Sheets, !match.IsFirstLesson,
                                  match.IsAgainstAi ? GhostsOf(player) : Pace::EGhosts::MaySend);
}

/// The soonest that `match`, a versus one, can have ended either way for `player`: against the
/// computer, the ghosts of the computer's deck, which the backend drew, may fell the player's goal
/// as the player's own may fell the computer's. Between people either goal falls to the other's
/// ghosts, so only where neither owns the Ghost tower must the sheet's own enemies walk a road,
/// counted as the room's goal is from the moment both had built their boards: on the ghosts' pace
/// alone, two newcomers trading losses earned their experience every 18.9 s.
int64_t SoonestEndMs(Context& context, const MatchRecord& match, const Player& player) {
  if (!match.IsAgainstAi) {
    // The other's account may be gone, deleted to end the match: then the deck that it brought,
    // which holds none but towers that it owned, says whether it could send ghosts. Taken as one
    // that could, a loser that deleted its account put the winner's pay at the ghosts' pace, a
    // win every 18.9 s where playing it out took 26.
    const Json& otherCard = match.OtherThan(player.Id);
    const Player* other = context.FindPlayer(otherCard.GetText("user_id"));
    const bool hasOtherGhosts =
        other ? GhostsOf(*other) == Pace::EGhosts::MaySend
              : !FindItem(otherCard["match_deck"], "id", MatchRules::GhostTowerId).IsNull();
    const bool isWalkedBySheetAlone =
        GhostsOf(player) == Pace::EGhosts::NoneOwned && !hasOtherGhosts;
    if (isWalkedBySheetAlone) {
      return Pace::SoonestVersusEndMs(context.Sheets, !match.IsFirstLesson,
                                      Pace::EGhosts::NoneOwned, Pace::EFrom::BothLoaded);
    }
  }
  const bool hasComputerGhosts =
      match.IsAgainstAi &&
      !FindItem(match.Guest["match_deck"], "id", MatchRules::GhostTowerId).IsNull();
  if (hasComputerGhosts) {
    return Pace::SoonestVersusEndMs(context.Sheets, !match.IsFirstLesson, Pace::EGhosts::MaySend);
  }
  return SoonestWinMs(context, match, player);
}

/// Refuses a win sooner than a versus match can end, unless the other side gave up, and a claim
/// of more than the time that the match has run on the backend's clock allows. The time comes
/// first: a win claimed too soon names more bosses than so short a time can bring, and was told
/// it was malformed rather than early. Returns the claim as it is to be paid.
Claim CheckPace(const Context& context, const MatchRecord& match, const Player& player,
                const Claim& claim) {
  if (!match.IsCoop && claim.HasWon.value_or(false)) {
    const std::string otherId = match.OtherThan(player.Id).GetText("user_id");
    const MatchRecord::WaitingClaim* otherClaim = match.WaitingClaimOf(otherId);
    // Its word of its own defeat, which waits only to be placed against this player's going.
    const bool hasOtherGivenUp = match.LoserId == otherId || match.DefeatAloneId == otherId ||
                                 (otherClaim && !otherClaim->HasWon);
    const int64_t elapsed = context.Now - match.Started;
    Require(hasOtherGivenUp || elapsed >= SoonestWinMs(context, match, player),
            Refusals::WrongMatchState);
  }
  const Pace::Reach reach =
      Pace::After(context.Sheets, ModeOf(match), PlayedMs(context, match, player.Id));
  if (match.IsCoop && !match.IsAgainstAi) {
    // A co-op room's waves are paid by the master's reports up to when the player was last in
    // the room, never by the claim. A game that a stall cut from the room, and that played on,
    // claims waves that the backend did not see, but no more than the match's whole time allows:
    // refused whole, such a claim lost the player the waves that the backend did see. Only a
    // claim beyond the match's whole time is impossible.
    const Pace::Reach whole =
        Pace::After(context.Sheets, ModeOf(match),
                    std::clamp<int64_t>(context.Now - PlayBeganAt(match), 0, Pace::LongestMatchMs));
    Require(claim.Wave <= whole.Waves && claim.BossesKilled <= whole.Bosses, Refusals::BadInput);
    Claim bounded = claim;
    bounded.BossesKilled = std::min(claim.BossesKilled, reach.Bosses);
    return bounded;
  }
  Require(claim.Wave <= reach.Waves && claim.BossesKilled <= reach.Bosses, Refusals::BadInput);
  return claim;
}

/// Whether `player` had played `match`, a versus one, for as long as any takes to end by play.
bool HasPlayedToAnyEnd(Context& context, const MatchRecord& match, const Player& player) {
  return PlayedMs(context, match, player.Id) >= SoonestEndMs(context, match, player);
}

/// The season's experience that a versus match earns a player, which only play earns: none for a
/// match that the player had played less of than any takes to end, however it ended. A loss may
/// be claimed at once, and a match against the computer costs no ticket, so paid for at once, 60
/// such matches made and lost in 1.5 s earned 240 experience, and some 190 the whole free track of
/// a season; a win over one who gave up at once earned its 10 as soon.
int64_t VersusSeasonExp(Context& context, const MatchRecord& match, const Player& player,
                        bool hasWon) {
  if (!HasPlayedToAnyEnd(context, match, player)) return 0;
  return hasWon ? WinSeasonExp : LossSeasonExp;
}

/// Whether `player` won a versus between people that it had played less of than any versus takes
/// to end by play (the soonest end, as for the season's experience): the other gave up, walked out
/// or went to another match first. A give-up is its sayer's word against itself, which an honest
/// player may say a moment into a match, so two accounts of one mind traded wins as fast as they
/// made matches, each made, joined, given up with a "lose" and claimed as a win: some 15,700 an
/// hour, paced below the room service's allowance of questions, which stopped none of them, and in
/// 150 s each account held 40,000 gold and 3,550 trophies. Against the computer a win is refused
/// sooner (`CheckPace`).
bool IsWonBeforeAnyEnd(Context& context, const MatchRecord& match, const Player& player) {
  return !match.IsAgainstAi && !HasPlayedToAnyEnd(context, match, player);
}

/// Whether a win that came before any end (`IsWonBeforeAnyEnd`) pays, as the player's first few
/// such wins of its day do (`Context::EarlyWinsPaidADay`), counting it if so. Past them it is the
/// player's win in its history and pays nothing. Paying none at all took the win's pay from every
/// honest player whose opponent gave up in the first seconds, which the backend cannot tell from a
/// trade: the room service sees a script's play as it sees a person's, and a fresh account has no
/// history.
bool TakeEarlyWinsPay(Context& context, Player& player) {
  Json own = player.Private();
  if (own.GetLong("early_wins_paid") >= context.EarlyWinsPaidADay) return false;
  Increase(own, "early_wins_paid", 1);
  return true;
}

void PayPvp(Context& context, const MatchRecord& match, Player& player, bool hasWon,
            const Claim& claim) {
  Json statistics = player.Statistics()["pvp"];
  const int64_t streak = hasWon ? statistics.GetLong("current_win_streak") + 1 : 0;
  const Json rates = context.Sheets.ClassOf(player.Trophy());
  const auto withBonus = [&](const char* base, const char* step, const char* most) {
    return rates.GetInt(base) + StreakBonus(streak, rates.GetInt(step), rates.GetInt(most));
  };
  if (hasWon) {
    Wallet::GrantItem(context, player, "trophy", withBonus("win", "win_bonus", "win_max"));
    Wallet::GrantItem(context, player, "gold", withBonus("gold_reward", "gold_bonus", "gold_max"));
  } else {
    Wallet::GrantItem(context, player, "trophy", rates.GetInt("lose"));
  }
  GrantSeasonExp(context, player, VersusSeasonExp(context, match, player, hasWon));

  Increase(statistics, hasWon ? "win" : "lose", 1);
  Increase(statistics, "played", 1);
  Increase(statistics, "boss_killed", claim.BossesKilled);
  statistics.Set("current_win_streak", streak);
  RaiseTo(statistics, "max_win_streak", streak);
  RaiseTo(statistics, "max_trophy", player.Trophy());
  Rankings::RecordPvp(context, player);
}

void PayCoop(Context& context, const MatchRecord& match, Player& player, int64_t wave,
             const Claim& claim) {
  Wallet::GrantItem(context, player, "coop_key", wave * CoopKeysPerWave);
  GrantSeasonExp(context, player, wave);

  const Json statistics = player.Statistics()["coop"];
  Increase(statistics, "played", 1);
  Increase(statistics, "boss_killed", claim.BossesKilled);
  RaiseTo(statistics, "max_wave", wave);
  Rankings::RecordCoop(context, match.Id, match.Host, match.Guest, wave);
}

const char* ResultName(EOutcome outcome) {
  switch (outcome) {
    case EOutcome::Win: return "win";
    case EOutcome::Draw: return "draw";
    case EOutcome::Loss:
    case EOutcome::Undecided: break;
  }
  return "lose";
}

/// Enters the match in the player's history, which lists matches by when they began, the latest
/// first: a claim that waited on the room service may be paid after the player's later matches.
/// Of matches that began at once, the one settled last comes first; an entry without its beginning,
/// of an older backend, counts as older than any that has one.
void AddHistory(const MatchRecord& match, Player& player, EOutcome outcome, int64_t trophyGain,
                int64_t wave) {
  const Json& own = match.CardOf(player.Id);
  const Json& other = match.OtherThan(player.Id);
  Json entry = Json::Object({{"match_id", match.Id},
                             {"match_type", match.Type()},
                             {"match_deck", own["match_deck"]},
                             {"trophy", own["trophy"]},
                             {"op_id", other["user_id"]},
                             {"op_nickname", other["nickname"]},
                             {"op_match_deck", other["match_deck"]},
                             {"op_trophy", other["trophy"]},
                             {"match_result", ResultName(outcome)},
                             {"trophy_gain", trophyGain},
                             {"max_wave", wave},
                             {"started", match.Started}});
  std::vector<Json> listed = player.Match()["histories"].Items();
  const auto older = std::ranges::find_if(
      listed, [&](const Json& history) { return history.GetLong("started") <= match.Started; });
  listed.insert(older, entry);
  Json histories = Json::Array();
  for (const Json& history : listed) {
    if (histories.Count() < HistoryLength) histories.Add(history);
  }
  player.Match().Set("histories", histories);
}

void ClearUnclaimed(const MatchRecord& match, Player& player) {
  if (player.Match().GetText("unclaimed") == match.Id) player.Match().Set("unclaimed", "");
}

/// A player out of the room of a versus between two people, its link broken or gone, that is paid
/// the defeat while the other is still in the room and has not claimed: the room service tells the
/// other at once (`TellOfTheDefeat`), and waits for the player's return no more, as when the
/// player went elsewhere with both in the room. The other's game had been told only that the
/// player left, and played on against a board that nobody played, waiting for a return that could
/// change nothing, until a goal fell: its own first, it showed a defeat where the backend pays it
/// the win. Told as well when the break is seen only after the defeat was paid (`NoteDeparture`).
void TellTheOneWhoStays(Context& context, MatchRecord& match, const std::string& userId,
                        EOutcome outcome) {
  const std::string otherId = match.OtherThan(userId).GetText("user_id");
  const bool isOtherPlayingOn = outcome == EOutcome::Loss && !match.IsCoop && !match.IsAgainstAi &&
                                match.AwaySince.contains(userId) &&
                                !match.AwaySince.contains(otherId) && !match.IsRoomClosed &&
                                match.RoomRun == context.RunId && !match.HasClaimed(otherId);
  if (isOtherPlayingOn) TellOfTheDefeat(context, match, userId);
}

/// Pays one player's side of a match whose claim need not wait. A match that paid is no longer
/// one to undo; a claim that waits is only a word.
void Pay(Context& context, MatchRecord& match, Player& player, const Claim& claim) {
  // Paid in another's request, the player may not have been seen since its day or the season
  // turned: what it is paid goes into the season that runs, which its next request would
  // otherwise begin afresh, wiping the experience paid into the one that is over.
  Accounts::CatchUp(context, player);
  match.HasBeenPlayed = true;
  match.Settled.push_back(player.Id);
  player.Statistics().Set("updated", context.Now);
  Invitations::NoteSettled(context, match, player);

  if (match.IsCoop) {
    // In a room of two the wave is the one that the master reported through the room service,
    // which both screens follow; a claim of more is a word that nothing bears out. Against the
    // computer the client's reports and its claim are all there is. One who is out of the room
    // played none of the waves begun since it went.
    int64_t wave = claim.Wave > 0 ? claim.Wave : match.Wave;
    if (match.IsAgainstAi) {
      match.Wave = std::max(match.Wave, wave);
    } else {
      const auto away = match.WaveWhenAway.find(player.Id);
      wave = std::min(wave, away == match.WaveWhenAway.end() ? match.Wave : away->second);
      // Nor is anyone paid the waves that the master played while it raised nothing in the room:
      // a second account of the master's player, silent in the guest's seat with its link up,
      // was paid every wave that the master reached.
      if (match.WaveWhenSeen) {
        const auto seen = match.WaveWhenSeen->find(player.Id);
        wave = std::min(wave, seen == match.WaveWhenSeen->end() ? 0 : seen->second);
      }
    }
    PayCoop(context, match, player, wave, claim);
    AddHistory(match, player, EOutcome::Loss, 0, wave);
    return;
  }
  const EOutcome outcome = Decide(context, match, player.Id, claim);
  TellTheOneWhoStays(context, match, player.Id, outcome);
  const int64_t trophiesBefore = player.Trophy();
  // A draw moves neither trophies nor the record, and nor does a win over one who gave up or
  // walked out before the match could have ended by play (`IsWonBeforeAnyEnd`) past the day's
  // first few.
  if (!match.IsWithFriend && outcome != EOutcome::Draw &&
      !(outcome == EOutcome::Win && IsWonBeforeAnyEnd(context, match, player) &&
        !TakeEarlyWinsPay(context, player))) {
    PayPvp(context, match, player, outcome == EOutcome::Win, claim);
  }
  AddHistory(match, player, outcome, player.Trophy() - trophiesBefore, match.Wave);
}

Claim ClaimOf(const MatchRecord::WaitingClaim& waiting) {
  return {.HasWon = waiting.HasWon ? std::optional(true) : std::nullopt,
          .Wave = waiting.Wave,
          .BossesKilled = waiting.BossesKilled};
}

/// Pays the claims that waited, once what has happened since decides their side.
void SettleWaiting(Context& context, MatchRecord& match) {
  for (size_t index = 0; index < match.Waiting.size();) {
    const MatchRecord::WaitingClaim waiting = match.Waiting[index];
    if (MustWait(context, match, waiting.UserId, ClaimOf(waiting), waiting.ClaimedAt)) {
      ++index;
      continue;
    }
    match.Waiting.erase(match.Waiting.begin() + static_cast<ptrdiff_t>(index));
    if (Player* player = context.FindPlayer(waiting.UserId)) {
      Pay(context, match, *player, ClaimOf(waiting));
    } else if (!match.IsCoop) {
      // Its account went while the claim waited (a disconnect claimed with both in the room, which
      // settled nothing): nobody is paid, but the match is decided as the claim would have been,
      // and one who stays is told of the defeat. Dropped with the account, the claim left the
      // other playing on against a board that nobody played, untold.
      TellTheOneWhoStays(context, match, waiting.UserId,
                         Decide(context, match, waiting.UserId, ClaimOf(waiting)));
    }
    // What that decided may decide another.
    index = 0;
  }
}

}  // namespace

/// Told by id, as many as the history holds.
void NoteUndone(const MatchRecord& match, Player& player, bool isUndone) {
  Json undone = Json::Array();
  if (isUndone) undone.Add(Json::Object({{"match_id", match.Id}}));
  for (const Json& each : player.Match()["undone"].Items()) {
    if (each.GetText("match_id") != match.Id && undone.Count() < HistoryLength) undone.Add(each);
  }
  player.Match().Set("undone", undone);
}

bool CanAfford(const MatchRecord& match, const Player& player) {
  return !match.IsCoop || player.CoopTicket().GetLong("count") > 0;
}

void TakeTicket(Context& context, const MatchRecord& match, Player& player) {
  Require(CanAfford(match, player), Refusals::NoTicket);
  if (match.IsCoop) Wallet::GrantItem(context, player, "coop_ticket", -1);
}

bool TakeFreeTutorialMatch(Player& player) {
  const int level = static_cast<int>(Accounts::TutorialLevel(player));
  if (player.Private().GetInt("free_tutorial_level", -1) == level) return false;
  player.Private().Set("free_tutorial_level", level);
  return true;
}

bool IsLostByItsGoal(const MatchRecord& match, const std::string& loserId) {
  return match.OwnGoalFallenId == loserId ||
         match.GoalsSaidFallen == std::vector<std::string>{loserId};
}

void TellOfTheDefeat(Context& context, MatchRecord& match, const std::string& loserId) {
  if (IsLostByItsGoal(match, loserId)) {
    const std::string otherId = match.OtherThan(loserId).GetText("user_id");
    context.Withdrawals.push_back({.UserId = otherId, .FromMatchId = match.Id});
    return;
  }
  context.Withdrawals.push_back({.UserId = loserId, .FromMatchId = match.Id, .HasGivenUp = true});
}

void GiveUpWaiting(Context& context, Player& player, std::string_view keptId) {
  Json own = player.Private();
  const std::string waitingId = own.GetText("waiting_match");
  if (waitingId.empty() || waitingId == keptId) return;
  const auto waiting = MatchRecord::Find(context.Db, waitingId);
  if (waiting && waiting->Status == EStatus::Waiting) {
    context.Db.Run("DELETE FROM matches WHERE id = ?", {waitingId});
  }
  own.Remove("waiting_match");
}

void Start(Context& context, MatchRecord& match, Player& host, Player& guest) {
  for (Player* player : {&host, &guest}) {
    GiveUpWaiting(context, *player, match.Id);
    SettleLeftover(context, *player);
    TakeTicket(context, match, *player);
    player->Match().Set("unclaimed", match.Id);
    NoteUndone(match, *player, false);
    // It plays in no other room from now on: kept in one, it could play on there a match that
    // this start has undone or settled as given up, or one that it claimed and waits on.
    context.Withdrawals.push_back({player->Id, match.Id});
  }
  match.Status = EStatus::Started;
  match.Started = context.Now;
  match.PlayBegan = 0;
  match.Host = host.Card();
  match.Guest = guest.Card();
  // A start that was undone, its room having seen no play of both, leaves nothing to this one: a
  // surrender, a master's word of its own goal or the waves begun then were no part of it, and
  // the one who gave up may not even be a player now.
  match.LoserId.clear();
  match.IsDrawn = false;
  match.Wave = 0;
  // Both are in the room of this run's room service.
  match.AwaySince.clear();
  match.PlayedUntil.clear();
  match.WaveWhenAway.clear();
  match.WaveWhenSeen.emplace();
  match.HeardAt.clear();
  match.KeptOutId.clear();
  match.UnofferedId.clear();
  match.AwaitedAloneId.clear();
  match.ReturnedAt.clear();
  match.IsRoomClosed = false;
  match.CancelledBy.clear();
  match.RoomRun = context.RunId;
  match.Waiting.clear();
  match.GoalsSaidFallen.clear();
  match.GoalSaidFallenAt = 0;
  match.GoalSaidFallenRoomMs.reset();
  match.IsGoalSaidFallenInAbsence = false;
  match.IsGoalSaidFallenBeforeItCould = false;
  match.DefeatAloneId.clear();
  match.DefeatAloneRoomMs.reset();
  match.OwnGoalFallenId.clear();
}

void SettleLeftover(Context& context, Player& player) {
  auto match = MatchRecord::Find(context.Db, player.Match().GetText("unclaimed"));
  if (!match) return;
  CallOffUnplayed(context, *match);
  if (match->Status == EStatus::Started) {
    // One who, with the other, is still in the room of a versus that they played, as the room
    // service counts them, leaves it now only because its account starts another match: that is
    // its own giving up, as plainly as a surrender, and the room service tells the other so at
    // once. Before, the other played on against a board that nobody played, and one whose own
    // goal fell first meanwhile was paid a defeat too. Where either link had broken already, the
    // match is judged by who left (the other may have gone first, or both at once, and going
    // elsewhere then is no giving up), and one that the master's word of a goal ended in the
    // room's record, by that word. So too where the other's link may have broken unnoticed: it
    // had been silent past the bound as the room service last told. Before, going elsewhere then
    // was its defeat at once, and the same going once the break was noticed was judged by who
    // left, which the other, gone first, lost.
    const bool isBothInRoom =
        !match->IsCoop && !match->IsAgainstAi && match->HasBeenPlayed && !IsDecided(*match) &&
        match->GoalsSaidFallen.empty() && !match->IsRoomClosed && match->RoomRun == context.RunId &&
        match->AwaySince.empty() && !OtherSilentPastTheBound(context, *match, player.Id);
    if (isBothInRoom) {
      match->LoserId = player.Id;
      // One whose claim is in has seen its match end, and has nothing to be told.
      const std::string otherId = match->OtherThan(player.Id).GetText("user_id");
      context.Withdrawals.push_back({.UserId = player.Id,
                                     .FromMatchId = match->Id,
                                     .HasGivenUp = !match->HasClaimed(otherId)});
    }
    Settle(context, *match, player, {});
  }
  match->Save(context.Db);
}

void CallOffUnplayed(Context& context, MatchRecord& match) {
  if (match.Status != EStatus::Started || match.IsAgainstAi || match.HasBeenPlayed) return;
  for (const std::string& id : {match.HostId, match.GuestId()}) {
    Player* player = context.FindPlayer(id);
    if (!player) continue;
    ClearUnclaimed(match, *player);
    NoteUndone(match, *player, true);
    if (!match.IsCoop) continue;
    // A day's refill since this start may have made up for its ticket already: the refill raised
    // the tickets to the day's number. A start after this takes a ticket anew. Before, the refill
    // marked the match that it met unclaimed, so that one claimed and waiting gave its ticket back
    // on top of the refill (6 of 5), and a match started again kept the mark and gave none back.
    // A mark of that kind is still honoured, once.
    Json own = player->Private();
    const bool isMarked = own.GetText("coop_refilled_for") == match.Id;
    if (isMarked) own.Remove("coop_refilled_for");
    if (!isMarked && own.GetLong("coop_refilled_at") <= match.Started) {
      Wallet::GrantItem(context, *player, "coop_ticket", 1);
    }
  }
  match.Status = EStatus::Waiting;
  match.Waiting.clear();
  match.CancelledBy.clear();
  // Another match may have taken the number meanwhile.
  if (MatchRecord::FindByNumber(context.Db, match.Number)) match.Number.clear();
}

bool CallOff(Context& context, MatchRecord& match, const std::string& userId) {
  // An honest client asks and then leaves the room, and the news of its leaving comes over its
  // room link, which may lag the request.
  const bool isInRoom = match.Status == EStatus::Started && !match.IsAgainstAi &&
                        !match.HasBeenPlayed && !match.IsRoomClosed &&
                        match.RoomRun == context.RunId && !match.AwaySince.contains(userId);
  if (isInRoom) {
    match.CancelledBy = userId;
    return true;
  }
  CallOffUnplayed(context, match);
  if (match.Status == EStatus::Started) return false;
  if (match.HostId == userId) match.Status = EStatus::Cancelled;
  return true;
}

bool NoteCheck(Context& context, MatchRecord& match, const std::string& senderId, const Json& check,
               bool isFromMaster, bool isPlayedByBoth, const Said& said) {
  if (!check[0].IsNumber()) return false;
  const int id = check[0].AsInt();
  if (id == NewWaveCheck && !check[1].IsNumber()) return false;
  if (match.Status != EStatus::Started || id < FirstPlayCheck || id > LastPlayCheck) return true;

  if (isPlayedByBoth) match.HasBeenPlayed = true;
  NoteSilentOther(match, senderId, said.RoomMs, false);
  // The waves are the master's to begin, as the computer's are the one client's, and an honest
  // master begins none before the other has said that it has loaded: waves reported alone are
  // no match's.
  if (id == NewWaveCheck && isFromMaster && isPlayedByBoth) {
    const int64_t most =
        Pace::After(context.Sheets, ModeOf(match), PlayedMs(context, match, senderId)).Waves;
    match.Wave =
        Clamp(check[1].AsLong(), match.Wave, std::max(match.Wave, std::min(most, MaxWave)));
    NoteSeenPlaying(match, senderId, said);
  }
  // Whoever the check names, a player can only give up for themselves.
  if (id == SurrenderCheck) NoteOwnDefeat(context, match, senderId, said);
  SettleWaiting(context, match);
  return true;
}

void NoteGiveUp(Context& context, MatchRecord& match, const std::string& userId,
                bool isPlayedByBoth, const Said& said) {
  if (match.Status != EStatus::Started || !match.Has(userId)) return;
  if (isPlayedByBoth) match.HasBeenPlayed = true;
  // The other's screen ends the match as its win at this event, and its game claims that and
  // leaves the room, whatever the check that should follow it says: one that never came (a rogue
  // leaves it out, a full disk refuses it) left the winner's claim to who left, and the one who
  // gave up, staying in the room, was paid the win.
  NoteOwnDefeat(context, match, userId, said);
  SettleWaiting(context, match);
}

void NotePlaying(Context& context, MatchRecord& match, const std::string& userId) {
  if (match.Status != EStatus::Started || !match.IsCoop || match.IsAgainstAi ||
      !match.WaveWhenSeen || !match.Has(userId) || match.AwaySince.contains(userId)) {
    return;
  }
  int64_t& seen = (*match.WaveWhenSeen)[userId];
  seen = std::max(seen, match.Wave);
  SettleWaiting(context, match);
}

void NoteTime(Context& context, MatchRecord& match) {
  if (match.Status == EStatus::Started) SettleWaiting(context, match);
}

void NoteEveryoneSpoken(Context& context, MatchRecord& match, std::optional<int64_t> sinceDealtMs) {
  if (match.Status != EStatus::Started) return;
  // A later deal, before the other had a word since the last, is the one that the other's game
  // builds: it drops boards that it cannot play. Play begins no sooner.
  match.PlayBegan = std::max(match.PlayBegan, PlayBeganBy(context, sinceDealtMs));
}

void NotePlay(Context& context, MatchRecord& match, const std::string& userId, const Said& said) {
  if (match.Status != EStatus::Started) return;
  match.HasBeenPlayed = true;
  NoteSilentOther(match, userId, said.RoomMs, false);
  SettleWaiting(context, match);
}

void NoteGoalFallen(Context& context, MatchRecord& match, const std::string& userId,
                    const std::string& masterId, bool isPlayedByBoth, const Said& said,
                    bool isByNewMaster) {
  if (match.Status != EStatus::Started || match.IsCoop || !match.Has(userId)) return;
  if (isPlayedByBoth) match.HasBeenPlayed = true;
  const int64_t roomMs = said.RoomMs;
  NoteSilentOther(match, masterId, roomMs, false);
  if (userId == masterId) {
    // Said after the other went from the room, the master plays on against a board that nobody
    // plays, and the other left first. Taken as the master's defeat at once, the word won the
    // match for the one who left whenever it came before that one's claim was judged, which how
    // late the claim came decided, or a goal that fell a heartbeat inside the window of the going.
    if (!IsDecided(match)) match.OwnGoalFallenId = userId;
    NoteOwnDefeat(context, match, userId, said);
  } else if (match.GoalsSaidFallen.empty()) {
    match.GoalsSaidFallen.push_back(userId);
    match.GoalSaidFallenAt = context.Now;
    match.GoalSaidFallenRoomMs = roomMs;
    match.IsGoalSaidFallenInAbsence = match.AwaySince.contains(userId);
    // Nor does any goal fall sooner after play began than a versus match can end: a master who
    // made the room and said so at once, and claimed its win and left once the match could have
    // ended, was paid it over a player whose road showed its goal standing. Play begins once both
    // have spoken in the room, as the room service saw it on the backend's clock, and no sooner
    // than the match's start: counted from the start alone, a master that dealt the boards late
    // passed the bound with almost no play. Before both have spoken there is no play at all, but
    // where the master's wait for the other's word is over: its game plays on without it.
    const int64_t playBegan =
        isPlayedByBoth ? PlayBeganAt(match)
                       : std::max(match.Started, PlayBeganBy(context, said.SinceDealtMs));
    // Counted from the other's word that it has built the boards, after which the master's game,
    // which waits for it, begins play, the loading is left out; and a master who owns no Ghost
    // tower sends the other's road no enemy, so the sheet's own must walk it. Bounded by the
    // ghosts' pace alone, a newcomer's rogue master that said the other's goal fell 19 s into
    // play, and left, won over a player whose goal stood.
    const Player* master = context.FindPlayer(masterId);
    const int64_t soonest = Pace::SoonestVersusEndMs(
        context.Sheets, !match.IsFirstLesson, master ? GhostsOf(*master) : Pace::EGhosts::MaySend,
        Pace::EFrom::BothLoaded);
    const bool isSoonerThanAnyEnd = context.Now - playBegan < soonest;
    match.IsGoalSaidFallenBeforeItCould = isByNewMaster || isSoonerThanAnyEnd;
  }
  // A later master's word that the first one's goal fell too counts for nothing. The role passes
  // when that master leaves the room, its match over on its screen, or falls silent, and the
  // one who then holds it plays the departed's board: its word follows from play after the end.
  // An honest one does not say it: the word of its own goal reaches it before the hand-over, on
  // the room's one order, and its own road shows the hit within a link's delay, which ends the
  // match on its screen. Taken as a word against a word, it let any loser who waited for the
  // winner to leave turn the win into a draw.
  SettleWaiting(context, match);
}

void NoteArrival(Context& context, MatchRecord& match, const std::string& userId, int64_t roomMs,
                 std::optional<int64_t> sinceOtherWentMs) {
  if (match.Status != EStatus::Started || !match.Has(userId)) return;
  const bool hasBeenAway = match.AwaySince.erase(userId) > 0;
  if (hasBeenAway) match.ReturnedAt[userId] = roomMs;
  // One that waited out a try for the match alone, while this player was away, and went: this
  // player, back within the keep time, held the match away from it as one who stays and offers
  // nothing does, and it was kept out. Before, its going was its walk-out: a rogue whose
  // opponent's game died dropped its own link a moment later, came back once the other had
  // waited for it and gone, and won, where staying and offering nothing drew.
  if (hasBeenAway && !match.AwaitedAloneId.empty()) {
    if (match.AwaitedAloneId != userId && match.AwaySince.contains(match.AwaitedAloneId)) {
      match.KeptOutId = match.AwaitedAloneId;
    }
    match.AwaitedAloneId.clear();
  }
  // Back within the room's keep time, it did not leave: the master's goal fell while it was away,
  // and its word stands.
  const std::string& fallen = match.DefeatAloneId;
  if (hasBeenAway && !fallen.empty() && fallen != userId) {
    if (!IsDecided(match)) match.LoserId = fallen;
    match.DefeatAloneId.clear();
  }
  match.PlayedUntil.erase(userId);
  match.WaveWhenAway.erase(userId);
  // A co-op player back in the room plays the wave that it comes back to once it raises an event
  // there (`NotePlaying`), which an honest game does as soon as it has rebuilt the match from the
  // snapshot of the one who stayed.
  // Heard as it came back, placed after the other's going as the room service heard the two, as a
  // report of one who stays is: read off the backend's clock, a return within the window of the
  // other's going, whose hook came a second late, counted as one who stayed, and settled the
  // other's waiting claim as a defeat.
  match.HeardAt[userId] = SinceOtherWent(context, match, userId, sinceOtherWentMs, 0);
  SettleWaiting(context, match);
}

void NoteHeard(Context& context, MatchRecord& match, const std::string& userId, int64_t roomMs,
               std::optional<int64_t> sinceOtherWentMs) {
  if (match.Status == EStatus::Started) NoteSilentOther(match, userId, roomMs, false);
  if (match.Status != EStatus::Started || !match.Has(userId) || match.AwaySince.contains(userId)) {
    return;
  }
  int64_t& heard = match.HeardAt[userId];
  heard = std::max(heard, SinceOtherWent(context, match, userId, sinceOtherWentMs, 0));
  JudgeUnoffered(match, userId, heard, false);
  SettleWaiting(context, match);
}

void NoteDeparture(Context& context, MatchRecord& match, const std::string& userId,
                   const Departure& departure, std::optional<UnofferedWait> unoffered) {
  const int64_t silentMs = departure.SilentMs;
  const std::optional<int64_t>& stayingSilentMs = departure.StayingSilentMs;
  if (match.Status != EStatus::Started || !match.Has(userId)) return;
  // It asked to undo the match before its play, and goes now.
  if (match.CancelledBy == userId && !match.HasBeenPlayed) {
    CallOffUnplayed(context, match);
    if (match.HostId == userId) match.Status = EStatus::Cancelled;
    return;
  }
  const std::string otherId = match.OtherThan(userId).GetText("user_id");
  if (stayingSilentMs && !match.AwaySince.contains(otherId)) {
    const int64_t heard = context.Now - std::max<int64_t>(*stayingSilentMs, 0);
    int64_t& known = match.HeardAt.try_emplace(otherId, heard).first->second;
    known = std::max(known, heard);
    // What the service last heard of the one who stays, on its own clock, places that one against
    // a defeat that this player said while it was silent.
    NoteSilentOther(match, otherId,
                    departure.WentRoomMs + silentMs - std::max<int64_t>(*stayingSilentMs, 0),
                    false);
  }
  NoteSilentOther(match, userId, departure.WentRoomMs, true);
  // A broken link left when it fell silent, not when its time-out noticed that; a word of its
  // player's goal said meanwhile was said in its absence. Both are placed on the room service's
  // clock: the backend's, read as each hook came, took in how long each waited for the work
  // before it (a commit under a loaded disk), and any move of that clock between them, which
  // could place a word said before the going after it, or one said in the absence before it.
  const int64_t wentAt = std::max(match.Started, context.Now - silentMs);
  const int64_t awaySince =
      match.AwaySince
          .try_emplace(
              userId, std::max(match.Started, SinceOtherWent(context, match, userId,
                                                             departure.SinceOtherWentMs, silentMs)))
          .first->second;
  JudgeUnoffered(match, userId, awaySince, true);
  // Its give-up was claimed, and its defeat paid, while the room service still counted it in the
  // room, and no word of it was said there: it went with a link that broke as the player gave up.
  // The one who stays heard nothing of it, and played on against a board that nobody played,
  // waiting for a return that could change nothing, until its own goal fell: it showed a defeat
  // where the backend paid it the win. So too a returner that came back after the word went out
  // in its absence, and before the loser left. The room service tells only those who have not
  // heard it on their links.
  if (match.LoserId == userId && std::ranges::find(match.Settled, userId) != match.Settled.end()) {
    TellTheOneWhoStays(context, match, userId, EOutcome::Loss);
  }
  const bool hasWaitedOut =
      unoffered && HasWaitedOutItsTry(*unoffered) && !HasEndedBeforeTheReturn(match, userId);
  // A co-op returner that the other offered no snapshot of the match while it waited could not
  // play, and raised nothing: it is paid the waves begun meanwhile, as one that played them.
  if (hasWaitedOut && match.IsCoop && !match.IsAgainstAi && match.WaveWhenSeen) {
    int64_t& seen = (*match.WaveWhenSeen)[userId];
    seen = std::max(seen, match.Wave);
  }
  match.PlayedUntil.try_emplace(userId, wentAt);
  match.WaveWhenAway.try_emplace(userId, match.Wave);
  if (match.GoalsSaidFallen.size() == 1 && match.GoalsSaidFallen.front() == userId &&
      match.GoalSaidFallenRoomMs && *match.GoalSaidFallenRoomMs > departure.WentRoomMs) {
    match.IsGoalSaidFallenInAbsence = true;
  }
  // Once kept out, a returner stays so through the tries that follow, each also unoffered, which
  // add to its holds as the other may count them and may come when the other's link fails; only
  // a departure after it was offered the match, or with nobody left to offer it, is its own.
  // Gone while the other was silent by its words, it is judged once the other is heard or goes.
  // One that waited alone, the other away, is kept out only if the other comes back: one that
  // never does left the match, as its link broke.
  if (hasWaitedOut && unoffered->IsOtherAway) {
    match.AwaitedAloneId = userId;
  } else if (hasWaitedOut && IsKeptOut(*unoffered)) {
    match.KeptOutId = userId;
    match.UnofferedId.clear();
  } else if (hasWaitedOut) {
    match.UnofferedId = userId;
  } else if (!unoffered) {
    if (match.KeptOutId == userId) match.KeptOutId.clear();
    if (match.UnofferedId == userId) match.UnofferedId.clear();
    if (match.AwaitedAloneId == userId) match.AwaitedAloneId.clear();
  }
  SettleWaiting(context, match);
}

void NoteRoomClosed(Context& context, MatchRecord& match) {
  if (match.Status != EStatus::Started) return;
  match.IsRoomClosed = true;
  SettleWaiting(context, match);
}

void SettleRoomsOfEarlierRuns(Context& context) {
  const std::vector<Json> waiting = context.Db.Run(
      "SELECT id FROM matches WHERE json_array_length(document, '$.waiting') > 0 "
      "OR json_array_length(document, '$.given_up') > 0");
  for (const Json& row : waiting) {
    auto match = MatchRecord::Find(context.Db, row.GetText("id"));
    if (!match || match->Status != EStatus::Started || match->RoomRun == context.RunId) continue;
    CallOffUnplayed(context, *match);
    SettleWaiting(context, *match);
    match->Save(context.Db);
  }
}

void SettleForgotten(Context& context, MatchRecord& match) {
  CallOffUnplayed(context, match);
  if (match.Status != EStatus::Started) return;
  NoteRoomClosed(context, match);
  for (const std::string& id : {match.HostId, match.GuestId()}) {
    Player* player = context.FindPlayer(id);
    if (player && !match.HasClaimed(id)) Settle(context, match, *player, {});
  }
}

void Settle(Context& context, MatchRecord& match, Player& player, const Claim& asked) {
  Require(match.Status == EStatus::Started, Refusals::WrongMatchState);
  Require(!match.HasClaimed(player.Id), Refusals::AlreadyClaimed);
  const Claim claim = CheckPace(context, match, player, asked);
  ClearUnclaimed(match, player);
  // A "lose" claimed after the other went from the room, by one that was still in it or went
  // later, is the word of one who stayed, as its surrender said there would be. Before, it stood
  // against its sender if it reached the backend before the leaver's disconnect, and was the
  // sender's win if it came after, once that disconnect had been judged the leaver's defeat.
  const auto otherAway = match.AwaySince.find(match.OtherThan(player.Id).GetText("user_id"));
  const auto ownAway = match.AwaySince.find(player.Id);
  const bool hasOtherGoneFirst =
      otherAway != match.AwaySince.end() &&
      (ownAway == match.AwaySince.end() || otherAway->second <= ownAway->second);
  // One that bears out the master's word that its own goal fell loses by it, as before.
  const bool bearsOutAFall = match.GoalsSaidFallen == std::vector<std::string>{player.Id};
  const bool isOwnDefeatToPlace = !claim.HasWon.value_or(true) && !match.IsCoop &&
                                  !match.IsAgainstAi && !IsDecided(match) &&
                                  match.DefeatAloneId.empty() && !bearsOutAFall;
  if (isOwnDefeatToPlace && hasOtherGoneFirst) match.DefeatAloneId = player.Id;
  if (isOwnDefeatToPlace && match.AwaySince.empty())
    PlaceAgainstASilentOther(context, match, player);
  if (MustWait(context, match, player.Id, claim, context.Now)) {
    // Settled as soon as what the room service sees can tell.
    // One that came before play was seen is paid as play is seen, with the waves begun by then:
    // it waits for no report after.
    const int64_t claimedAt = match.HasBeenPlayed ? context.Now : 0;
    match.Waiting.push_back(
        {player.Id, claim.HasWon.value_or(false), claim.BossesKilled, claim.Wave, claimedAt});
    // A co-op claim that waits for the report of its wave waits so long at the most, whatever
    // comes meanwhile: weighed only at the match's next news, it was paid, past its bound, the
    // waves of whichever came first, the master's late word of the wave or anything else, and one
    // whose claimer stayed in the room with nothing more to tell waited on for good.
    if (match.IsCoop && claimedAt > 0) {
      context.WaitsUntil.push_back({match.Id, claimedAt + LongestReportLagMs});
    }
    return;
  }
  Pay(context, match, player, claim);
  SettleWaiting(context, match);
}

void GrantSeasonExp(Context& context, Player& player, int64_t amount) {
  Increase(player.SeasonPass(), "exp", amount);
  player.SeasonPass().Set("updated", context.Now);
}

}  // namespace Velmora::Backend::Matches
