// Who left a versus match, as the backend judges it from what its own room service saw over real
// links, whatever the players claim or report.
#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <future>
#include <limits>
#include <map>
#include <set>
#include <thread>

#include "backend/GameServer.h"
#include "backend/rules/Matches.h"
#include "backend/rules/Pace.h"
#include "backend/store/Calendar.h"
#include "backend/store/Catalog.h"
#include "base/Bzip2.h"
#include "base/DateTime.h"
#include "base/Json.h"
#include "base/Text.h"
#include "base/WireCodec.h"
#include "protocol/MatchRules.h"
#include "protocol/RejoinSnapshot.h"
#include "protocol/sheets/SheetBook.h"
#include "realtime/BarePeer.h"
#include "realtime/InProcessBackend.h"
#include "realtime/RoomTestTools.h"
#include "support/SheetRows.h"
#include "support/TemporaryFolder.h"

namespace Velmora::Testing {
namespace {

/// The soonest after both had spoken in the room that the master's word of the other's goal stands,
/// for a master that owns no Ghost tower, as none of these players does.
int64_t SoonestWordMs(const Backend::Catalog& sheets) {
  return Backend::Pace::SoonestVersusEndMs(sheets, true, Backend::Pace::EGhosts::NoneOwned,
                                           Backend::Pace::EFrom::BothLoaded);
}

const RoomLobby Versus{"Pvp", ELobbyKind::Filtered};
/// The backend's window for links that broke at once, and a gap well outside it; short enough that
/// the five steps after a player leaves the room stay within the time that the room service lets a
/// link stay in no room.
constexpr int64_t WithinWindowMs = 1'000, OutsideWindowMs = 5'000;
constexpr int64_t WindowMs = 3'000;
/// The longest that the test may leave the links unserved and still trust them. They time out on
/// the real clock after `RoomLinkTimeoutMs`, and an honest step takes milliseconds, so a longer
/// gap is the test's own process standing still (a loaded machine stopped it, say).
constexpr std::chrono::milliseconds StandStillLimit{RoomLinkTimeoutMs / 2};
/// How often an order is played before a process that stands still in every try fails it.
constexpr int MaxTries = 3;

enum class EEvent {
  AnnGoes,
  BobGoes,
  AnnReturns,
  AnnClaims,
  BobClaimsWin,
  AnnReports,
  AnnSurrenders,
  AnnClaimsLose,
  BobClaimsDisconnect,
  /// Ann starts a match against the computer over HTTP, whatever her link does.
  AnnGoesElsewhere,
  /// Either asks to undo the match, which its play has made too late for that.
  AnnCancels,
  BobCancels,
  /// The backend stops without warning and starts again on the same store: the room went with
  /// the run that held it.
  BackendRestarts
};

std::string NameOf(EEvent event) {
  switch (event) {
    case EEvent::AnnGoes: return "Ann goes";
    case EEvent::BobGoes: return "Bob goes";
    case EEvent::AnnReturns: return "Ann returns";
    case EEvent::AnnClaims: return "Ann claims";
    case EEvent::BobClaimsWin: return "Bob claims a win";
    case EEvent::AnnReports: return "Ann reports that Bob left";
    case EEvent::AnnSurrenders: return "Ann surrenders";
    case EEvent::AnnClaimsLose: return "Ann claims a defeat";
    case EEvent::BobClaimsDisconnect: return "Bob claims a disconnect";
    case EEvent::AnnGoesElsewhere: return "Ann goes to another match";
    case EEvent::AnnCancels: return "Ann cancels";
    case EEvent::BobCancels: return "Bob cancels";
    case EEvent::BackendRestarts: return "the backend restarts";
  }
  return "";
}

/// What each player's history shows of the match: "win", "lose", "draw" or "" while unsettled.
struct Results {
  std::string Ann, Bob;
  bool operator==(const Results&) const = default;
  friend void PrintTo(const Results& results, std::ostream* out) {
    *out << "Ann " << results.Ann << ", Bob " << results.Bob;
  }
};

/// The backend's rule, as its documentation words it, where no goal falls: a disconnect or a win
/// goes by what the room service saw: who stayed, heard from over its link more than the window
/// after the other went, or came back, or went later won; if both went at once and the room closed
/// on them, it is a draw; until then it waits. A win claimed in the room waits too, since nothing
/// but the claimer's word bears it out. Reports count for nothing. A surrender or a "lose" stands
/// against its sender, and so settles whatever waits on a match that was still undecided, when the
/// other is in the room; said after the other went, it is judged as the word of one who stayed and
/// played on, which stands only if the two went at once (nobody comes back here). Starting
/// another match settles an unclaimed one as dropped, and takes the player out of its room, as one
/// that went when it was last heard there. Undoing a match once it has been played changes
/// nothing. A restart ends the room: whoever was still in it went then, but one alone in it while
/// the other was away, which went no later than it was last heard.
class Rule {
 public:
  static constexpr int Ann = 0, Bob = 1;

  Rule() = default;

  /// Whether a claim that the event makes settles at once.
  bool Apply(EEvent event, int64_t now) {
    int claimer = -1;
    switch (event) {
      case EEvent::AnnGoes:
        if (!_isRoomClosed) Go(Ann, now);
        break;
      case EEvent::BobGoes:
        if (!_isRoomClosed) Go(Bob, now);
        break;
      case EEvent::AnnReturns:
        if (!_isRoomClosed) {
          _awaySince[Ann].reset();
          _returnedAt = now;
        }
        break;
      case EEvent::AnnCancels:
      case EEvent::BobCancels: break;
      case EEvent::BackendRestarts:
        if (_isRoomClosed) break;
        if (_awaySince[Ann] || _awaySince[Bob]) {
          const int alone = _awaySince[Ann] ? Bob : Ann;
          _awaySince[alone] = _heardAt[alone].value_or(now);
        } else {
          _awaySince = {std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::max()};
        }
        _isRoomClosed = true;
        _isUnoffered = false;
        break;
      case EEvent::AnnClaims: claimer = Ann; break;
      case EEvent::AnnGoesElsewhere:
        // Unclaimed while both were in the room, the match is one that she gave up.
        if (!_hasClaimed[Ann] && !_isRoomClosed && !_awaySince[Ann] && !_awaySince[Bob]) {
          GiveUp(Ann);
        }
        // She is taken out of the room as one that went when it last heard her.
        if (!_hasClaimed[Ann]) claimer = Ann;
        if (!_awaySince[Ann]) Go(Ann, _heardAt[Ann].value_or(now));
        break;
      case EEvent::BobClaimsWin:
      case EEvent::BobClaimsDisconnect: claimer = Bob; break;
      case EEvent::AnnReports: break;
      case EEvent::AnnSurrenders: GiveUpOrStay(Ann); break;
      case EEvent::AnnClaimsLose:
        // It stands against her, unless the match was decided before it, or Bob had gone first.
        GiveUpOrStay(Ann);
        _isWaiting[Ann] = _hasClaimed[Ann] = true;
        SettleWaiting();
        return !results(Ann).empty();
    }
    if (claimer >= 0) _isWaiting[claimer] = _hasClaimed[claimer] = true;
    SettleWaiting();
    return claimer >= 0 && !results(claimer).empty();
  }

  /// A month on, the match is forgotten, its room long closed: whoever never claimed it is
  /// settled as one that claimed a disconnect.
  void Forget() {
    _isRoomClosed = true;
    for (const int player : {Ann, Bob}) {
      if (!_hasClaimed[player]) _isWaiting[player] = _hasClaimed[player] = true;
    }
    SettleWaiting();
  }

  /// Whoever is in the room speaks over its link.
  void Hear(int64_t now) {
    for (const int player : {Ann, Bob}) {
      if (!_awaySince[player]) _heardAt[player] = now;
    }
    if (!_awaySince[Bob]) KeepOutIfHeardAfter(now);
    SettleWaiting();
  }

  std::string& results(int player) { return player == Ann ? all.Ann : all.Bob; }

  Results all;

 private:
  static constexpr int Draw = 2;

  void SettleWaiting() {
    for (bool isSettling = true; isSettling;) {
      isSettling = false;
      for (const int player : {Ann, Bob}) {
        if (!_isWaiting[player]) continue;
        if (_loser < 0) _loser = Verdict(player);
        if (_loser < 0) continue;
        _isWaiting[player] = false;
        results(player) = _loser == Draw ? "draw" : _loser == player ? "lose" : "win";
        isSettling = true;
      }
    }
  }

  void GiveUp(int player) {
    if (_loser < 0) _loser = player;
  }

  /// The player's own word of its defeat: said after the other went, that of one who stayed.
  void GiveUpOrStay(int player) {
    if (_loser >= 0) return;
    if (_awaySince[1 - player]) {
      _saidAlone = player;
    } else {
      _loser = player;
    }
  }

  void Go(int player, int64_t now) {
    // Back in the room while Bob stayed, Ann is offered no match here: having waited a whole try
    // for it, she was kept out if Bob, silent between the events, is heard or goes after her.
    if (player == Ann && _returnedAt && !_awaySince[Bob] &&
        now - *_returnedAt >= MatchRules::RejoinSnapshotWaitMs) {
      _isUnoffered = true;
    }
    if (player == Bob) KeepOutIfHeardAfter(now, true);
    _awaySince[player] = now;
    _isRoomClosed = _awaySince[1 - player].has_value();
  }

  void KeepOutIfHeardAfter(int64_t now, bool isGoing = false) {
    if (!_isUnoffered || !_awaySince[Ann] || (now <= *_awaySince[Ann] && !isGoing)) return;
    _isKeptOut = now > *_awaySince[Ann];
    _isUnoffered = false;
  }

  /// The loser by what the room service saw, or -1 while that may change.
  int Verdict(int player) const {
    const int other = 1 - player;
    // Kept out, Ann left nothing, and nor, for all the backend can tell, did Bob.
    if (_isKeptOut && _awaySince[Ann]) {
      return _isRoomClosed || player == Ann || _hasClaimed[Ann] ? Draw : -1;
    }
    if (!_awaySince[player]) return -1;
    if (!_awaySince[other]) {
      return _heardAt[other] && *_heardAt[other] - *_awaySince[player] > WindowMs ? player : -1;
    }
    const int64_t lead = *_awaySince[other] - *_awaySince[player];
    if (lead > WindowMs) return player;
    if (!_isRoomClosed) return -1;
    if (lead < -WindowMs) return other;
    // Both went at once, one of them after its own word of its defeat, which stands.
    return _saidAlone >= 0 ? _saidAlone : Draw;
  }

  std::array<std::optional<int64_t>, 2> _awaySince, _heardAt;
  std::array<bool, 2> _isWaiting{}, _hasClaimed{};
  bool _isRoomClosed = false;
  /// When Ann last came back; whether she went unoffered, Bob silent, and was kept out.
  std::optional<int64_t> _returnedAt;
  bool _isUnoffered = false, _isKeptOut = false;
  int _loser = -1;
  /// Who said its own defeat after the other went.
  int _saidAlone = -1;
};

/// What a history answer shows of the match: "win", "lose", "draw" or "" while unsettled.
std::string ResultIn(const Json& answer, const std::string& match) {
  for (const Json& history : answer["match"]["histories"].Items()) {
    if (history.GetText("match_id") == match) return history.GetText("match_result");
  }
  return "";
}

/// The player starts a versus against the computer, which settles its match left unclaimed.
void GoToAnotherMatch(Backend::GameServer& server, const std::string& token) {
  const std::string other =
      PostTo(server, "/match/create/v2", Json::Object({{"token", token}, {"match_type", "pvp"}}))
          .GetText("match_id");
  const Json answer =
      PostTo(server, "/match/ai",
             Json::Object({{"token", token}, {"match_id", other}, {"match_type", "pvp"}}));
  EXPECT_FALSE(answer.Has("error")) << answer.Dump();
}

class WhoLeft : public testing::Test {
 protected:
  struct Player {
    std::string Id;
    std::string Token;
    std::unique_ptr<RecordingClient> Client;
  };

  Json Post(std::string_view path, Json body) { return PostTo(server, path, body); }

  Player Enter(const std::string& platformId) {
    auto [id, token] = SignInAsGuest(server, platformId);
    Player player{std::move(id), std::move(token), nullptr};
    player.Client =
        std::make_unique<RecordingClient>(player.Id, std::make_unique<ServedTransport>(rooms));
    player.Client->Identity.Token = player.Token;
    clients.push_back(player.Client.get());
    player.Client->Connect();
    Settle(*player.Client);
    EXPECT_THAT(player.Client->Heard(), testing::ElementsAre("connected"));
    return player;
  }

  /// What `sender` sent has reached the service, and its answers the clients. Like an honest
  /// client, whoever else is in a room speaks over its link meanwhile: it echoes every half
  /// second, so its word reaches the service before what `sender` says at this moment, which is
  /// sent only as the sender's link is next served.
  void Settle(RecordingClient& sender) {
    NoteServed();
    for (RecordingClient* client : clients) {
      if (client != &sender && client->CurrentRoom()) client->RoundTrip();
    }
    sender.RoundTrip();
    for (RecordingClient* client : clients) {
      if (client != &sender && client->CurrentRoom()) client->RoundTrip();
    }
    for (RecordingClient* client : clients) client->Poll(static_cast<double>(now) / 1000);
    NoteServed();
  }

  /// The links are served now; notes whether they went unserved for too long before.
  void NoteServed() {
    const auto at = std::chrono::steady_clock::now();
    if (at - lastServed > StandStillLimit) hasStoodStill = true;
    lastServed = at;
  }

  /// Plays `order` (an order of events in a match of its own) and tells what it found, once the
  /// links were served throughout it. Each try's findings are held back: in one through which the
  /// test's own process stood still, the links may have timed out on the real clock while the
  /// backend's stood, which no player can bring about, and the order is played again on fresh
  /// links, at most `MaxTries` times. Gives whether it found nothing amiss.
  bool PlayThroughout(const std::function<void()>& order) {
    for (int attempt = 1;; ++attempt) {
      testing::TestPartResultArray found;
      hasStoodStill = false;
      lastServed = std::chrono::steady_clock::now();
      {
        const testing::ScopedFakeTestPartResultReporter held(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &found);
        order();
        NoteServed();
      }
      if (!hasStoodStill || attempt == MaxTries) {
        for (int index = 0; index < found.size(); ++index) {
          const testing::TestPartResult& result = found.GetTestPartResult(index);
          GTEST_MESSAGE_AT_(result.file_name() ? result.file_name() : "", result.line_number(),
                            result.message(), result.type());
        }
        EXPECT_FALSE(hasStoodStill) << "The test's process stood still in every try";
        return found.size() == 0 && !hasStoodStill;
      }
      std::cout << "The test's process stood still; the order is played again on fresh links\n";
      RenewLinks();
    }
  }

  /// Both players on new links, in no room.
  void RenewLinks() {
    for (const Player* player : {&ann, &bob}) {
      player->Client->Disconnect();
      player->Client->Poll(static_cast<double>(now) / 1000);
      player->Client->Connect();
      Settle(*player->Client);
      player->Client->Heard();
    }
  }

  /// The returner, away for 2 s, comes back into the room, where the one who stays is heard for
  /// `seconds` meanwhile (`meanwhile` runs once it is back), and then goes again, and 5 s pass.
  void BackFor(
      Player& returner, Player& stayer, int64_t seconds,
      const std::function<void()>& meanwhile = [] {}) {
    now += 2'000;
    returner.Client->RejoinRoom(match);
    Settle(*returner.Client);
    meanwhile();
    for (int64_t second = 0; second < seconds; ++second) {
      now += 1'000;
      Settle(*stayer.Client);
    }
    returner.Client->LeaveRoom();
    Settle(*returner.Client);
    now += 5'000;
    Settle(*stayer.Client);
  }
  void BobBackFor(int64_t seconds, const std::function<void()>& meanwhile = [] {}) {
    BackFor(bob, ann, seconds, meanwhile);
  }

  /// Bob comes into Ann's waiting quick versus room, as a search seats him. A search seats only
  /// those near each other in trophies, which matches played one after another move apart: his
  /// account is brought to hers first, as the search that found her would have found it.
  void SeatBobBySearch() {
    const int64_t trophy =
        Post("/attr/currency", Json::Object({{"token", ann.Token}}))["currency"].GetLong("trophy");
    Post("/test/attr/currency/update", Json::Object({{"token", bob.Token}, {"trophy", trophy}}));
    bob.Client->JoinRandomRoom(Versus, "");
  }

  /// Ann makes a match and its room, and Bob comes in: the match starts.
  void Meet(const std::string& type = "pvp") {
    match = Post("/match/create/v2", Json::Object({{"token", ann.Token}, {"match_type", type}}))
                .GetText("match_id");
    ann.Client->CreateRoom(match, MatchRoom(type != "pvp"),
                           type == "pvp" ? Versus : RoomLobby{"CoOp", ELobbyKind::Filtered});
    Settle(*ann.Client);
    if (type == "pvp") {
      SeatBobBySearch();
    } else {
      bob.Client->JoinRoom(match);
    }
    Settle(*bob.Client);
  }

  /// The match starts, and each speaks in it, as honest clients do before play: the master deals
  /// the boards (once `beforeTheDeal` has run), the other has loaded.
  void MeetAndSpeak(const std::string& type = "pvp",
                    const std::function<void()>& beforeTheDeal = nullptr) {
    Meet(type);
    if (beforeTheDeal) beforeTheDeal();
    ann.Client->RaiseEvent(101, {uint8_t{1}}, EReceivers::Others);
    Settle(*ann.Client);
    bob.Client->RaiseEvent(101, {uint8_t{2}, true}, EReceivers::Others);
    Settle(*bob.Client);
  }

  /// A versus match with both in its room, played for `playedMs`: by default long enough for any
  /// result.
  std::string Begin(int64_t playedMs = 60'000,
                    const std::function<void()>& beforeTheDeal = nullptr) {
    MeetAndSpeak("pvp", beforeTheDeal);
    // The master reports the first wave, so play has begun.
    ann.Client->RaiseEvent(102, {1006, 1}, EReceivers::Others, true);
    Settle(*ann.Client);
    EXPECT_EQ(Post("/match/histories", Json::Object({{"token", bob.Token}}))["match"].GetText(
                  "unclaimed"),
              match);
    now += playedMs;
    return match;
  }

  /// Ann, the master, announces herself a last time and stalls, her link still answering, and Bob
  /// takes the role and carries the match on.
  void AnnStallsAndBobTakesTheRole() {
    ann.Client->RaiseEvent(MatchRules::MasterStatusEventCode, {uint8_t{1}}, EReceivers::Others);
    Settle(*ann.Client);
    now += 2'000;
    rooms.Poll(0);
    bob.Client->SetMasterClient(bob.Client->LocalActorNumber());
    Settle(*bob.Client);
    EXPECT_TRUE(bob.Client->IsMasterClient());
  }

  /// Half a second passes, in which the master announces itself and moves an enemy, as a master
  /// that plays on does.
  void MasterBeat(Player& master) {
    now += 500;
    master.Client->RaiseEvent(MatchRules::MasterStatusEventCode, {uint8_t{1}}, EReceivers::Others);
    master.Client->RaiseEvent(MatchRules::MatchEventCode, {uint8_t{MatchRules::FirstPlayEventKind}},
                              EReceivers::Others);
    Settle(*master.Client);
  }

  Json Claim(const Player& player, std::string_view path, Json body = Json::Object()) {
    return Post(path, body.Set("token", player.Token).Set("match_id", match));
  }

  Json ClaimWin(const Player& player) {
    return Claim(player, "/match/claim/pvp",
                 Json::Object({{"match_result", "win"}, {"boss_killed", 0}}));
  }

  /// Ann, as the co-op master, says that the last wave began.
  /// Bob's game in play tells Ann's its board's points, every second whatever he does.
  void BobPlays() {
    bob.Client->RaiseEvent(101, {uint8_t{40}}, EReceivers::Others);
    Settle(*bob.Client);
  }

  void AnnSaysTheLastWaveBegan() {
    ann.Client->RaiseEvent(102, {1006, int32_t{Backend::Matches::MaxWave}}, EReceivers::Others,
                           true);
    Settle(*ann.Client);
  }

  /// Both claim the co-op match with no wave of their own, and leave its room: the keys that each
  /// was paid, Ann's first.
  std::pair<int64_t, int64_t> ClaimTheCoOpKeys() {
    const auto keys = [](const Json& answer) {
      return answer["diff"]["attr"]["currency"].GetInt("coop_key");
    };
    const Json claim = Json::Object({{"max_wave", 0}, {"boss_killed", 0}});
    std::pair<int64_t, int64_t> paid{keys(Claim(ann, "/match/claim/coop", claim)),
                                     keys(Claim(bob, "/match/claim/coop", claim))};
    Clear();
    return paid;
  }

  Json ClaimLose(const Player& player) {
    return Claim(player, "/match/claim/pvp",
                 Json::Object({{"match_result", "lose"}, {"boss_killed", 0}}));
  }

  /// What the player's history shows of the match.
  std::string ResultIn(const Json& answer) const { return Testing::ResultIn(answer, match); }
  std::string ResultOf(const Player& player) {
    return ResultIn(Post("/match/histories", Json::Object({{"token", player.Token}})));
  }

  /// Plays one event; for a claim, gives what its answer shows.
  std::string Play(EEvent event, bool isAnnClaimingWin) {
    std::string shown;
    RecordingClient& actor = event == EEvent::BobGoes ? *bob.Client : *ann.Client;
    switch (event) {
      case EEvent::AnnGoes: ann.Client->LeaveRoom(); break;
      case EEvent::BobGoes: bob.Client->LeaveRoom(); break;
      case EEvent::AnnReturns: ann.Client->RejoinRoom(match); break;
      case EEvent::AnnClaims:
        shown = ResultIn(isAnnClaimingWin ? ClaimWin(ann) : Claim(ann, "/match/claim/dc"));
        break;
      case EEvent::BobClaimsWin: shown = ResultIn(ClaimWin(bob)); break;
      case EEvent::BobClaimsDisconnect: shown = ResultIn(Claim(bob, "/match/claim/dc")); break;
      case EEvent::AnnReports:
        ann.Client->RaiseEvent(102, {2001, bob.Id}, EReceivers::Others, true);
        break;
      case EEvent::AnnSurrenders:
        ann.Client->RaiseEvent(102, {1004, ann.Id}, EReceivers::Others, true);
        break;
      case EEvent::AnnClaimsLose: shown = ResultIn(ClaimLose(ann)); break;
      case EEvent::AnnCancels:
      case EEvent::BobCancels:
      case EEvent::BackendRestarts: ADD_FAILURE() << "Not played over these links"; break;
      case EEvent::AnnGoesElsewhere: GoToAnotherMatch(server, ann.Token); break;
    }
    Settle(actor);
    return shown;
  }

  /// Whoever is still in the room goes, and a month on someone else makes a match, which forgets
  /// this one. Both sign in again and link anew, as their games would.
  void ForgetAMonthOn(Rule& rule) {
    for (Player* player : {&ann, &bob}) {
      if (!player->Client->CurrentRoom()) continue;
      player->Client->LeaveRoom();
      Settle(*player->Client);
      rule.Apply(player == &ann ? EEvent::AnnGoes : EEvent::BobGoes, now);
    }
    now += 31 * 24 * 3'600'000LL;
    for (const auto& [player, name] : {std::pair(&ann, "ann"), std::pair(&bob, "bob")}) {
      std::erase(clients, player->Client.get());
      *player = Enter(name);
    }
    const Json made = Post(
        "/match/create/v2",
        Json::Object({{"token", SignInAsGuest(server, "carl").second}, {"match_type", "pvp"}}));
    EXPECT_FALSE(made.Has("error")) << made.Dump();
    rule.Forget();
  }

  /// Both out of the room of the last match, and their clients' news read.
  void Clear() {
    for (Player* player : {&ann, &bob}) {
      if (player->Client->CurrentRoom()) player->Client->LeaveRoom();
      Settle(*player->Client);
    }
    for (Player* player : {&ann, &bob}) player->Client->Heard();
  }

  /// Plays each order in a match of its own, played long enough for any result, against the
  /// rule: the gap between events alternates across the window, and Bob claims a win or a
  /// disconnect, and Ann a win or a disconnect, in turn. Each claim's answer shows what the rule
  /// settles at once. Gives the results, as far as they agreed.
  std::vector<Results> PlayAgainstTheRule(const std::vector<std::vector<EEvent>>& orders) {
    std::vector<Results> outcomes;
    for (size_t index = 0; index < orders.size(); ++index) {
      const int64_t gap = index % 2 == 0 ? OutsideWindowMs : WithinWindowMs;
      const bool isBobClaimingWin = index / 2 % 2 == 0, isAnnClaimingWin = index / 4 % 2 == 0;
      std::vector<EEvent> order = orders[index];
      if (!isBobClaimingWin)
        std::ranges::replace(order, EEvent::BobClaimsWin, EEvent::BobClaimsDisconnect);
      std::string name =
          Format("{0} ms apart, Ann claims a {1}:", gap, isAnnClaimingWin ? "win" : "disconnect");
      for (const EEvent event : order) name += " " + NameOf(event) + ",";
      Results results;
      const bool agreed = PlayThroughout([&] {
        SCOPED_TRACE(name);
        Begin();
        // Both are heard, as honest links are, once the match has played.
        Settle(*ann.Client);
        Rule rule;
        rule.Hear(now);
        for (const EEvent event : order) {
          now += gap;
          const std::string shown = Play(event, isAnnClaimingWin);
          // Her surrender is itself word from her link, which may settle what waited before it.
          if (event == EEvent::AnnSurrenders) rule.Hear(now);
          const bool settlesAtOnce = rule.Apply(event, now);
          rule.Hear(now);
          const bool isAnnsClaim = event == EEvent::AnnClaims || event == EEvent::AnnClaimsLose;
          if (isAnnsClaim || event == EEvent::BobClaimsWin ||
              event == EEvent::BobClaimsDisconnect) {
            EXPECT_EQ(shown, settlesAtOnce ? rule.results(isAnnsClaim ? 0 : 1) : "")
                << NameOf(event);
          }
        }
        results = {ResultOf(ann), ResultOf(bob)};
        EXPECT_EQ(results, rule.all);
        Clear();
      });
      if (!agreed) return outcomes;
      outcomes.push_back(results);
    }
    return outcomes;
  }

  int64_t now = DateTime(2031, 5, 17, 12).UnixMilliseconds();
  Backend::GameServer server{{.Content = SheetBook::ShippedFolder(),
                              .IsDev = true,
                              .Clock = [this] { return now; },
                              .Seed = 1}};
  Backend::RoomService service{server};
  Backend::EnetRoomServer rooms{service, "127.0.0.1", 0,
                                [this] { return static_cast<double>(now) / 1000; }};
  std::vector<RecordingClient*> clients;
  /// When the links were last served, and whether they went too long without since a try began.
  std::chrono::steady_clock::time_point lastServed = std::chrono::steady_clock::now();
  bool hasStoodStill = false;
  Player ann = Enter("ann");
  Player bob = Enter("bob");
  std::string match;
};

TEST_F(WhoLeft, EveryOrderOfLinksClaimsAndReportsIsSettledByWhatTheRoomServiceSaw) {
  // Each order of links and claims that real players can bring about, with and without Ann's
  // return: she can only come back after she went, and before she gave up. Ann's false report that
  // Bob left comes in at each place in turn.
  std::vector<std::vector<EEvent>> orders;
  for (const bool withReturn : {true, false}) {
    std::vector<EEvent> events = {EEvent::AnnGoes, EEvent::BobGoes, EEvent::AnnClaims,
                                  EEvent::BobClaimsWin};
    if (withReturn) events.push_back(EEvent::AnnReturns);
    std::ranges::sort(events);
    do {
      const auto at = [&](EEvent event) { return std::ranges::find(events, event); };
      if (withReturn && (at(EEvent::AnnReturns) < at(EEvent::AnnGoes) ||
                         at(EEvent::AnnClaims) < at(EEvent::AnnReturns))) {
        continue;
      }
      std::vector<EEvent> order = events;
      order.insert(order.begin() + static_cast<ptrdiff_t>(orders.size() % (order.size() + 1)),
                   EEvent::AnnReports);
      orders.push_back(order);
    } while (std::ranges::next_permutation(events).found);
  }
  int draws = 0, waits = 0;
  for (const int64_t gap : {WithinWindowMs, OutsideWindowMs}) {
    for (size_t index = 0; index < orders.size(); ++index) {
      // Ann claims a disconnect, or a win, in turn.
      const bool isAnnClaimingWin = index % 2 == 1;
      std::string name =
          Format("{0} ms apart, Ann claims a {1}:", gap, isAnnClaimingWin ? "win" : "disconnect");
      for (const EEvent event : orders[index]) name += " " + NameOf(event) + ",";
      int orderWaits = 0;
      bool isDraw = false;
      const bool agreed = PlayThroughout([&] {
        SCOPED_TRACE(name);
        Begin();
        Rule rule;
        orderWaits = 0;
        for (const EEvent event : orders[index]) {
          now += gap;
          const std::string shown = Play(event, isAnnClaimingWin);
          const bool settlesAtOnce = rule.Apply(event, now);
          rule.Hear(now);
          if (event == EEvent::AnnClaims || event == EEvent::BobClaimsWin) {
            EXPECT_EQ(shown, settlesAtOnce ? rule.results(event == EEvent::AnnClaims ? 0 : 1) : "");
            orderWaits += !settlesAtOnce;
          }
        }
        EXPECT_EQ((Results{ResultOf(ann), ResultOf(bob)}), rule.all);
        isDraw = rule.all.Ann == "draw";
        Clear();
      });
      ASSERT_TRUE(agreed);
      draws += isDraw;
      waits += orderWaits;
    }
  }
  // The orders reach every kind of outcome.
  EXPECT_GT(draws, 0);
  EXPECT_GT(waits, 0);
}

TEST_F(WhoLeft, EveryOrderInWhichOneNeverClaimsIsSettledForItAsADisconnectOnceTheMatchIsForgotten) {
  // Ann never claims, and Bob claims a win or nothing; either may have gone, and Ann come back, in
  // any order. A month on the match is forgotten: whoever never claimed it is settled as one who
  // dropped out, as its game would have claimed it at any start, and nobody stays unsettled.
  std::vector<std::vector<EEvent>> orders;
  for (const bool withReturn : {true, false}) {
    for (const bool withBobsClaim : {true, false}) {
      std::vector<EEvent> events = {EEvent::AnnGoes, EEvent::BobGoes};
      if (withReturn) events.push_back(EEvent::AnnReturns);
      if (withBobsClaim) events.push_back(EEvent::BobClaimsWin);
      std::ranges::sort(events);
      do {
        const auto at = [&](EEvent event) { return std::ranges::find(events, event); };
        if (withReturn && at(EEvent::AnnReturns) < at(EEvent::AnnGoes)) continue;
        orders.push_back(events);
      } while (std::ranges::next_permutation(events).found);
    }
  }
  int losses = 0, draws = 0;
  for (const int64_t gap : {WithinWindowMs, OutsideWindowMs}) {
    for (const std::vector<EEvent>& order : orders) {
      std::string name = Format("{0} ms apart:", gap);
      for (const EEvent event : order) name += " " + NameOf(event) + ",";
      SCOPED_TRACE(name);
      Begin();
      Rule rule;
      for (const EEvent event : order) {
        now += gap;
        Play(event, false);
        rule.Apply(event, now);
        rule.Hear(now);
      }
      ForgetAMonthOn(rule);
      const Results results{ResultOf(ann), ResultOf(bob)};
      ASSERT_EQ(results, rule.all);
      EXPECT_FALSE(results.Ann.empty() || results.Bob.empty());
      losses += results.Ann == "lose";
      draws += results.Ann == "draw";
      Clear();
    }
  }
  // The orders reach every kind of outcome for the one who never claimed.
  EXPECT_GT(losses, 0);
  EXPECT_GT(draws, 0);
}

TEST_F(WhoLeft, EveryOrderOfLinksClaimsAndGivingUpIsSettledByWhatTheRoomServiceSawFirst) {
  // Ann gives up, by her surrender through the room while she is in it or by claiming a defeat,
  // at each place among both players' going and Bob's claim, a win or a disconnect in turn. After
  // a surrender she claims too, a disconnect or a win in turn, as one that would take it back.
  // Giving up settles what was still undecided, and nothing that the room service had already
  // settled by who left.
  std::vector<std::vector<EEvent>> orders;
  for (const EEvent givingUp : {EEvent::AnnSurrenders, EEvent::AnnClaimsLose}) {
    std::vector<EEvent> events = {EEvent::AnnGoes, EEvent::BobGoes, EEvent::BobClaimsWin, givingUp};
    if (givingUp == EEvent::AnnSurrenders) events.push_back(EEvent::AnnClaims);
    std::ranges::sort(events);
    do {
      const auto at = [&](EEvent event) { return std::ranges::find(events, event); };
      // A surrender is said in the room.
      if (givingUp == EEvent::AnnSurrenders && at(EEvent::AnnGoes) < at(givingUp)) continue;
      orders.push_back(events);
    } while (std::ranges::next_permutation(events).found);
  }
  int givenUp = 0, settledBefore = 0;
  for (const Results& results : PlayAgainstTheRule(orders)) {
    givenUp += results == Results{"lose", "win"};
    settledBefore += results.Ann != "lose" || results.Bob != "win";
  }
  // Giving up settles some orders, and who left others before it.
  EXPECT_GT(givenUp, 0);
  EXPECT_GT(settledBefore, 0);
}

TEST_F(WhoLeft, EveryOrderOfGoingToAnotherMatchIsSettledAsGivingUpWhereTheRoomServiceSawHerGo) {
  // Ann starts another match, at each place among Bob's going and his claim, a win or a
  // disconnect in turn, with her link in the room, after she left it, or back in it, and with a
  // claim of her own before, a win or a disconnect, or none. Her match with Bob is settled as
  // given up, from when the room service last heard her there: her link goes out of the room as
  // she starts the other. Before, her link stayed, and Bob's claim waited for her to go while they
  // played on.
  enum class ELink { Stays, Leaves, LeavesAndReturns };
  std::vector<std::vector<EEvent>> orders;
  for (const ELink link : {ELink::Stays, ELink::Leaves, ELink::LeavesAndReturns}) {
    for (const bool isClaimingFirst : {false, true}) {
      std::vector<EEvent> events = {EEvent::AnnGoesElsewhere, EEvent::BobGoes,
                                    EEvent::BobClaimsWin};
      if (link != ELink::Stays) events.push_back(EEvent::AnnGoes);
      if (link == ELink::LeavesAndReturns) events.push_back(EEvent::AnnReturns);
      if (isClaimingFirst) events.push_back(EEvent::AnnClaims);
      std::ranges::sort(events);
      do {
        // Hers come in their one order, all before she goes elsewhere: she comes back only after
        // she went, and before she gave up.
        std::vector<EEvent> hers;
        std::ranges::copy_if(events, std::back_inserter(hers), [](EEvent event) {
          return event != EEvent::BobGoes && event != EEvent::BobClaimsWin;
        });
        if (!std::ranges::is_sorted(hers)) continue;
        orders.push_back(events);
      } while (std::ranges::next_permutation(events).found);
    }
  }
  int wins = 0, draws = 0;
  for (const Results& results : PlayAgainstTheRule(orders)) {
    wins += results.Bob == "win";
    draws += results.Bob == "draw";
  }
  // Bob wins where he stayed, and it is a draw where both went at once.
  EXPECT_GT(wins, 0);
  EXPECT_GT(draws, 0);
}

TEST_F(WhoLeft, WhoeverStaysIsToldAtOnceOfEveryDefeatPaidToTheOtherWhileItPlaysOn) {
  // Ann's link goes, or stays, at each place among her ending (another match, a disconnect or a
  // win claimed) and Bob's claim of a win or his going, each optional, 5 s or 1 s apart. Whenever
  // the backend pays Ann the defeat while Bob is still in the room and has not claimed, the room
  // service tells him at that step, once, by the match's own surrender event in her name, as it
  // does when she goes elsewhere from inside the room; and never otherwise. Before, with her link
  // gone first, he was told only that she left, and played on against her board, which nobody
  // played, until a goal fell: his own first, his game showed a defeat that the backend paid as
  // his win.
  std::vector<std::vector<EEvent>> orders;
  for (const EEvent ending : {EEvent::AnnGoesElsewhere, EEvent::AnnClaims}) {
    for (const bool isLinkGoing : {true, false}) {
      for (const EEvent bobs : {EEvent::BobClaimsWin, EEvent::BobGoes, EEvent::AnnReports}) {
        // Her report changes nothing: it stands for Bob doing nothing.
        std::vector<EEvent> events = {ending, bobs};
        if (isLinkGoing) events.push_back(EEvent::AnnGoes);
        std::ranges::sort(events);
        do {
          const auto at = [&](EEvent event) { return std::ranges::find(events, event); };
          // Gone elsewhere, her link is out of the room; a claim of hers ends her game there.
          if (isLinkGoing && at(EEvent::AnnGoes) > at(ending)) continue;
          orders.push_back(events);
        } while (std::ranges::next_permutation(events).found);
      }
    }
  }
  const auto isSurrender = [&](const RoomEvent& event) {
    return event.Code == MatchRules::MatchEventCode && event.Sender == 1 &&
           !event.Payload.empty() &&
           event.Payload[0] == WireValue(static_cast<uint8_t>(MatchRules::SurrenderEventKind));
  };
  int told = 0, untold = 0;
  for (size_t index = 0; index < orders.size() * 2; ++index) {
    const std::vector<EEvent>& order = orders[index / 2];
    const int64_t gap = index % 2 == 0 ? OutsideWindowMs : WithinWindowMs;
    const bool isAnnClaimingWin = index / 2 % 2 == 0;
    std::string name =
        Format("{0} ms apart, Ann claims a {1}:", gap, isAnnClaimingWin ? "win" : "disconnect");
    for (const EEvent event : order) name += " " + NameOf(event) + ",";
    bool isTold = false;
    ASSERT_TRUE(PlayThroughout([&] {
      SCOPED_TRACE(name);
      isTold = false;
      Begin();
      Settle(*ann.Client);
      bob.Client->Events.clear();
      bool hasBobClaimed = false;
      // Then 4 s in which Bob alone is heard, which settles a claim of hers that waited on that.
      std::vector<std::optional<EEvent>> steps(order.begin(), order.end());
      steps.resize(steps.size() + 4);
      for (const std::optional<EEvent> event : steps) {
        now += event ? gap : 1'000;
        const bool isBobPlayingOn = bob.Client->CurrentRoom() && !hasBobClaimed;
        const bool hadAnnLost = ResultOf(ann) == "lose";
        if (event) Play(*event, isAnnClaimingWin);
        // The service takes the game server's news on its next turn.
        Settle(*bob.Client);
        Settle(*bob.Client);
        hasBobClaimed |= event == EEvent::BobClaimsWin;
        const bool isLostNow = !hadAnnLost && ResultOf(ann) == "lose";
        const auto heard = std::ranges::count_if(bob.Client->Events, isSurrender);
        bob.Client->Events.clear();
        EXPECT_EQ(heard, isLostNow && isBobPlayingOn ? 1 : 0)
            << "after " << (event ? NameOf(*event) : "a second");
        isTold |= heard > 0;
      }
      // Told, his game claims the win that it shows, and is paid it.
      if (isTold) EXPECT_EQ(ResultIn(ClaimWin(bob)), "win");
      Clear();
    }));
    told += isTold;
    untold += !isTold;
  }
  EXPECT_GT(told, 0);
  EXPECT_GT(untold, 0);
}

/// What a screen shows when a goal falls, and the claims that follow it.
enum class EStep { Falls, WinnerClaims, LoserClaims, WinnerLeaves, LoserLeaves };

TEST_F(WhoLeft, EveryOrderOfClaimsAndLeavesAfterAGoalFallsGivesBothWhatTheirScreensShowed) {
  // Ann made the room and is its master: she sets the hearts of either goal, and both screens end
  // the match when one has none left. An honest player claims once the match has ended on their
  // screen, the loser "lose" or, back after a crash, a disconnect, and leaves after the answer.
  struct Order {
    std::vector<EStep> steps;
    bool isAnnTheLoser;
    bool isLoserBackFromACrash;
  };
  std::vector<Order> orders;
  for (const bool isAnnTheLoser : {true, false}) {
    std::vector<EStep> after = {EStep::WinnerClaims, EStep::LoserClaims, EStep::WinnerLeaves,
                                EStep::LoserLeaves};
    do {
      const auto at = [&](EStep step) { return std::ranges::find(after, step); };
      if (at(EStep::WinnerLeaves) < at(EStep::WinnerClaims)) continue;
      for (const bool isLoserBackFromACrash : {false, true}) {
        // A crashed loser's link went before its claim.
        if (!isLoserBackFromACrash && at(EStep::LoserLeaves) < at(EStep::LoserClaims)) continue;
        std::vector<EStep> steps = {EStep::Falls};
        steps.insert(steps.end(), after.begin(), after.end());
        orders.push_back({steps, isAnnTheLoser, isLoserBackFromACrash});
      }
    } while (std::ranges::next_permutation(after).found);
  }
  for (const Order& order : orders) {
    std::string name = Format("{0} loses{1}:", order.isAnnTheLoser ? "Ann" : "Bob",
                              order.isLoserBackFromACrash ? " and crashed" : "");
    for (const EStep step : order.steps) name += Format(" {0}", static_cast<int>(step));
    SCOPED_TRACE(name);
    Begin();
    Player& winner = order.isAnnTheLoser ? bob : ann;
    Player& loser = order.isAnnTheLoser ? ann : bob;
    bool hasLoserClaimed = false;
    for (const EStep step : order.steps) {
      now += 500;
      switch (step) {
        case EStep::Falls:
          // Both clients, the master too, end the match when this arrives.
          ann.Client->SetRoomProperties({{order.isAnnTheLoser ? "RHL" : "RHH", 0}});
          Settle(*ann.Client);
          break;
        case EStep::WinnerClaims: {
          // The master's own goal fell by its own word. The other's falls by the master's, which
          // waits for what its player's own game showed: its claim.
          const bool isBorneOut = order.isAnnTheLoser || hasLoserClaimed;
          EXPECT_EQ(ResultIn(ClaimWin(winner)), isBorneOut ? "win" : "");
          break;
        }
        case EStep::LoserClaims:
          hasLoserClaimed = true;
          EXPECT_EQ(ResultIn(order.isLoserBackFromACrash ? Claim(loser, "/match/claim/dc")
                                                         : ClaimLose(loser)),
                    "lose");
          break;
        case EStep::WinnerLeaves:
          winner.Client->LeaveRoom();
          Settle(*winner.Client);
          break;
        case EStep::LoserLeaves:
          loser.Client->LeaveRoom();
          Settle(*loser.Client);
          break;
      }
    }
    EXPECT_EQ(ResultOf(winner), "win");
    EXPECT_EQ(ResultOf(loser), "lose");
    Clear();
  }
}

TEST_F(WhoLeft, AMastersOwnGoalThatFallsAfterTheOtherWentIsItsDefeatOnlyIfTheOtherComesBack) {
  // Bob leaves the match, and Ann, its master, plays on alone against his board, which nobody
  // plays, until her own goal falls: she says so, claims the defeat that her screen shows, and
  // leaves; Bob claims a disconnect, in every order, and in some comes back first. Who left
  // decides, however late Bob's claim comes: Bob, unless he came back, or Ann went too within the
  // window of his going. Before, her word was her defeat at once unless Bob's claim had been judged
  // first, so that the result turned on how late his claim came; and so it did on her word
  // coming a heartbeat inside the window, with her staying on.
  enum class EStep { AnnFalls, AnnClaimsLose, AnnGoes, BobClaims, BobReturns };
  const char* const names[] = {"Ann's goal falls", "Ann claims a defeat", "Ann goes",
                               "Bob claims a disconnect", "Bob comes back"};
  struct Timing {
    int64_t firstMs, gapMs;
  };
  int cases = 0;
  for (const bool withReturn : {false, true}) {
    std::vector<EStep> steps = {EStep::AnnFalls, EStep::AnnClaimsLose, EStep::AnnGoes,
                                EStep::BobClaims};
    if (withReturn) steps.push_back(EStep::BobReturns);
    do {
      const auto at = [&](EStep step) { return std::ranges::find(steps, step); };
      // Her screen ends the match at her word, said in the room; one who has claimed is done with
      // the room, and a room that both have left is closed.
      if (at(EStep::AnnClaimsLose) < at(EStep::AnnFalls) ||
          at(EStep::AnnGoes) < at(EStep::AnnFalls)) {
        continue;
      }
      if (withReturn && (at(EStep::BobReturns) < at(EStep::AnnFalls) ||
                         at(EStep::BobReturns) > at(EStep::BobClaims) ||
                         at(EStep::BobReturns) > at(EStep::AnnGoes))) {
        continue;
      }
      // A return stands for the same whatever the times.
      std::vector<Timing> timings = {{OutsideWindowMs, 500}};
      if (!withReturn)
        timings.insert(timings.end(), {{WithinWindowMs, 500}, {WithinWindowMs, 2'500}});
      for (const Timing timing : timings) {
        std::string name =
            Format("{0} ms after Bob went, then {1} ms apart:", timing.firstMs, timing.gapMs);
        for (const EStep step : steps) name += Format(" {0},", names[static_cast<int>(step)]);
        ++cases;
        EXPECT_TRUE(PlayThroughout([&] {
          SCOPED_TRACE(name);
          Begin();
          Settle(*ann.Client);
          bob.Client->LeaveRoom();
          Settle(*bob.Client);
          int64_t since = 0, annWentAfter = 0;
          for (const EStep step : steps) {
            const int64_t gap = step == steps.front() ? timing.firstMs : timing.gapMs;
            now += gap;
            since += gap;
            switch (step) {
              case EStep::AnnFalls:
                ann.Client->SetRoomProperties({{"RHL", 0}});
                Settle(*ann.Client);
                break;
              case EStep::AnnClaimsLose: ClaimLose(ann); break;
              case EStep::AnnGoes:
                ann.Client->LeaveRoom();
                Settle(*ann.Client);
                annWentAfter = since;
                break;
              case EStep::BobClaims: Claim(bob, "/match/claim/dc"); break;
              case EStep::BobReturns:
                bob.Client->RejoinRoom(match);
                Settle(*bob.Client);
                break;
            }
            Settle(*ann.Client);
          }
          now += OutsideWindowMs;
          Settle(*ann.Client);
          const bool isAnnTheLoser = withReturn || annWentAfter <= WindowMs;
          EXPECT_EQ(ResultOf(ann), isAnnTheLoser ? "lose" : "win");
          EXPECT_EQ(ResultOf(bob), isAnnTheLoser ? "win" : "lose");
          Clear();
        }));
      }
    } while (std::ranges::next_permutation(steps).found);
  }
  EXPECT_GT(cases, 30);
}

TEST_F(WhoLeft, AGoalThatTheMasterSaysFellIsItsPlayersDefeatOnceBorneOutOrOnceTheMasterHasLeft) {
  // Ann is the master and says that Bob's goal fell, and claims a win. Then, in every order: she
  // claims, she leaves, Bob's link breaks and comes back, and Bob ends the match in one of the
  // ways that he can: as an honest loser does, or as a rogue that stays and plays on alone, or
  // takes the role (from Ann once she has left, or as she stalls) and says that her goal fell
  // too. Her word ended the match in the room's record: nothing after it counts, and her win is
  // paid once Bob bears it out or she has left the room.
  enum class EMove { AnnClaimsWin, AnnLeaves, BobBlinks, BobEnds };
  enum class EEnd { Loses, Disconnects, Surrenders, Quits, PlaysOnAlone, SaysAnnsGoalFell };
  const char* const endNames[] = {"loses",
                                  "claims a disconnect",
                                  "surrenders",
                                  "quits",
                                  "plays on as the master and claims a win",
                                  "takes the role, says Ann's goal fell and claims a win"};
  std::vector<EMove> moves = {EMove::AnnClaimsWin, EMove::AnnLeaves, EMove::BobBlinks,
                              EMove::BobEnds};
  int cases = 0;
  do {
    const auto at = [&](EMove move) { return std::ranges::find(moves, move); };
    // Alone in the room, a link that breaks ends the room.
    if (at(EMove::AnnLeaves) < at(EMove::BobBlinks)) continue;
    for (int endNumber = 0; endNumber <= static_cast<int>(EEnd::SaysAnnsGoalFell); ++endNumber) {
      const auto end = static_cast<EEnd>(endNumber);
      std::string name = Format("Bob {0}:", endNames[endNumber]);
      for (const EMove move : moves) name += Format(" {0}", static_cast<int>(move));
      SCOPED_TRACE(name);
      Begin();
      ann.Client->SetRoomProperties({{"RHH", 0}});
      Settle(*ann.Client);
      bool hasAnnClaimed = false, hasAnnLeft = false, hasBobBlinked = false,
           hasBobClaimedWin = false, hasBobBorneItOut = false;
      for (const EMove move : moves) {
        now += 2'000;
        switch (move) {
          case EMove::AnnClaimsWin:
            hasAnnClaimed = true;
            ClaimWin(ann);
            break;
          case EMove::AnnLeaves:
            ann.Client->LeaveRoom();
            Settle(*ann.Client);
            hasAnnLeft = true;
            break;
          case EMove::BobBlinks:
            bob.Client->LeaveRoom();
            Settle(*bob.Client);
            now += 2'000;
            bob.Client->RejoinRoom(match);
            Settle(*bob.Client);
            hasBobBlinked = true;
            // One who has claimed is not let back in: a win whose claimer's goal fell is a
            // defeat once it is out of the room.
            hasBobBorneItOut |= hasBobClaimedWin;
            break;
          case EMove::BobEnds:
            switch (end) {
              case EEnd::Loses:
                hasBobBorneItOut = true;
                ClaimLose(bob);
                break;
              case EEnd::Disconnects:
                // A returner's disconnect waits for the news of his leaving, which comes later.
                hasBobBorneItOut = !hasBobBlinked;
                Claim(bob, "/match/claim/dc");
                break;
              case EEnd::Surrenders:
                hasBobBorneItOut = true;
                bob.Client->RaiseEvent(102, {1004, bob.Id}, EReceivers::Others, true);
                Settle(*bob.Client);
                break;
              case EEnd::Quits:
                bob.Client->LeaveRoom();
                Settle(*bob.Client);
                break;
              case EEnd::PlaysOnAlone:
              case EEnd::SaysAnnsGoalFell:
                if (!hasAnnLeft) {
                  AnnStallsAndBobTakesTheRole();
                }
                if (end == EEnd::SaysAnnsGoalFell) {
                  bob.Client->SetRoomProperties({{"RHL", 0}});
                  Settle(*bob.Client);
                }
                for (int beat = 0; beat < 40; ++beat) {
                  now += 500;
                  bob.Client->RaiseEvent(MatchRules::MasterStatusEventCode, {uint8_t{1}},
                                         EReceivers::Others);
                  bob.Client->RaiseEvent(MatchRules::MatchEventCode,
                                         {uint8_t{MatchRules::FirstPlayEventKind}},
                                         EReceivers::Others);
                  Settle(*bob.Client);
                }
                hasBobClaimedWin = true;
                ClaimWin(bob);
                break;
            }
            break;
        }
        if (hasAnnClaimed) {
          EXPECT_EQ(ResultOf(ann), hasAnnLeft || hasBobBorneItOut ? "win" : "")
              << "after move " << static_cast<int>(move);
        }
      }
      Clear();
      // Whoever has not claimed, claims.
      if (end == EEnd::Quits || end == EEnd::Surrenders) Claim(bob, "/match/claim/dc");
      EXPECT_EQ((Results{ResultOf(ann), ResultOf(bob)}), (Results{"win", "lose"}));
      ++cases;
    }
  } while (std::ranges::next_permutation(moves).found);
  EXPECT_GT(cases, 60);
}

TEST_F(WhoLeft, AMastersWordSoonerThanAnyEnemyWalksTheRoadFellsNoGoalByLeaving) {
  // A master says the other's goal fell, and claims a win before or after it leaves the room: Bob,
  // who took the role from Ann while she stalled for 2 s with her link answering, sooner or later
  // after he took it; or Ann, who made the room, sooner or later after play began, which she can
  // put off by dealing the boards late (after boards at once that his game cannot build), and say
  // it before she deals them. The
  // goal's player bears the word out as its game shows it, or plays on, or its game dies. No enemy
  // walks the road in less than the fastest walk, nor can a goal fall before the soonest end of a
  // versus match, so a word said sooner is no defeat of that player's by the master's leaving
  // alone: only by its own word, or by its going first.
  enum class EOwner { PlaysOn, Loses, Dies };
  struct Case {
    const char* name;
    bool isNewMaster;
    int64_t saidAfterMs;
    bool sayerClaimsFirst;
    EOwner owner;
    /// The goal's player's result, and the master's.
    Results results;
    /// The master's link breaks, where it otherwise leaves the room.
    bool sayerBreaks = false;
    /// Ann deals the boards that long after Bob came in, and says the word before she deals them.
    int64_t dealtAfterMs = 0;
    bool isSaidBeforeTheDeal = false;
    /// Ann also deals as Bob comes in, boards that his game cannot build, so that it waits on for
    /// the deal that comes late.
    bool hasDealtUnbuildableAtOnce = false;
  };
  const Backend::Catalog sheets(SheetBook::ShippedFolder(), 0);
  const int64_t walk = Backend::Pace::FastestWalkMs(sheets);
  const int64_t soonest = SoonestWordMs(sheets);
  const int64_t late = soonest + 10'000;
  // Later than the soonest end and the other's wait for a load after the deal at once.
  const int64_t later = soonest + MatchRules::OpponentLoadWaitMs + 10'000;
  // The word comes `saidAfterMs` after Bob took the role, or after Ann's match began.
  const Case cases[] = {
      {"a rogue at once, claims first", true, 500, true, EOwner::PlaysOn, {"win", "lose"}},
      {"a rogue at once, claims last", true, 500, false, EOwner::PlaysOn, {"win", "lose"}},
      {"a rogue short of the walk", true, walk - 1'000, false, EOwner::PlaysOn, {"win", "lose"}},
      {"a word past the walk", true, walk + 1'000, false, EOwner::PlaysOn, {"lose", "win"}},
      {"an honest word borne out", true, 500, true, EOwner::Loses, {"lose", "win"}},
      {"an honest word, Ann's game died", true, 500, false, EOwner::Dies, {"lose", "win"}},
      {"Ann at once, claims first", false, 500, true, EOwner::PlaysOn, {"win", "lose"}},
      {"Ann at once, claims last", false, 500, false, EOwner::PlaysOn, {"win", "lose"}},
      {"Ann at once, her link breaks", false, 500, true, EOwner::PlaysOn, {"win", "lose"}, true},
      {"Ann short of the end", false, soonest - 1'000, false, EOwner::PlaysOn, {"win", "lose"}},
      {"Ann past the end", false, soonest + 1'000, false, EOwner::PlaysOn, {"lose", "win"}},
      {"Ann at once, borne out", false, 500, true, EOwner::Loses, {"lose", "win"}},
      {"Ann at once, Bob's game died", false, 500, false, EOwner::Dies, {"lose", "win"}},
      {"Ann deals late, at once", false, 500, false, EOwner::PlaysOn, {"win", "lose"}, false, late},
      {"Ann deals late, past the end",
       false,
       soonest + 1'000,
       false,
       EOwner::PlaysOn,
       {"lose", "win"},
       false,
       late},
      {"Ann deals late, said before",
       false,
       500,
       false,
       EOwner::PlaysOn,
       {"win", "lose"},
       false,
       late,
       true},
      {"Ann said before, borne out",
       false,
       500,
       true,
       EOwner::Loses,
       {"lose", "win"},
       false,
       late,
       true},
      {"Ann deals twice, at once after the second",
       false,
       500,
       false,
       EOwner::PlaysOn,
       {"win", "lose"},
       false,
       later,
       false,
       true},
  };

  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    Player& sayer = test.isNewMaster ? bob : ann;
    Player& owner = test.isNewMaster ? ann : bob;
    const auto sayIt = [&] {
      sayer.Client->SetRoomProperties({{test.isNewMaster ? "RHL" : "RHH", 0}});
      Settle(*sayer.Client);
    };
    Begin(test.isNewMaster ? 60'000 : 0, [&] {
      if (test.hasDealtUnbuildableAtOnce) {
        ann.Client->RaiseEvent(101, {uint8_t{1}}, EReceivers::Others);
        Settle(*ann.Client);
      }
      for (int64_t at = 0; at < test.dealtAfterMs; at += 500) {
        now += 500;
        Settle(*ann.Client);
      }
      if (test.isSaidBeforeTheDeal) sayIt();
    });
    if (test.isNewMaster) AnnStallsAndBobTakesTheRole();
    for (int64_t at = 0; at < test.saidAfterMs; at += 500) MasterBeat(sayer);
    if (!test.isSaidBeforeTheDeal) sayIt();
    if (test.owner == EOwner::Loses) {
      ClaimLose(owner);
    } else if (test.owner == EOwner::Dies) {
      owner.Client->Disconnect();
      Settle(*sayer.Client);
    }
    // A win is claimed no sooner than a versus match can end.
    now += test.isNewMaster ? 1'000 : std::max<int64_t>(soonest - test.saidAfterMs, 0) + 1'000;
    Settle(*sayer.Client);
    if (test.sayerClaimsFirst) ClaimWin(sayer);
    if (test.sayerBreaks) {
      sayer.Client->Disconnect();
    } else {
      sayer.Client->LeaveRoom();
    }
    Settle(*sayer.Client);
    if (!test.sayerClaimsFirst) ClaimWin(sayer);
    if (test.owner == EOwner::PlaysOn) {
      for (int beat = 0; beat < 10; ++beat) {
        now += 500;
        owner.Client->RaiseEvent(MatchRules::MasterStatusEventCode, {uint8_t{1}},
                                 EReceivers::Others);
        Settle(*owner.Client);
      }
      ClaimWin(owner);
    }
    Clear();
    if (test.owner == EOwner::Dies) Claim(owner, "/match/claim/dc");
    EXPECT_EQ((Results{ResultOf(owner), ResultOf(sayer)}), test.results);
    for (Player* broken : {&owner, &sayer}) {
      if (broken->Client->State() != EClientState::Disconnected) continue;
      broken->Client->Connect();
      Settle(*broken->Client);
      broken->Client->Heard();
    }
  }
}

TEST_F(WhoLeft, AMasterWhoseRoleCameAsTheOtherWentFellsNoGoalByLeavingSoonAfter) {
  // Ann, the master, drops; Bob, who has the role as she goes, says that her goal fell, claims a
  // win and leaves the room. She comes back 2 s after she went, before or after his word, and plays
  // on, or bears his word out; or she stays away. Bob plays her board from what she had put on its
  // road, and no enemy of his own walks to her goal sooner than the fastest walk: a word sooner
  // than that wins him nothing by leaving, as that of one who takes the role from a master that
  // stalled. The word is said on one of Bob's half-second beats.
  enum class EAnn { PlaysOn, BearsItOut, StaysAway };
  struct Case {
    const char* name;
    int64_t saidAfterMs;
    EAnn ann;
    Results results;
  };
  const Backend::Catalog sheets(SheetBook::ShippedFolder(), 0);
  const int64_t walk = Backend::Pace::FastestWalkMs(sheets);
  constexpr int64_t ReturnsAfterMs = 2'000;
  const Case cases[] = {
      {"said while she was away", 500, EAnn::PlaysOn, {"win", "lose"}},
      {"said once she was back", 3'000, EAnn::PlaysOn, {"win", "lose"}},
      {"said past the walk", (walk / 500 + 2) * 500, EAnn::PlaysOn, {"lose", "win"}},
      {"borne out", 500, EAnn::BearsItOut, {"lose", "win"}},
      {"she stays away", 500, EAnn::StaysAway, {"lose", "win"}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    Begin();
    ann.Client->Disconnect();
    Settle(*bob.Client);
    ASSERT_TRUE(bob.Client->IsMasterClient());
    for (int64_t at = 500; at <= std::max(test.saidAfterMs, ReturnsAfterMs); at += 500) {
      MasterBeat(bob);
      if (at == test.saidAfterMs) {
        bob.Client->SetRoomProperties({{"RHL", 0}});
        Settle(*bob.Client);
      }
      if (at == ReturnsAfterMs && test.ann != EAnn::StaysAway) {
        ann.Client->Connect();
        Settle(*ann.Client);
        ann.Client->RejoinRoom(match);
        Settle(*ann.Client);
        ann.Client->RaiseEvent(MatchRules::MatchEventCode,
                               {uint8_t{MatchRules::RejoinCompleteEventKind}, true},
                               EReceivers::Others);
        Settle(*ann.Client);
      }
    }
    if (test.ann == EAnn::BearsItOut) {
      ClaimLose(ann);
    }
    now += 1'000;
    ClaimWin(bob);
    bob.Client->LeaveRoom();
    Settle(*bob.Client);
    if (test.ann == EAnn::PlaysOn) {
      for (int beat = 0; beat < 10; ++beat) {
        now += 500;
        ann.Client->RaiseEvent(MatchRules::MasterStatusEventCode, {uint8_t{1}}, EReceivers::Others);
        Settle(*ann.Client);
      }
      ClaimWin(ann);
    } else if (test.ann == EAnn::StaysAway) {
      // Past the room's keep time.
      now += 301'000;
      Settle(*bob.Client);
      Claim(ann, "/match/claim/dc");
    }
    Clear();
    EXPECT_EQ((Results{ResultOf(ann), ResultOf(bob)}), test.results);
    for (Player* broken : {&ann, &bob}) {
      if (broken->Client->State() != EClientState::Disconnected) continue;
      broken->Client->Connect();
      Settle(*broken->Client);
      broken->Client->Heard();
    }
  }
}

TEST_F(WhoLeft, AnOpponentThatSpeaksLateMovesTheStartOfPlayNoLaterThanTheMastersWaitForIt) {
  // Ann, the master, deals the boards as Bob comes in and says that she has loaded; Bob says
  // nothing for a while, and Ann's game, which waits so long for his word and no longer, plays on
  // without him, until his road, which nobody defends, lets the goal fall: she says so once a
  // versus match can have ended, claims her win and leaves. Bob says his first word at once, once
  // her wait is over, or just before her word, and stays in the room to claim a win. Play began on
  // her screen at the end of that wait at the latest, however late his first word came: timed to
  // come just before her word, it made hers one said sooner than any end, and won him the match
  // that his goal lost by her leaving.
  const Backend::Catalog sheets(SheetBook::ShippedFolder(), 0);
  const int64_t soonest = SoonestWordMs(sheets);
  constexpr int64_t LoadWaitMs = 30'000, LoadedAfterMs = 1'000;
  // Ann's word comes that long after the deal, on one of her half-second beats; Bob's first word
  // at once, once her wait is over, just before her word, or only once she has left.
  const int64_t saidAfterMs = (LoadedAfterMs + LoadWaitMs + soonest) / 500 * 500 + 1'000;
  constexpr int64_t Never = -1;
  for (const int64_t bobSpeaksAfterMs :
       {int64_t{2'000}, LoadWaitMs + 10'000, saidAfterMs - 1'000, int64_t{0}, Never}) {
    SCOPED_TRACE(bobSpeaksAfterMs == 0 ? std::string("Bob's first word once Ann has left")
                 : bobSpeaksAfterMs == Never
                     ? std::string("Bob never speaks, and walks out")
                     : Format("Bob's first word {0} ms after the deal", bobSpeaksAfterMs));
    Meet();
    ann.Client->RaiseEvent(101, {uint8_t{1}}, EReceivers::Others);
    Settle(*ann.Client);
    for (int64_t at = 500; at <= saidAfterMs; at += 500) {
      if (at == LoadedAfterMs) {
        now += 500;
        ann.Client->RaiseEvent(101, {uint8_t{2}, true}, EReceivers::Others);
        Settle(*ann.Client);
      } else {
        MasterBeat(ann);
      }
      if (at == bobSpeaksAfterMs) {
        bob.Client->RaiseEvent(101, {uint8_t{2}, true}, EReceivers::Others);
        Settle(*bob.Client);
      }
    }
    ann.Client->SetRoomProperties({{"RHH", 0}});
    Settle(*ann.Client);
    if (bobSpeaksAfterMs == Never) {
      bob.Client->LeaveRoom();
      Settle(*bob.Client);
    }
    MasterBeat(ann);
    ClaimWin(ann);
    ann.Client->LeaveRoom();
    Settle(*ann.Client);
    if (bobSpeaksAfterMs != Never) {
      for (int beat = 0; beat < 10; ++beat) MasterBeat(bob);
    }
    ClaimWin(bob);
    Clear();
    EXPECT_EQ((Results{ResultOf(ann), ResultOf(bob)}), (Results{"win", "lose"}));
  }
}

TEST_F(WhoLeft, AWinClaimedWhileTheOtherPlaysOnWaitsForWhatTheRoomServiceSees) {
  // Bob claims a win once the soonest end has passed, while Ann plays on, and leaves the room at
  // one of four moments after. Then the room service sees Ann's master set Bob's goal to none, or
  // her own; or Bob reports falsely that she left; or she surrenders. Ann claims as her screen
  // shows it. Bob's word alone never wins, and a Bob who left a match that was still on gave up.
  // Ann's own goal or surrender after that is no loss of hers.
  enum class EThen { BobsGoalFalls, AnnsGoalFalls, BobReportsAnnLeft, AnnSurrenders, Nothing };
  struct Case {
    EThen then;
    const char* annClaims;
    /// Bob's result when he left before what the service then saw, and when he left after it.
    const char* bobLeftBefore;
    const char* bobLeftAfter;
  };
  const Case cases[] = {{EThen::BobsGoalFalls, "win", "lose", "lose"},
                        {EThen::AnnsGoalFalls, "lose", "lose", "win"},
                        {EThen::BobReportsAnnLeft, "win", "lose", "lose"},
                        {EThen::AnnSurrenders, "lose", "lose", "win"}};
  constexpr int Steps = 4, ThenAt = 1;
  for (const Case& test : cases) {
    for (int bobLeavesAt = 0; bobLeavesAt < Steps; ++bobLeavesAt) {
      SCOPED_TRACE(Format("case {0}, Bob leaves at step {1}", int(test.then), bobLeavesAt));
      Begin();
      EXPECT_EQ(ResultIn(ClaimWin(bob)), "") << "nothing but its claimer's word bears it out";
      for (int step = 0; step < Steps; ++step) {
        now += 2'000;
        if (step == bobLeavesAt) {
          bob.Client->LeaveRoom();
          Settle(*bob.Client);
        }
        // Ann plays on past the window in which a departure may still be one of both.
        now += WindowMs + 1'000;
        const EThen then = step == ThenAt ? test.then : EThen::Nothing;
        switch (then) {
          case EThen::Nothing: break;
          case EThen::BobsGoalFalls: ann.Client->SetRoomProperties({{"RHH", 0}}); break;
          case EThen::AnnsGoalFalls: ann.Client->SetRoomProperties({{"RHL", 0}}); break;
          case EThen::BobReportsAnnLeft:
            if (bob.Client->CurrentRoom()) {
              bob.Client->RaiseEvent(102, {2001, ann.Id}, EReceivers::Others, true);
            }
            break;
          case EThen::AnnSurrenders:
            ann.Client->RaiseEvent(102, {1004, ann.Id}, EReceivers::Others, true);
            break;
        }
        Settle(*ann.Client);
        Settle(*bob.Client);
      }
      Claim(ann, "/match/claim/pvp",
            Json::Object({{"match_result", test.annClaims}, {"boss_killed", 0}}));
      const std::string bobs = bobLeavesAt <= ThenAt ? test.bobLeftBefore : test.bobLeftAfter;
      EXPECT_EQ(ResultOf(bob), bobs);
      // One of them lost, and the other won, whatever her screen showed after Bob gave up: both
      // were once paid a defeat.
      EXPECT_EQ(ResultOf(ann), bobs == "lose" ? "win" : "lose");
      Clear();
    }
  }
}

TEST_F(WhoLeft, AGiveUpThatTheRoomServicePassedOnIsItsSendersDefeatWithOrWithoutItsCheck) {
  // Ann tells Bob that she gives up, by the match's own surrender event, which ends the match as
  // Bob's win on his screen: he claims it and leaves the room, in either order, while she stays
  // and is heard, and then she claims a win or a disconnect. Her check of the give-up may come
  // with it, or never: a rogue leaves it out, and a full disk refuses it. In every order of her
  // give-up, his claim and his leaving, the check changes nothing, and one who saw the give-up
  // before he went won.
  enum class EStep { AnnGivesUp, BobClaimsWin, BobGoes };
  std::map<std::string, Results> withTheCheck;
  for (const bool withCheck : {true, false}) {
    for (const bool annClaimsWin : {true, false}) {
      std::vector<EStep> order{EStep::AnnGivesUp, EStep::BobClaimsWin, EStep::BobGoes};
      do {
        std::string name = Format("Ann claims a {0}:", annClaimsWin ? "win" : "disconnect");
        for (const EStep step : order) name += Format(" {0}", int(step));
        SCOPED_TRACE(Format("{0} the check, {1}", withCheck ? "with" : "without", name));
        Begin();
        for (const EStep step : order) {
          now += 2'000;
          switch (step) {
            case EStep::AnnGivesUp:
              ann.Client->RaiseEvent(101, {uint8_t{30}}, EReceivers::Others);
              if (withCheck) ann.Client->RaiseEvent(102, {1004, ann.Id}, EReceivers::Others, true);
              break;
            case EStep::BobClaimsWin: ClaimWin(bob); break;
            case EStep::BobGoes: bob.Client->LeaveRoom(); break;
          }
          Settle(*ann.Client);
          Settle(*bob.Client);
        }
        // Ann plays on, heard past the window.
        for (int second = 0; second < 6; ++second) {
          now += 1'000;
          Settle(*ann.Client);
        }
        if (annClaimsWin) {
          ClaimWin(ann);
        } else {
          Claim(ann, "/match/claim/dc");
        }
        const Results results{ResultOf(ann), ResultOf(bob)};
        const bool sawIt =
            std::ranges::find(order, EStep::AnnGivesUp) < std::ranges::find(order, EStep::BobGoes);
        if (sawIt) EXPECT_EQ(results, (Results{"lose", "win"}));
        if (withCheck) {
          withTheCheck[name] = results;
        } else {
          EXPECT_EQ(results, withTheCheck[name]);
        }
        Clear();
      } while (std::ranges::next_permutation(order).found);
    }
  }
}

TEST_F(WhoLeft, AGoalsHeartsAreTheMastersAloneToSet) {
  // Both screens end the match when a goal has no hearts left, so a player who is not the master
  // and sets the master's to none would otherwise end it, on the master's screen too, as a win.
  Begin();
  for (Player* player : {&ann, &bob}) player->Client->Heard();
  bob.Client->SetRoomProperties({{"RHL", 0}});
  Settle(*bob.Client);
  EXPECT_THAT(ann.Client->Heard(), testing::IsEmpty());
  EXPECT_EQ(ann.Client->CurrentRoom()->Properties.FindAs<int32_t>("RHL"), nullptr);
  EXPECT_EQ(ResultIn(ClaimWin(bob)), "");
  // Nor while the store takes no news of the room service, which waits for it: who holds the role
  // is the service's own to see, and a returner rebuilds its goals from the room's properties.
  Post("/test/rooms/news", Json::Object({{"hold", true}}));
  bob.Client->SetRoomProperties({{"RHL", 0}, {"RHH", 3}});
  Settle(*bob.Client);
  Post("/test/rooms/news", Json::Object({{"hold", false}}));
  Settle(*bob.Client);
  for (Player* player : {&ann, &bob}) EXPECT_THAT(player->Client->Heard(), testing::IsEmpty());
  for (const char* goal : {"RHL", "RHH"}) {
    EXPECT_EQ(ann.Client->CurrentRoom()->Properties.FindAs<int32_t>(goal), nullptr) << goal;
  }

  ann.Client->SetRoomProperties({{"RHH", 0}});
  Settle(*ann.Client);
  EXPECT_THAT(bob.Client->Heard(), testing::ElementsAre("set 1"));
  // Bob's own word was a win, and he is still in the room; once he has gone, the fall stands.
  EXPECT_EQ(ResultOf(bob), "");
  bob.Client->LeaveRoom();
  Settle(*bob.Client);
  EXPECT_EQ(ResultOf(bob), "lose");
  EXPECT_EQ(ResultIn(ClaimWin(ann)), "win");
  Clear();
}

TEST_F(WhoLeft, TheOtherTakesTheMastersRoleOnlyFromAMasterThatFellSilent) {
  // Whoever holds the role sets the goals' hearts, so a player who could take it from a master
  // that plays on would end the match as its own win.
  Begin();
  // Ann's match is built, and she announces herself as its master.
  ann.Client->RaiseEvent(151, {true}, EReceivers::Others, false);
  ann.Client->RaiseEvent(102, {1006, 2}, EReceivers::Others, true);
  Settle(*ann.Client);
  for (Player* player : {&ann, &bob}) player->Client->Heard();
  bob.Client->SetMasterClient(2);
  Settle(*bob.Client);
  bob.Client->SetRoomProperties({{"RHL", 0}});
  Settle(*bob.Client);
  EXPECT_TRUE(ann.Client->IsMasterClient());
  EXPECT_THAT(ann.Client->Heard(), testing::IsEmpty());
  EXPECT_EQ(ResultIn(ClaimWin(bob)), "");
  EXPECT_EQ(ResultOf(ann), "");

  // A master that has said nothing for two seconds has stalled, and the other carries it on.
  now += 2'000;
  rooms.Poll(0);
  bob.Client->SetMasterClient(2);
  Settle(*bob.Client);
  EXPECT_TRUE(bob.Client->IsMasterClient());
  EXPECT_THAT(ann.Client->Heard(), testing::ElementsAre("master " + bob.Id));
  Clear();
}

TEST_F(WhoLeft, AMasterLoadingItsMatchKeepsItsRoleAndOneThatDiesLoadingHandsItOver) {
  // Ann waits alone in her room, Bob comes in, and both load the match; Ann sends the boards at
  // once and announces herself, as an honest master does, only once her match is built. Bob asks
  // for the role at one of several moments and, refused, asks again every second, as the honest
  // client does. Ann's game either lives, or dies while loading with its link still up.
  using Backend::RoomService;
  constexpr int64_t TickMs = 500, HeartbeatMs = 500, AskEveryMs = 1'000;
  constexpr int64_t LoadingBoundMs = RoomService::MasterLoadingSilenceSeconds * 1000;
  int cases = 0;
  for (const int64_t aloneMs : {int64_t{0}, int64_t{2'000}}) {
    for (const int64_t loadingMs : {int64_t{500}, int64_t{8'000}}) {
      for (const int64_t firstAskMs : {int64_t{0}, int64_t{500}, int64_t{1'000}, int64_t{4'000}}) {
        for (const bool doesAnnDie : {false, true}) {
          SCOPED_TRACE(Format("alone {0} ms, loading {1} ms, Bob asks at {2} ms{3}", aloneMs,
                              loadingMs, firstAskMs, doesAnnDie ? ", Ann dies loading" : ""));
          match =
              Post("/match/create/v2", Json::Object({{"token", ann.Token}, {"match_type", "pvp"}}))
                  .GetText("match_id");
          ann.Client->CreateRoom(match, MatchRoom(false), Versus);
          Settle(*ann.Client);
          now += aloneMs;
          rooms.Poll(0);
          Settle(*ann.Client);
          SeatBobBySearch();
          Settle(*bob.Client);
          ASSERT_TRUE(ann.Client->IsMasterClient());
          std::optional<int64_t> takenAt;
          int64_t nextAsk = firstAskMs;
          for (int64_t since = 0; since <= LoadingBoundMs + 2'000 && !takenAt; since += TickMs) {
            if (since > 0) now += TickMs;
            rooms.Poll(0);
            // The boards and the seed, a moment after the entry.
            if (since == TickMs) {
              ann.Client->RaiseEvent(101, {uint8_t{1}}, EReceivers::Others, false);
            }
            if (!doesAnnDie && since >= loadingMs && (since - loadingMs) % HeartbeatMs == 0) {
              ann.Client->RaiseEvent(151, {true}, EReceivers::Others, false);
            }
            Settle(*ann.Client);
            if (since == nextAsk) {
              bob.Client->SetMasterClient(2);
              Settle(*bob.Client);
              nextAsk += AskEveryMs;
              if (bob.Client->IsMasterClient()) takenAt = since;
            }
          }
          if (doesAnnDie) {
            ASSERT_TRUE(takenAt.has_value()) << "Bob never took the role from a dead master";
            EXPECT_GE(*takenAt, LoadingBoundMs);
            EXPECT_LE(*takenAt, LoadingBoundMs + AskEveryMs);
          } else {
            EXPECT_FALSE(takenAt.has_value()) << "Bob took the role at " << *takenAt << " ms";
          }
          ++cases;
          Clear();
        }
      }
    }
  }
  EXPECT_EQ(cases, 32);
}

TEST_F(WhoLeft, AMatchWhoseRoomClosesBeforeAnyCheckIsSettledByThePlayThatTheRoomServiceSaw) {
  // No player reports a check; what passed between them through the room service tells whether
  // the match took place: a swap is play, the loading of the boards is not, and neither is a
  // claim of a win that waits for what the service sees, nor anything that one player says alone,
  // as a client's that the other turned away, before saying anything, for its card.
  for (const bool isPlayed : {false, true}) {
    for (const bool doesBobClaimAWin : {false, true}) {
      for (const bool isAnnSilent : {false, true}) {
        SCOPED_TRACE(Format("{0}{1}{2}", isPlayed ? "a swap passed" : "only the loading passed",
                            doesBobClaimAWin ? ", Bob claims a win" : "",
                            isAnnSilent ? ", Ann never spoke" : ""));
        Meet();
        if (!isAnnSilent) {
          ann.Client->RaiseEvent(101, {uint8_t{1}}, EReceivers::Others, false);
          Settle(*ann.Client);
        }
        bob.Client->RaiseEvent(101, {uint8_t{2}, true}, EReceivers::Others, false);
        if (isPlayed) {
          bob.Client->RaiseEvent(101, {uint8_t{11}, uint8_t{3}, uint8_t{4}}, EReceivers::Others,
                                 false);
          bob.Client->RaiseEvent(102, {1001}, EReceivers::Others, true);
        }
        Settle(*bob.Client);
        const bool isMatch = isPlayed && !isAnnSilent;
        now += 60'000;
        if (doesBobClaimAWin) EXPECT_EQ(ResultIn(ClaimWin(bob)), "");
        ann.Client->LeaveRoom();
        Settle(*ann.Client);
        now += 5'000;
        bob.Client->LeaveRoom();
        Settle(*bob.Client);
        const Json annAnswer = Claim(ann, "/match/claim/dc");
        if (!doesBobClaimAWin) Claim(bob, "/match/claim/dc");
        EXPECT_EQ(ResultIn(annAnswer), isMatch ? "lose" : "");
        EXPECT_EQ(ResultOf(bob), isMatch ? "win" : "");
        EXPECT_EQ(annAnswer["match"].GetText("unclaimed"), "");
        Clear();
      }
    }
  }
}

TEST_F(WhoLeft, ACoOpMatchPaysTheWavesThatTheMasterBeganThroughTheRoomService) {
  MeetAndSpeak("coop");
  now += 10 * 60'000;
  BobPlays();
  ann.Client->RaiseEvent(102, {1006, 7}, EReceivers::Others, true);
  Settle(*ann.Client);
  // Bob is no master: his word of a later wave, and his claim of one, are borne out by nothing.
  bob.Client->RaiseEvent(102, {1006, 9}, EReceivers::Others, true);
  Settle(*bob.Client);
  const auto keys = [](const Json& answer) {
    return answer["diff"]["attr"]["currency"].GetInt("coop_key");
  };
  // His claim waits for a report of wave 9, as one that outran the master's would, until he goes.
  EXPECT_EQ(
      keys(Claim(bob, "/match/claim/coop", Json::Object({{"max_wave", 9}, {"boss_killed", 0}}))),
      0);
  EXPECT_EQ(
      keys(Claim(ann, "/match/claim/coop", Json::Object({{"max_wave", 7}, {"boss_killed", 0}}))),
      14);
  bob.Client->LeaveRoom();
  Settle(*bob.Client);
  EXPECT_EQ(ResultOf(bob), "lose") << "Bob's claim is settled as he goes";
  const Json histories =
      Post("/match/histories", Json::Object({{"token", bob.Token}}))["match"]["histories"];
  ASSERT_EQ(histories.Count(), 1) << histories.Dump();
  EXPECT_EQ(histories.Items()[0].GetLong("max_wave"), 7);
}

TEST_F(WhoLeft, EveryOrderOfACoOpsLastReportClaimsAndGoingPaysEachTheWaveItWasInTheRoomFor) {
  // Ann, the master, begins wave 6 as the match ends. Her game sends its word of it through the
  // room and claims over HTTP, and the claim may come first; Bob's screen follows hers, and his
  // claim of wave 6 may come before her word too. Each goes from the room in any order, Ann never
  // before her word, which her link carries first; one of them claims within the match, or both,
  // and whoever has not claims once both are gone. Each is paid the waves reported before it went,
  // whenever its claim came: at once if that is already known, else once her word or its going
  // comes. Before, a claim that outran her word was paid at once, a wave (2 keys) short.
  enum class EStep { AnnReports, AnnClaims, BobClaims, AnnGoes, BobGoes };
  const auto nameOf = [](EStep step) {
    constexpr std::array names{"Ann reports wave 6", "Ann claims", "Bob claims", "Ann goes",
                               "Bob goes"};
    return names[static_cast<size_t>(step)];
  };
  const auto keys = [](const Json& answer) {
    return answer["diff"]["attr"]["currency"].GetLong("coop_key");
  };
  const auto keysOf = [&](const Player& player) {
    return Post("/attr/currency", Json::Object({{"token", player.Token}}))["currency"].GetLong(
        "coop_key");
  };
  const Json claimed = Json::Object({{"max_wave", 6}, {"boss_killed", 0}});
  int plays = 0;
  for (const std::vector<EStep>& claims :
       {std::vector{EStep::AnnClaims}, std::vector{EStep::BobClaims},
        std::vector{EStep::AnnClaims, EStep::BobClaims}}) {
    std::vector<EStep> order{EStep::AnnReports, EStep::AnnGoes, EStep::BobGoes};
    order.insert(order.end(), claims.begin(), claims.end());
    std::ranges::sort(order);
    do {
      if (std::ranges::find(order, EStep::AnnReports) > std::ranges::find(order, EStep::AnnGoes)) {
        continue;
      }
      std::string name;
      for (const EStep step : order) name += std::string(" ") + nameOf(step) + ",";
      SCOPED_TRACE(name);
      ++plays;
      const int64_t annBefore = keysOf(ann), bobBefore = keysOf(bob);
      for (const Player* player : {&ann, &bob}) {
        Post("/test/attr/coop_ticket/count/update",
             Json::Object({{"token", player->Token}, {"count", 5}}));
      }
      MeetAndSpeak("coop");
      now += 10 * 60'000;
      BobPlays();
      ann.Client->RaiseEvent(102, {1006, 5}, EReceivers::Others, true);
      Settle(*ann.Client);
      // The wave reported when each went, as far as the steps have come.
      std::optional<int64_t> annWent, bobWent;
      int64_t reported = 5;
      std::set<EStep> claimedBy;
      for (const EStep step : order) {
        now += 200;
        if (!bobWent) BobPlays();
        switch (step) {
          case EStep::AnnReports:
            ann.Client->RaiseEvent(102, {1006, 6}, EReceivers::Others, true);
            Settle(*ann.Client);
            reported = 6;
            break;
          case EStep::AnnGoes:
          case EStep::BobGoes: {
            const bool isAnn = step == EStep::AnnGoes;
            RecordingClient& goer = *(isAnn ? ann : bob).Client;
            goer.LeaveRoom();
            Settle(goer);
            (isAnn ? annWent : bobWent) = reported;
            break;
          }
          case EStep::AnnClaims:
          case EStep::BobClaims: {
            const bool isAnn = step == EStep::AnnClaims;
            const std::optional<int64_t>& went = isAnn ? annWent : bobWent;
            const bool isKnown = reported == 6 || went;
            EXPECT_EQ(keys(Claim(isAnn ? ann : bob, "/match/claim/coop", claimed)),
                      isKnown ? 2 * went.value_or(reported) : 0)
                << nameOf(step) << " is answered";
            claimedBy.insert(step);
            break;
          }
        }
      }
      for (const EStep step : {EStep::AnnClaims, EStep::BobClaims}) {
        if (!claimedBy.contains(step))
          Claim(step == EStep::AnnClaims ? ann : bob, "/match/claim/coop", claimed);
      }
      EXPECT_EQ(keysOf(ann) - annBefore, 2 * *annWent) << "Ann is paid";
      EXPECT_EQ(keysOf(bob) - bobBefore, 2 * *bobWent) << "Bob is paid";
      Clear();
    } while (std::ranges::next_permutation(order).found);
  }
  EXPECT_EQ(plays, 84);
}

TEST_F(WhoLeft, ACoOpClaimWaitsForTheReportOfItsWaveOnlyAMomentWhileItsClaimerStays) {
  // Ann, the master, reports wave 5, claims wave 6 and stays in the room, where her word of it
  // comes late or never. Before `LongestReportLagMs` has passed since her claim it waits for that
  // word; once it has passed, it is paid the waves reported by then, whether Bob goes, or nothing
  // at all comes but the time, and her word that comes after that changes nothing.
  struct Row {
    const char* Name;
    int64_t AfterMs;
    bool IsBobGoing;
  };
  const Row rows[] = {
      {"BobGoesWithinTheBound", Backend::Matches::LongestReportLagMs - 1'000, true},
      {"BobGoesAtTheBound", Backend::Matches::LongestReportLagMs, true},
      {"NothingComesButTheBound", Backend::Matches::LongestReportLagMs, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    const auto keysOf = [&](const Player& player) {
      return Post("/attr/currency", Json::Object({{"token", player.Token}}))["currency"].GetLong(
          "coop_key");
    };
    const int64_t before = keysOf(ann);
    MeetAndSpeak("coop");
    now += 10 * 60'000;
    BobPlays();
    ann.Client->RaiseEvent(102, {1006, 5}, EReceivers::Others, true);
    Settle(*ann.Client);
    Claim(ann, "/match/claim/coop", Json::Object({{"max_wave", 6}, {"boss_killed", 0}}));
    now += row.AfterMs;
    if (row.IsBobGoing) bob.Client->LeaveRoom();
    Settle(row.IsBobGoing ? *bob.Client : *ann.Client);
    const bool isPastTheBound = row.AfterMs >= Backend::Matches::LongestReportLagMs;
    EXPECT_EQ(keysOf(ann) - before, isPastTheBound ? 10 : 0);
    ann.Client->RaiseEvent(102, {1006, 6}, EReceivers::Others, true);
    Settle(*ann.Client);
    EXPECT_EQ(keysOf(ann) - before, isPastTheBound ? 10 : 12);
    Clear();
  }
}

TEST_F(WhoLeft, EveryOrderOfTheMastersChecksAndThePartnersEventsPaysThePartnerTheWavesItPlayed) {
  // Ann, the co-op master, reports the next wave or makes another check; Bob raises an event; 11 s
  // pass. Bob is paid the last wave that he raised an event in, after its report or a moment
  // (`LongestPlaySilenceMs`) before it. Ann's other checks mark him as one to be told of as
  // playing as her reports do, and bring him no wave of their own, wherever they fall among his
  // events. Every order of four such steps.
  enum class EStep { AnnReportsAWave, AnnChecks, BobRaises, TimePasses };
  constexpr std::array steps{EStep::AnnReportsAWave, EStep::AnnChecks, EStep::BobRaises,
                             EStep::TimePasses};
  constexpr size_t Length = 4;
  const auto keysOf = [&](const Player& player) {
    return Post("/attr/currency", Json::Object({{"token", player.Token}}))["currency"].GetLong(
        "coop_key");
  };
  size_t orders = 1;
  for (size_t index = 0; index < Length; ++index) orders *= steps.size();
  for (size_t code = 0; code < orders; ++code) {
    std::vector<EStep> order;
    std::string name;
    for (size_t index = 0, rest = code; index < Length; ++index, rest /= steps.size()) {
      order.push_back(steps[rest % steps.size()]);
      name += std::string(index ? ", " : "") + EnumName(order.back());
    }
    SCOPED_TRACE(name);
    Post("/test/attr/coop_ticket/count/update", Json::Object({{"token", bob.Token}, {"count", 5}}));
    Post("/test/attr/coop_ticket/count/update", Json::Object({{"token", ann.Token}, {"count", 5}}));
    const int64_t before = keysOf(bob);
    MeetAndSpeak("coop");
    int64_t bobRaisedAt = now;
    now += 10 * 60'000;
    int64_t wave = 0, played = 0;
    for (const EStep step : order) {
      switch (step) {
        case EStep::AnnReportsAWave:
          ann.Client->RaiseEvent(102, {1006, static_cast<int32_t>(++wave)}, EReceivers::Others,
                                 true);
          Settle(*ann.Client);
          if (now - bobRaisedAt <= Backend::Matches::LongestPlaySilenceMs) played = wave;
          break;
        case EStep::AnnChecks:
          ann.Client->RaiseEvent(102, {1001, 1}, EReceivers::Others, true);
          Settle(*ann.Client);
          break;
        case EStep::BobRaises:
          BobPlays();
          bobRaisedAt = now;
          played = wave;
          break;
        case EStep::TimePasses:
          for (int second = 0; second < 11; ++second) {
            now += 1'000;
            Settle(*ann.Client);
          }
          break;
      }
    }
    Claim(bob, "/match/claim/coop", Json::Object({{"max_wave", wave}, {"boss_killed", 0}}));
    Clear();
    EXPECT_EQ(keysOf(bob) - before, 2 * played);
  }
}

TEST_F(WhoLeft, ACoOpMasterThatDealsLateIsPaidNoWaveForTheTimeBefore) {
  // Ann, the master, deals the boards as Bob comes in or two minutes later, and half a minute
  // after Bob has loaded says that the last wave began. Play began once both had spoken: the
  // minutes before are no waves.
  std::vector<std::pair<int64_t, int64_t>> paid;
  for (const int64_t dealtAfterMs : {0, 120'000}) {
    MeetAndSpeak("coop", [&] {
      for (int64_t at = 0; at < dealtAfterMs; at += 1'000) {
        now += 1'000;
        Settle(*ann.Client);
      }
    });
    now += 30'000;
    AnnSaysTheLastWaveBegan();
    paid.push_back(ClaimTheCoOpKeys());
  }
  EXPECT_GT(paid[0].first, 0);
  EXPECT_EQ(paid[1], paid[0]);
}

TEST_F(WhoLeft, ACoOpMatchInARoomCountsAnHourOfItAtTheMost) {
  // Ann, the master, says that ever later waves begin, for an hour or for three, while Bob stays
  // in the room, as a partner of hers would, or any player that leaves the match to her. Her
  // waves are her word alone, as they are against the computer, so the hours past the first
  // bring neither of them anything.
  std::vector<std::pair<int64_t, int64_t>> paid;
  for (const int64_t hours : {1, 3}) {
    MeetAndSpeak("coop");
    for (int64_t minute = 0; minute < hours * 60; ++minute) {
      now += 60'000;
      BobPlays();
      AnnSaysTheLastWaveBegan();
    }
    paid.push_back(ClaimTheCoOpKeys());
  }
  EXPECT_GT(paid[0].first, 0);
  EXPECT_EQ(paid[1], paid[0]);
  EXPECT_EQ(paid[1].second, paid[1].first);
}

TEST_F(WhoLeft, AClaimInFlightAcrossTheDaysAndTheSeasonsTurnIsPaidOnceIntoTheSeasonThatRuns) {
  // Each match begins before the turn, at a day's within the season or at the season's end. In a
  // versus, a win is claimed before it and waits, to be settled after it by what the room service
  // sees then (the other's give-up, or its going while the claimer stays); in a co-op match, one
  // claims before it and the other after it. Each claim is paid once, asked again or not, and
  // the season's experience goes into the season that runs when it is paid: paid into one that
  // is over, the player's next request would wipe it. The co-op ticket that the match took
  // before the day's refill is made up for by the refill, and no more.

  // When the season that runs at `at` ends, by the sheet as the backend shows it then.
  const auto seasonEndAfter = [&](int64_t at) {
    const int64_t was = std::exchange(now, at);
    const Json sheet =
        Post("/statik/get", Json::Object({{"token", ann.Token}, {"statiks", "events"}}));
    now = was;
    for (const Json& row : SheetRows(sheet["statik"]["events"])) {
      if (row.GetInt("type") == Backend::Calendar::SeasonPass &&
          Backend::Calendar::IsRunning(row, at)) {
        return Backend::Calendar::DateOf(row, "end_date");
      }
    }
    ADD_FAILURE() << "No season runs";
    return at;
  };
  struct Standing {
    Json Wallet, Pass, Statistics;
    int64_t Tickets = 0;
  };
  const auto standing = [&](const Player& player) {
    Standing held;
    held.Wallet = Post("/attr/currency", Json::Object({{"token", player.Token}}))["currency"];
    const Json pass = Post("/attr/season_pass", Json::Object({{"token", player.Token}}));
    held.Pass = pass.Has("attr") ? pass["attr"]["season_pass"] : pass["season_pass"];
    held.Statistics =
        Post("/match/statistics", Json::Object({{"token", player.Token}}))["statistics"];
    held.Tickets =
        Post("/attr/coop_ticket", Json::Object({{"token", player.Token}}))["coop_ticket"].GetLong(
            "count");
    return held;
  };
  enum class EFlight { WinThenGiveUp, WinThenLeave, CoOpEitherSide };
  for (const bool isNewSeason : {false, true}) {
    for (const EFlight flight :
         {EFlight::WinThenGiveUp, EFlight::WinThenLeave, EFlight::CoOpEitherSide}) {
      // The next day's turn of both players, who keep the backend's zone, that ends no season, or
      // the season's end.
      const int64_t day = Backend::Calendar::DayMs;
      int64_t turn = isNewSeason ? seasonEndAfter(now) : (now / day + 1) * day - 1'000;
      if (!isNewSeason && turn + 1'000 == seasonEndAfter(now)) turn += day;
      SCOPED_TRACE(
          Format("{0}, case {1}", isNewSeason ? "the season's turn" : "a day's turn", int(flight)));
      // Links in no room are let go after a while, and sessions run out: both sign in anew after
      // the jump, as their games would.
      now = std::max(now, turn - 10 * 60'000);
      for (const auto& [player, name] : {std::pair(&ann, "ann"), std::pair(&bob, "bob")}) {
        std::erase(clients, player->Client.get());
        player->Client->Disconnect();
        *player = Enter(name);
      }
      const bool isCoop = flight == EFlight::CoOpEitherSide;
      if (isCoop) {
        MeetAndSpeak("coop");
        now += 5 * 60'000;
        BobPlays();
        ann.Client->RaiseEvent(102, {1006, 3}, EReceivers::Others, true);
        Settle(*ann.Client);
      } else {
        Begin();
      }
      const Standing annBefore = standing(ann), bobBefore = standing(bob);
      now = turn - 2'000;
      Settle(*ann.Client);
      const Json coopClaim = Json::Object({{"max_wave", 3}, {"boss_killed", 0}});
      if (isCoop) {
        EXPECT_EQ(ResultIn(Claim(bob, "/match/claim/coop", coopClaim)), "lose");
      } else {
        EXPECT_EQ(ResultIn(ClaimWin(bob)), "") << "it waits for what the room service sees";
      }
      now = turn + 1'000;
      Settle(*ann.Client);
      switch (flight) {
        case EFlight::WinThenGiveUp:
          ann.Client->RaiseEvent(101, {uint8_t{30}}, EReceivers::Others);
          Settle(*ann.Client);
          ClaimLose(ann);
          break;
        case EFlight::WinThenLeave:
          ann.Client->LeaveRoom();
          Settle(*ann.Client);
          for (int second = 0; second < 5; ++second) {
            now += 1'000;
            Settle(*bob.Client);
          }
          Claim(ann, "/match/claim/dc");
          break;
        case EFlight::CoOpEitherSide: Claim(ann, "/match/claim/coop", coopClaim); break;
      }
      EXPECT_EQ(ResultOf(ann), "lose");
      EXPECT_EQ(ResultOf(bob), isCoop ? "lose" : "win");
      const Standing annPaid = standing(ann), bobPaid = standing(bob);
      // Asked again, each claim is refused and pays nothing more.
      for (const Player* player : {&ann, &bob}) {
        const Json again = isCoop ? Claim(*player, "/match/claim/coop", coopClaim)
                                  : Claim(*player, "/match/claim/dc");
        EXPECT_EQ(again["error"].GetInt("code"), 10301) << again.Dump();
      }
      const Standing annAfter = standing(ann), bobAfter = standing(bob);
      for (const auto& [before, paid, after, name, exp, paidBeforeTheTurn] :
           {std::tuple(&annBefore, &annPaid, &annAfter, "Ann", isCoop ? 3 : 4, false),
            std::tuple(&bobBefore, &bobPaid, &bobAfter, "Bob", isCoop ? 3 : 10, isCoop)}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(after->Wallet, paid->Wallet);
        EXPECT_EQ(after->Pass, paid->Pass);
        const char* kind = isCoop ? "coop" : "pvp";
        EXPECT_EQ(after->Statistics[kind].GetLong("played"),
                  before->Statistics[kind].GetLong("played") + 1);
        if (isCoop) {
          EXPECT_EQ(after->Wallet.GetLong("coop_key") - before->Wallet.GetLong("coop_key"), 6);
          EXPECT_EQ(after->Tickets, 5) << "the refill made up for the ticket";
        }
        EXPECT_EQ(after->Pass.GetLong("season") != before->Pass.GetLong("season"), isNewSeason);
        // One paid before the season's turn had its experience in the season that ended.
        const int64_t expected =
            isNewSeason ? (paidBeforeTheTurn ? 0 : exp) : before->Pass.GetLong("exp") + exp;
        EXPECT_EQ(after->Pass.GetLong("exp"), expected);
      }
      Clear();
    }
  }
}

/// What the one who stayed sends the one who came back, and when.
enum class EOffer {
  Nothing,
  AtOnce,
  JustInTime,
  BeforeTheReturn,
  AfterTheReturnerWent,
  CutShort,
  NotPacked,
  OfAnotherRoom,
  OfOneBoard,
  NotBytes,
  /// Of both boards and every layer, one board short of a cell: the game cannot rebuild from it.
  NotWhole,
  Last = NotWhole
};

TEST_F(WhoLeft, AReturnerThatTheOtherOffersNoSnapshotWhileItsLinkIsUpIsNotTheOneWhoLeft) {
  // The stayer, Ann as the master or Bob, is in the room with the match when the other comes back
  // to it, and offers it a snapshot of the match, or none, or one that the returner cannot
  // rebuild from, before, during or after its wait. The returner waits the whole of a wait for it,
  // four times as the game tries, or walks away at once, and claims a disconnect; the stayer speaks
  // over its link meanwhile, or is silent but for the moment between the tries, its link up, and
  // speaks again only after the claims.
  constexpr int64_t Second = 1'000;
  int keptOut = 0;
  for (const bool isAnnStaying : {true, false}) {
    for (int offerNumber = 0; offerNumber <= static_cast<int>(EOffer::Last); ++offerNumber) {
      for (const bool waitsItOut : {true, false}) {
        for (const bool isStayerSpeaking : {true, false}) {
          const auto offer = static_cast<EOffer>(offerNumber);
          SCOPED_TRACE(Format("{0} stays, offer {1}, {2}, {3}", isAnnStaying ? "Ann" : "Bob",
                              offerNumber, waitsItOut ? "waits it out" : "walks away",
                              isStayerSpeaking ? "speaking" : "silent"));
          Begin();
          Player& stayer = isAnnStaying ? ann : bob;
          Player& returner = isAnnStaying ? bob : ann;
          const int stayerActor = isAnnStaying ? 1 : 2, returnerActor = isAnnStaying ? 2 : 1;
          const Bytes snapshot = SnapshotOf({1, 2});
          const auto send = [&](WireValue packed) {
            stayer.Client->RaiseEvent(MatchRules::MatchEventCode,
                                      {uint8_t{MatchRules::RejoinSnapshotEventKind}, packed},
                                      EReceivers::Others);
          };
          const auto step = [&](bool isStayerHeard) {
            now += Second;
            returner.Client->RoundTrip();
            if (isStayerHeard) stayer.Client->RoundTrip();
            for (RecordingClient* client : clients) client->Poll(static_cast<double>(now) / 1000);
          };

          returner.Client->LeaveRoom();
          Settle(*returner.Client);
          now += 5 * Second;
          for (int attempt = 0; attempt < (waitsItOut ? 4 : 1); ++attempt) {
            if (attempt > 0) {
              returner.Client->LeaveRoom();
              step(isStayerSpeaking);
            }
            if (offer == EOffer::BeforeTheReturn) send(snapshot);
            step(true);
            returner.Client->RejoinRoom(match);
            step(isStayerSpeaking);
            const int64_t waitSeconds =
                waitsItOut ? MatchRules::RejoinSnapshotWaitMs / Second + 1 : 3;
            for (int64_t second = 0; second < waitSeconds; ++second) {
              if (second == 0) {
                switch (offer) {
                  case EOffer::AtOnce: send(snapshot); break;
                  case EOffer::CutShort:
                    send(Bytes(snapshot.begin(), snapshot.begin() + snapshot.size() / 2));
                    break;
                  case EOffer::NotPacked: send(WireCodec::Encode(RejoinSnapshot{})); break;
                  case EOffer::OfAnotherRoom: send(SnapshotOf({stayerActor, 7})); break;
                  case EOffer::OfOneBoard: send(SnapshotOf({returnerActor})); break;
                  case EOffer::NotBytes: send(int32_t{3}); break;
                  case EOffer::NotWhole:
                    send(SnapshotOf({1, 2}, RejoinSnapshot::CellCount - 1));
                    break;
                  default: break;
                }
              }
              if (offer == EOffer::JustInTime && second == waitSeconds - 2) send(snapshot);
              step(isStayerSpeaking);
            }
          }
          returner.Client->LeaveRoom();
          step(isStayerSpeaking);
          if (offer == EOffer::AfterTheReturnerWent) send(snapshot);
          for (int second = 0; second < 4; ++second) step(isStayerSpeaking);

          const bool isOffered = offer == EOffer::AtOnce || offer == EOffer::JustInTime;
          const bool isKeptOut = waitsItOut && !isOffered;
          keptOut += isKeptOut;
          // Kept out, the returner did not leave, nor can the backend tell that the stayer had a
          // match to offer: a draw, as soon as a silent stayer is heard again after the returner
          // went. Else the returner gave up, once the stayer is heard to stay.
          const std::string expected = isKeptOut ? "draw" : isStayerSpeaking ? "lose" : "";
          EXPECT_EQ(ResultIn(Claim(returner, "/match/claim/dc")), expected);
          EXPECT_EQ(ResultIn(ClaimWin(stayer)), isKeptOut ? "draw" : isStayerSpeaking ? "win" : "");
          step(true);
          const Results settled = isKeptOut      ? Results{"draw", "draw"}
                                  : isAnnStaying ? Results{"win", "lose"}
                                                 : Results{"lose", "win"};
          EXPECT_EQ((Results{ResultOf(ann), ResultOf(bob)}), settled);
          Clear();
        }
      }
    }
  }
  EXPECT_GT(keptOut, 0);
}

TEST_F(WhoLeft, AReturnerThatHeldTheMatchForTheOthersWholeAllowanceIsOfferedNothingByRight) {
  // Bob pauses the match again and again, as far as his pauses may hold it, then leaves and comes
  // back, and Ann, who stays, offers him no snapshot: an honest stayer offers none once the
  // other's holds have used its allowance up, so that the match cannot be stopped for good.
  for (const int pauses : {0, 2, 3, 4}) {
    SCOPED_TRACE(Format("{0} pauses of 4 s", pauses));
    Begin();
    for (int pause = 0; pause < pauses; ++pause) {
      for (const bool isPausing : {true, false}) {
        bob.Client->RaiseEvent(MatchRules::MatchEventCode,
                               {uint8_t{MatchRules::PauseEventKind}, isPausing},
                               EReceivers::Others);
        Settle(*bob.Client);
        now += isPausing ? 4'000 : 1'000;
      }
    }
    bob.Client->LeaveRoom();
    Settle(*bob.Client);
    BobBackFor(MatchRules::RejoinSnapshotWaitMs / 1'000 + 1);
    // 16 s of pauses leave Ann less than a return's longest hold.
    const bool isKeptOut =
        pauses * 4'000 <= MatchRules::MatchHoldAllowanceMs - MatchRules::LongestHoldMs;
    EXPECT_EQ(ResultIn(Claim(bob, "/match/claim/dc")), isKeptOut ? "draw" : "lose");
    EXPECT_EQ(ResultIn(ClaimWin(ann)), isKeptOut ? "draw" : "win");
    Clear();
  }
}

TEST_F(WhoLeft, AKeptOutReturnersClaimThatOutrunsItsDepartureIsAnsweredWithTheDraw) {
  // Bob comes back and waits out a whole try for a snapshot, which Ann, speaking, never offers.
  // His game gives up, leaves the room and claims a disconnect over HTTP, which reaches the game
  // server before the room service has dealt with his leaving. His alert reads the answer.
  Begin();
  bob.Client->LeaveRoom();
  Settle(*bob.Client);
  now += 2'000;
  bob.Client->RejoinRoom(match);
  Settle(*bob.Client);
  for (int64_t second = 0; second <= MatchRules::RejoinSnapshotWaitMs / 1'000; ++second) {
    now += 1'000;
    Settle(*ann.Client);
  }
  std::future<Json> claim = std::async(std::launch::async, [&] {
    const Json body = Json::Object({{"token", bob.Token}, {"match_id", match}});
    return Json::Parse(server.Handle("POST", "/match/claim/dc", body.Dump(), "192.0.2.0/24").Body);
  });
  // The claim is in, and waits.
  while (Post("/match/histories", Json::Object({{"token", bob.Token}}))["match"].GetText(
             "unclaimed") == match) {
    std::this_thread::yield();
  }
  EXPECT_EQ(claim.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
  bob.Client->LeaveRoom();
  Settle(*bob.Client);
  EXPECT_EQ(ResultIn(claim.get()), "draw");
  EXPECT_EQ(ResultIn(ClaimWin(ann)), "draw");
}

TEST_F(WhoLeft, AReturnersClaimSettlesAlikeBeforeAndAfterTheNewsOfItsLeaving) {
  // Bob goes, comes back and leaves again, having waited out a whole try unoffered while Ann, the
  // master, spoke (kept out), or having walked away sooner. Ann says that his goal fell and claims
  // a win: before he first went, while he was away, while he was back, or never. His game claims a
  // disconnect before or after the room service tells of his leaving: its news comes over his room
  // link and the claim over HTTP.
  enum class EFall { Never, BeforeHeWent, WhileAway, WhileBack };
  const char* const fallNames[] = {"never", "before he went", "while he was away",
                                   "while he was back"};
  for (int fallNumber = 0; fallNumber <= static_cast<int>(EFall::WhileBack); ++fallNumber) {
    const auto fall = static_cast<EFall>(fallNumber);
    for (const bool isKeptOut : {true, false}) {
      for (const bool isClaimFirst : {true, false}) {
        SCOPED_TRACE(Format("Ann says his goal fell {0}; {1}; he claims {2} the news",
                            fallNames[fallNumber], isKeptOut ? "kept out" : "walks away",
                            isClaimFirst ? "before" : "after"));
        Begin();
        const auto sayFall = [&](EFall when) {
          if (fall != when) return;
          ann.Client->SetRoomProperties({{"RHH", 0}});
          Settle(*ann.Client);
          ClaimWin(ann);
        };
        sayFall(EFall::BeforeHeWent);
        bob.Client->LeaveRoom();
        Settle(*bob.Client);
        sayFall(EFall::WhileAway);
        now += 2'000;
        bob.Client->RejoinRoom(match);
        Settle(*bob.Client);
        sayFall(EFall::WhileBack);
        const int64_t seconds = isKeptOut ? MatchRules::RejoinSnapshotWaitMs / 1'000 + 1 : 3;
        for (int64_t second = 0; second < seconds; ++second) {
          now += 1'000;
          Settle(*ann.Client);
        }
        if (isClaimFirst) Claim(bob, "/match/claim/dc");
        bob.Client->LeaveRoom();
        Settle(*bob.Client);
        if (!isClaimFirst) Claim(bob, "/match/claim/dc");
        now += 5'000;
        Settle(*ann.Client);
        if (fall == EFall::Never) ClaimWin(ann);
        Clear();
        // Kept out, he did not leave, whatever Ann said meanwhile; but a match that her word
        // ended before he went was over when he came back.
        const bool isDrawn = isKeptOut && fall != EFall::BeforeHeWent;
        EXPECT_EQ((Results{ResultOf(ann), ResultOf(bob)}),
                  (isDrawn ? Results{"draw", "draw"} : Results{"win", "lose"}));
      }
    }
  }
}

TEST_F(WhoLeft, AReturnerWhoSaysItRebuiltTheMatchWasOfferedIt) {
  // Whatever the service made of the offer, a returner who confirms has its match, and its
  // leaving later is its own.
  Begin();
  bob.Client->LeaveRoom();
  Settle(*bob.Client);
  BobBackFor(30, [&] {
    bob.Client->RaiseEvent(MatchRules::MatchEventCode,
                           {uint8_t{MatchRules::RejoinCompleteEventKind}, true},
                           EReceivers::Others);
    Settle(*bob.Client);
  });
  EXPECT_EQ(ResultIn(Claim(bob, "/match/claim/dc")), "lose");
}

TEST_F(WhoLeft, ACoOpPartnerIsPaidAWaveThatItRaisesAnEventInWhetherBeforeItsReportOrAfter) {
  // Ann, the master, reports waves 6 to 8 twenty seconds apart; Bob's game raises its board's
  // points every second while in play. Held up for 12 s before her last word, longer than
  // `Matches::LongestPlaySilenceMs`, and playing on a second after it, he plays that wave: he
  // lost it before, as nothing reported after it made up for it. Silent but for his link, he plays
  // none of them, in the room or dropping out of it and coming back, once or at every wave: each
  // return once paid him the wave in progress, and her next word within the bound of it too. Back
  // and playing, before her word or after it, he plays the wave he comes back to; kept out of it
  // by her, he is paid what was begun while he waited for it.
  enum class EBob {
    PlaysOn,
    HeldUpAtTheWord,
    FallsSilent,
    BackSilentBeforeTheWord,
    BackPlayingBeforeTheWord,
    BackSilentAfterTheWord,
    BackPlayingAfterTheWord,
    BackSilentAtEveryWave,
    BackKeptOutBeforeTheWord
  };
  struct Row {
    EBob Bob;
    int64_t Waves;
  };
  for (const Row row :
       {Row{EBob::PlaysOn, 8}, Row{EBob::HeldUpAtTheWord, 8}, Row{EBob::FallsSilent, 5},
        Row{EBob::BackSilentBeforeTheWord, 5}, Row{EBob::BackPlayingBeforeTheWord, 8},
        Row{EBob::BackSilentAfterTheWord, 5}, Row{EBob::BackPlayingAfterTheWord, 8},
        Row{EBob::BackSilentAtEveryWave, 5}, Row{EBob::BackKeptOutBeforeTheWord, 6}}) {
    SCOPED_TRACE(EnumName(row.Bob));
    for (const Player* player : {&ann, &bob}) {
      Post("/test/attr/coop_ticket/count/update",
           Json::Object({{"token", player->Token}, {"count", 5}}));
    }
    const auto keysOf = [&](const Player& player) {
      return Post("/attr/currency", Json::Object({{"token", player.Token}}))["currency"].GetLong(
          "coop_key");
    };
    const int64_t annBefore = keysOf(ann), bobBefore = keysOf(bob);
    MeetAndSpeak("coop");
    now += 10 * 60'000;
    BobPlays();
    ann.Client->RaiseEvent(102, {1006, 5}, EReceivers::Others, true);
    Settle(*ann.Client);
    const bool isSilent =
        row.Bob == EBob::FallsSilent || row.Bob == EBob::BackSilentBeforeTheWord ||
        row.Bob == EBob::BackSilentAfterTheWord || row.Bob == EBob::BackSilentAtEveryWave ||
        row.Bob == EBob::BackKeptOutBeforeTheWord;
    // Ann, who stays, offers him the match as he comes back, as an honest game does, but where
    // she keeps him out of it: he waits out his try for it, and goes.
    const bool isKeptOut = row.Bob == EBob::BackKeptOutBeforeTheWord;
    const auto comeBack = [&] {
      now += 2'000;
      bob.Client->RejoinRoom(match);
      Settle(*bob.Client);
      if (isKeptOut) return;
      ann.Client->RaiseEvent(
          MatchRules::MatchEventCode,
          {uint8_t{MatchRules::RejoinSnapshotEventKind}, WireValue(SnapshotOf({1, 2}))},
          EReceivers::Others);
      Settle(*ann.Client);
    };
    const auto dropAndComeBack = [&] {
      bob.Client->LeaveRoom();
      Settle(*bob.Client);
      comeBack();
    };
    // Twenty seconds to each of her words; held up, he plays the first 8 before her last.
    for (int wave = 6; wave <= 8; ++wave) {
      const bool isWordOfWaveSix = wave == 6;
      for (int second = 0; second < 20; ++second) {
        now += 1'000;
        const bool isHeldUp = row.Bob == EBob::HeldUpAtTheWord && wave == 8 && second >= 8;
        if (!isSilent && !isHeldUp) BobPlays();
        if (!isSilent && isHeldUp) Settle(*ann.Client);
        if (isSilent) Settle(*ann.Client);
        if (isKeptOut && wave == 7 && second == 12) {
          bob.Client->LeaveRoom();
          Settle(*bob.Client);
        }
      }
      const bool isBackBefore = row.Bob == EBob::BackSilentBeforeTheWord ||
                                row.Bob == EBob::BackPlayingBeforeTheWord || isKeptOut;
      const bool isBackAfter =
          row.Bob == EBob::BackSilentAfterTheWord || row.Bob == EBob::BackPlayingAfterTheWord;
      if ((isWordOfWaveSix && isBackBefore) || row.Bob == EBob::BackSilentAtEveryWave) {
        dropAndComeBack();
      }
      if (isWordOfWaveSix && isBackAfter) {
        bob.Client->LeaveRoom();
        Settle(*bob.Client);
      }
      ann.Client->RaiseEvent(102, {1006, wave}, EReceivers::Others, true);
      Settle(*ann.Client);
      if (isWordOfWaveSix && isBackAfter) comeBack();
      now += 1'000;
      if (!isSilent) BobPlays();
    }
    const Json claimed = Json::Object({{"max_wave", 8}, {"boss_killed", 0}});
    Claim(bob, "/match/claim/coop", claimed);
    Claim(ann, "/match/claim/coop", claimed);
    EXPECT_EQ(keysOf(bob) - bobBefore, 2 * row.Waves) << "Bob is paid";
    EXPECT_EQ(keysOf(ann) - annBefore, 16) << "Ann is paid";
    Clear();
  }
}

TEST_F(WhoLeft, ACoOpReturnerKeptOutOfTheMatchIsPaidTheWavesBegunBeforeItWentAndTheStayerNoMore) {
  MeetAndSpeak("coop");
  const auto reportWave = [&](int wave) {
    ann.Client->RaiseEvent(102, {1006, wave}, EReceivers::Others, true);
    Settle(*ann.Client);
  };
  now += 10 * 60'000;
  BobPlays();
  reportWave(3);
  bob.Client->LeaveRoom();
  Settle(*bob.Client);
  reportWave(5);
  bob.Client->RejoinRoom(match);
  Settle(*bob.Client);
  reportWave(6);
  for (int second = 0; second <= MatchRules::RejoinSnapshotWaitMs / 1'000; ++second) {
    now += 1'000;
    Settle(*ann.Client);
  }
  bob.Client->LeaveRoom();
  Settle(*bob.Client);
  reportWave(8);
  const auto keys = [](const Json& answer) {
    return answer["diff"]["attr"]["currency"].GetInt("coop_key");
  };
  EXPECT_EQ(keys(Claim(bob, "/match/claim/dc")), 12);
  EXPECT_EQ(
      keys(Claim(ann, "/match/claim/coop", Json::Object({{"max_wave", 8}, {"boss_killed", 0}}))),
      16);
}

TEST_F(WhoLeft, AReturnerThatWentOnceAGoalHadFallenWasOwedNoMatch) {
  // Ann, the master, says that Bob's goal fell, and the match ends there on her screen. Then one
  // of them goes without a word of it, comes back and waits out one or four whole waits while the
  // other is heard and offers nothing, as one kept out would, goes again and claims a disconnect
  // or a win, before or after the other's claim of a win. Nobody owed the returner a match that
  // had ended before it went: the fall decides, as if it had stayed away. Said while it waits,
  // after its return, the fall is the word of a master that withholds its match, and the
  // returner was kept out: a draw.
  int cases = 0;
  for (const bool isBobReturning : {true, false}) {
    for (const bool hasFallenBeforeItWent : {true, false}) {
      for (const int tries : {1, 4}) {
        for (const bool doesStayerClaimFirst : {true, false}) {
          // A claim while the other is in the room may wait for its word on the wall clock.
          if (doesStayerClaimFirst && tries > 1) continue;
          for (const bool doesReturnerClaimAWin : {false, true}) {
            SCOPED_TRACE(
                Format("{0} returns, the fall {1}, {2} tries, the other claims {3}, the "
                       "returner claims a {4}",
                       isBobReturning ? "Bob" : "Ann",
                       hasFallenBeforeItWent ? "before it went" : "while it waits", tries,
                       doesStayerClaimFirst ? "first" : "last",
                       doesReturnerClaimAWin ? "win" : "disconnect"));
            Begin();
            Player& returner = isBobReturning ? bob : ann;
            Player& stayer = isBobReturning ? ann : bob;
            // Whoever leads the room then says that the returner's goal fell, or Bob's before.
            const auto fall = [&](Player& master, const char* goal) {
              master.Client->SetRoomProperties({{goal, 0}});
              Settle(*master.Client);
            };
            if (hasFallenBeforeItWent) fall(ann, "RHH");
            if (doesStayerClaimFirst) ClaimWin(stayer);
            now += 1'000;
            returner.Client->LeaveRoom();
            Settle(*returner.Client);
            for (int attempt = 0; attempt < tries; ++attempt) {
              BackFor(returner, stayer, MatchRules::RejoinSnapshotWaitMs / 1'000 + 1, [&] {
                if (!hasFallenBeforeItWent && attempt == 0) {
                  fall(stayer, isBobReturning ? "RHH" : "RHL");
                }
              });
            }
            Claim(returner, doesReturnerClaimAWin ? "/match/claim/pvp" : "/match/claim/dc",
                  Json::Object({{"match_result", "win"}, {"boss_killed", 0}}));
            if (!doesStayerClaimFirst) ClaimWin(stayer);
            Clear();
            const Results expected =
                hasFallenBeforeItWent ? Results{"win", "lose"} : Results{"draw", "draw"};
            EXPECT_EQ((Results{ResultOf(ann), ResultOf(bob)}), expected);
            ++cases;
          }
        }
      }
    }
  }
  EXPECT_EQ(cases, 24);
}

/// The service's own end of a versus match whose two links break. The service notices a broken
/// link only when it times out, which can be many seconds after the link fell silent, and sooner
/// for one link than for another that broke with it.
class SilentLinks : public testing::Test {
 protected:
  using PeerId = Backend::RoomService::PeerId;

  Json Post(std::string_view path, Json body) { return PostTo(server, path, body); }

  struct Account {
    std::string Id, Token;
    PeerId Link = 0;
  };

  Account SignIn(const std::string& name) {
    auto [id, token] = SignInAsGuest(server, name);
    return {std::move(id), std::move(token)};
  }

  void Link(Account& account, const RoomMessage::ToService& entry) {
    account.Link = service.Attach({[](RoomPacket) {}, [] {}});
    service.OnPacket(account.Link,
                     EncodeToService(RoomMessage::Hello{"1", account.Id, account.Token}));
    service.OnPacket(account.Link, EncodeToService(entry));
  }

  std::string ResultOf(const std::string& token, const std::string& match) {
    return ResultIn(Post("/match/histories", Json::Object({{"token", token}})), match);
  }

  /// The player claims the match: a "win" or a "lose", or a disconnect for "dc".
  void Claim(const Account& player, const std::string& match, std::string_view result) {
    if (result == "dc") {
      Post("/match/claim/dc", Json::Object({{"token", player.Token}, {"match_id", match}}));
      return;
    }
    Post("/match/claim/pvp", Json::Object({{"token", player.Token},
                                           {"match_id", match},
                                           {"match_result", result},
                                           {"boss_killed", 0}}));
  }

  /// Ann makes a versus match and its room, Bob comes in, and they play long enough for any
  /// result. Gives the match.
  std::string Play(Account& ann, Account& bob) {
    const std::string match =
        Post("/match/create/v2", Json::Object({{"token", ann.Token}, {"match_type", "pvp"}}))
            .GetText("match_id");
    Link(ann, RoomMessage::CreateRoom{match, MatchRoom(false), Versus});
    Link(bob, RoomMessage::JoinRandomRoom{Versus, ""});
    // Bob has loaded, and the master reports the first wave, so both have played.
    service.OnPacket(bob.Link, EncodeToService(RoomMessage::RaiseEvent{
                                   101, {uint8_t{2}, true}, EReceivers::Others}));
    service.OnPacket(ann.Link, EncodeToService(RoomMessage::RaiseEvent{
                                   102, {1006, 1}, EReceivers::Others, true}));
    now += 60'000;
    return match;
  }

  /// The player comes back to the match's room at `back` and leaves it at `gone`, on the tick
  /// that `now` is at. Gives whether its link is in the room after the tick.
  bool ComeBackAndLeave(Account& player, const std::string& match, int64_t back, int64_t gone,
                        bool isLinked) {
    if (now == back) {
      Link(player, RoomMessage::JoinRoom{match, true});
      return true;
    }
    if (now != gone) return isLinked;
    service.OnPacket(player.Link, EncodeToService(RoomMessage::LeaveRoom{}));
    return false;
  }

  /// Two accounts of their own, and a match of theirs played as `Play` plays it.
  struct Played {
    Account Ann, Bob;
    std::string Match;
  };
  Played PlayAfresh() {
    Played played{SignIn(Format("ann{0}", rounds)), SignIn(Format("bob{0}", rounds))};
    ++rounds;
    played.Match = Play(played.Ann, played.Bob);
    return played;
  }

  /// The room has ended, with its keep time past every departure, and both claim a disconnect,
  /// as their games would: each is settled so.
  void ExpectSettledOnceTheRoomEnds(const Account& ann, const Account& bob,
                                    const std::string& match, std::string_view annResult,
                                    std::string_view bobResult) {
    now += static_cast<int64_t>(KeepSeconds * 1000) + 10'000;
    service.Expire(static_cast<double>(now) / 1000);
    for (const Account* player : {&ann, &bob}) {
      Post("/match/claim/dc", Json::Object({{"token", player->Token}, {"match_id", match}}));
    }
    EXPECT_EQ(ResultOf(ann.Token, match), annResult);
    EXPECT_EQ(ResultOf(bob.Token, match), bobResult);
  }

  int rounds = 0;
  int64_t now = DateTime(2031, 5, 17, 12).UnixMilliseconds();
  /// How far the backend's clock is from the room service's, which `now` moves.
  int64_t backendSkew = 0;
  Backend::GameServer server{{.Content = SheetBook::ShippedFolder(),
                              .IsDev = true,
                              .Clock = [this] { return now + backendSkew; },
                              .Seed = 1}};
  static constexpr double KeepSeconds = 60;
  Backend::RoomService service{server, KeepSeconds};
};

TEST_F(SilentLinks, AStayerSilentWhileTheOtherWaitedUnofferedKeptItOutUnlessItsLinkBroke) {
  // Bob drops and comes back, waits out a try for Ann's snapshot, which never comes, speaking
  // every second, and leaves. Ann, who stays, speaks every second until she falls silent, at
  // some moment before his going or never, and after it is heard again, leaves in good order, or
  // has her link broken, noticed by its time-out some time after his going.
  enum class EEnd { HeardAgain, Leaves, Breaks };
  constexpr int64_t Back = 5'000, Gone = Back + MatchRules::RejoinSnapshotWaitMs + 1'000;
  constexpr int64_t Never = std::numeric_limits<int64_t>::max();
  int cases = 0;
  for (const int64_t silentBefore : {Never, int64_t{2'000}, int64_t{8'000}}) {
    for (const EEnd end : {EEnd::HeardAgain, EEnd::Leaves, EEnd::Breaks}) {
      for (const int64_t after : {int64_t{1'000}, int64_t{6'000}, int64_t{20'000}}) {
        if (silentBefore == Never && end == EEnd::Breaks) continue;
        SCOPED_TRACE(Format("Ann silent {0} ms before he goes, end {1}, {2} ms after",
                            silentBefore == Never ? -1 : silentBefore, static_cast<int>(end),
                            after));
        auto [ann, bob, match] = PlayAfresh();
        const int64_t play = now;
        const int64_t silentFrom = silentBefore == Never ? Never : Gone - silentBefore;
        int64_t annLastWord = 0;
        bool isBobIn = true;
        for (int64_t at = 0; at <= Gone + after + 2'000; at += 1'000) {
          now = play + at;
          service.Expire(static_cast<double>(now) / 1000);
          if (at == 0) {
            service.Detach(bob.Link, true, 0);
            isBobIn = false;
          }
          if (at == Back) {
            Link(bob, RoomMessage::JoinRoom{match, true});
            isBobIn = true;
          }
          if (isBobIn) service.OnPacket(bob.Link, EncodeToService(RoomMessage::Echo{1}));
          if (at == Gone) {
            service.OnPacket(bob.Link, EncodeToService(RoomMessage::LeaveRoom{}));
            isBobIn = false;
          }
          const bool isAnnHeard =
              at < silentFrom || (end == EEnd::HeardAgain && at == Gone + after);
          if (isAnnHeard) {
            service.OnPacket(ann.Link, EncodeToService(RoomMessage::Echo{1}));
            annLastWord = at;
          }
          const int64_t annGoes = end == EEnd::HeardAgain ? Gone + after + 2'000 : Gone + after;
          if (at != annGoes) continue;
          if (end == EEnd::Breaks) {
            service.Detach(ann.Link, true, at - annLastWord);
          } else {
            service.OnPacket(ann.Link, EncodeToService(RoomMessage::LeaveRoom{}));
          }
        }
        // Heard after he went, or up until she went in good order, she was up throughout, and
        // kept him out; silent no longer than links that break together, she was up as he went.
        // Broken, she went when she fell silent, before him.
        const bool isKeptOut = end != EEnd::Breaks || silentBefore <= 3'000;
        ExpectSettledOnceTheRoomEnds(ann, bob, match, isKeptOut ? "draw" : "lose",
                                     isKeptOut ? "draw" : "win");
        ++cases;
      }
    }
  }
  EXPECT_EQ(cases, 24);
}

TEST_F(SilentLinks, AreJudgedByWhenTheyFellSilentNotByWhenTheirTimeOutsNoticedIt) {
  struct Case {
    const char* name;
    /// When each link fell silent, and when the service noticed, in ms after the match's play.
    int64_t annSilent, annNoticed, bobSilent, bobNoticed;
    const char* ann;
    const char* bob;
  };
  const Case cases[] = {
      {"both at once, noticed 20 s apart", 0, 5'000, 0, 25'000, "draw", "draw"},
      {"both at once, Bob noticed first", 0, 28'000, 0, 6'000, "draw", "draw"},
      {"Ann 10 s first, noticed together", 0, 15'000, 10'000, 15'000, "lose", "win"},
      {"Bob 10 s first, noticed in turn", 10'000, 16'000, 0, 30'000, "win", "lose"},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    auto [ann, bob, match] = PlayAfresh();
    const int64_t play = now;
    std::vector<std::tuple<int64_t, int64_t, PeerId>> notices = {
        {each.annNoticed, each.annNoticed - each.annSilent, ann.Link},
        {each.bobNoticed, each.bobNoticed - each.bobSilent, bob.Link}};
    std::ranges::sort(notices);
    for (const auto& [noticed, silentMs, link] : notices) {
      now = play + noticed;
      service.Expire(static_cast<double>(now) / 1000);
      service.Detach(link, true, silentMs);
    }
    ExpectSettledOnceTheRoomEnds(ann, bob, match, each.ann, each.bob);
  }
}

TEST_F(SilentLinks, AreJudgedOnTheRoomServicesClockWhateverTheBackendsClockDidBetweenTheirHooks) {
  // The backend's clock is read as each hook comes: a hook waits for the work before it, the
  // first link's hook among it (a commit under a loaded disk takes seconds), and the clock itself
  // may jump (a test's moves, the host's clock set back). What the service heard decides, on its
  // own clock. Before, two links that fell silent together were settled as a win and a defeat.
  enum class EAct {
    AnnDrops,
    BobDrops,
    AnnLeaves,
    BobLeaves,
    BobEchoes,
    AnnsGoalFalls,
    AnnClaims,
    BobClaims
  };
  struct Step {
    /// The service's clock and the backend's, in ms after the match's play.
    int64_t serviceMs, backendMs;
    EAct act;
    int64_t silentMs = 0;
    /// The carrier moves the service's clock on in the middle of its turn, rather than at a new
    /// turn's end of the last.
    bool isMidTurn = false;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    const char* ann;
    const char* bob;
    /// What Ann's claim, if any, is told at once.
    const char* annTold = "";
  };
  const Case cases[] = {
      {"both at once, noticed in one turn whose first hook took 4 s",
       {{5'000, 5'000, EAct::AnnDrops, 5'000}, {5'000, 9'000, EAct::BobDrops, 5'000, true}},
       "draw",
       "draw"},
      {"both at once, the service's clock moved on for the second in the same turn",
       {{5'000, 5'000, EAct::AnnDrops, 5'000}, {9'000, 9'000, EAct::BobDrops, 9'000, true}},
       "draw",
       "draw"},
      {"both at once, the backend's clock jumped 4 s between the turns",
       {{5'000, 5'000, EAct::AnnDrops, 5'000}, {6'000, 10'000, EAct::BobDrops, 6'000}},
       "draw",
       "draw"},
      {"Bob 4 s after Ann, while the backend's clock stood",
       {{5'000, 5'000, EAct::AnnDrops, 5'000}, {9'000, 5'000, EAct::BobDrops, 5'000}},
       "lose",
       "win"},
      {"Ann left, and Bob was heard 4 s later while the backend's clock stood",
       {{0, 0, EAct::AnnLeaves},
        {4'000, 0, EAct::BobEchoes},
        {4'000, 0, EAct::AnnClaims},
        {5'000, 1'000, EAct::BobDrops}},
       "lose",
       "win",
       "lose"},
      // Ann, the master, played on alone, and her own goal fell by her word, as a game ahead of
      // the wall's clock lets it: she went within the window of Bob's going, so the two went at
      // once and her word stands. Placed by the backend's clock, her word came 5 s after his
      // going, and his claim was told at once that he had left and lost.
      {"Bob left, and Ann's goal fell by her word 1 s later, as the backend's clock jumped 4 s",
       {{0, 0, EAct::BobLeaves},
        {1'000, 5'000, EAct::AnnsGoalFalls},
        {1'000, 5'000, EAct::BobClaims},
        {1'500, 5'500, EAct::AnnDrops}},
       "lose",
       "win"},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    auto [ann, bob, match] = PlayAfresh();
    const int64_t play = now;
    std::string annTold;
    for (const Step& step : each.steps) {
      now = play + step.backendMs;
      const double serviceAt = static_cast<double>(play + step.serviceMs) / 1000;
      if (step.isMidTurn) {
        service.Advance(serviceAt);
      } else {
        service.Expire(serviceAt);
      }
      switch (step.act) {
        case EAct::AnnDrops: service.Detach(ann.Link, true, step.silentMs); break;
        case EAct::BobDrops: service.Detach(bob.Link, true, step.silentMs); break;
        case EAct::AnnLeaves:
          service.OnPacket(ann.Link, EncodeToService(RoomMessage::LeaveRoom{}));
          break;
        case EAct::BobLeaves:
          service.OnPacket(bob.Link, EncodeToService(RoomMessage::LeaveRoom{}));
          break;
        case EAct::BobEchoes:
          service.OnPacket(bob.Link, EncodeToService(RoomMessage::Echo{1}));
          break;
        case EAct::AnnsGoalFalls:
          service.OnPacket(ann.Link, EncodeToService(RoomMessage::SetProperties{{{"RHL", 0}}}));
          break;
        case EAct::BobClaims:
          Post("/match/claim/dc", Json::Object({{"token", bob.Token}, {"match_id", match}}));
          break;
        case EAct::AnnClaims:
          annTold = ResultIn(
              Post("/match/claim/dc", Json::Object({{"token", ann.Token}, {"match_id", match}})),
              match);
          break;
      }
    }
    EXPECT_EQ(annTold, each.annTold);
    ExpectSettledOnceTheRoomEnds(ann, bob, match, each.ann, each.bob);
  }
}

TEST(SilentLinksAsTheBackendStops, AreJudgedByWhenTheOneAloneInTheRoomWasLastHeard) {
  // Bob leaves the room of a match, and Ann, alone in it, speaks every half second for a while
  // until her link falls silent. The backend stops before her time-out is noticed, and starts
  // again: the room went with that run, and Ann went no later than she was last heard. Before, she
  // counted as having stayed to the stop, and a link that broke with Bob's won.
  struct Case {
    const char* name;
    int64_t heardMs;
    const char* ann;
    const char* bob;
  };
  const Case cases[] = {{"Ann silent 1 s after Bob went", 1'000, "draw", "draw"},
                        {"Ann heard 10 s after Bob went", 10'000, "win", "lose"}};
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    const TemporaryFolder folder;
    int64_t now = DateTime(2031, 5, 17, 12).UnixMilliseconds();
    const Backend::GameServer::Options options{.Database = folder.Path() / "remote.db",
                                               .Content = SheetBook::ShippedFolder(),
                                               .IsDev = true,
                                               .Clock = [&now] { return now; },
                                               .Seed = 1};
    std::string match;
    std::pair<std::string, std::string> ann, bob;
    {
      Backend::GameServer server{options};
      Backend::RoomService service{server, 60};
      ann = SignInAsGuest(server, "ann");
      bob = SignInAsGuest(server, "bob");
      const auto say = [&](Backend::RoomService::PeerId link, const RoomMessage::ToService& what) {
        service.Expire(static_cast<double>(now) / 1000);
        service.OnPacket(link, EncodeToService(what));
      };
      const auto link = [&](const auto& account, const RoomMessage::ToService& entry) {
        const Backend::RoomService::PeerId id = service.Attach({[](RoomPacket) {}, [] {}});
        say(id, RoomMessage::Hello{"1", account.first, account.second});
        say(id, entry);
        return id;
      };
      match = PostTo(server, "/match/create/v2",
                     Json::Object({{"token", ann.second}, {"match_type", "pvp"}}))
                  .GetText("match_id");
      const auto annLink = link(ann, RoomMessage::CreateRoom{match, MatchRoom(false), Versus});
      const auto bobLink = link(bob, RoomMessage::JoinRandomRoom{Versus, ""});
      say(bobLink, RoomMessage::RaiseEvent{101, {uint8_t{2}, true}, EReceivers::Others});
      say(annLink, RoomMessage::RaiseEvent{102, {1006, 1}, EReceivers::Others, true});
      now += 60'000;
      say(bobLink, RoomMessage::LeaveRoom{});
      for (int64_t heard = 0; heard < each.heardMs; heard += 500) {
        now += 500;
        say(annLink, RoomMessage::Echo{0});
      }
      now += 5'000;
      service.Expire(static_cast<double>(now) / 1000);
    }
    now += 20'000;
    Backend::GameServer restarted{options};
    for (const auto* player : {&ann, &bob}) {
      PostTo(restarted, "/match/claim/dc",
             Json::Object({{"token", player->second}, {"match_id", match}}));
    }
    const auto resultOf = [&](const auto& player) {
      return ResultIn(
          PostTo(restarted, "/match/histories", Json::Object({{"token", player.second}})), match);
    };
    EXPECT_EQ(resultOf(ann), each.ann);
    EXPECT_EQ(resultOf(bob), each.bob);
  }
}

TEST_F(SilentLinks, AReturnIsPlacedAfterTheOthersGoingAsTheRoomServiceHeardThem) {
  // Ann's link falls silent; 2 s later Bob walks out and claims a disconnect, and her break is
  // noticed a second after. She comes back 2.5 s after Bob went, and her link breaks again at
  // once: each went within 3 s of the other, a draw, whether or not the backend's clock ran a
  // second ahead as her return's hook came (it waited for the store). Before, that second made
  // her one who stayed more than 3 s after Bob went, and paid his claim a defeat.
  for (const int64_t skewMs : {int64_t{0}, int64_t{1'000}}) {
    SCOPED_TRACE(Format("the backend's clock {0} ms ahead at the return", skewMs));
    backendSkew = 0;
    auto [ann, bob, match] = PlayAfresh();
    const int64_t play = now;
    const auto at = [&](int64_t ms) {
      now = play + ms;
      service.Expire(static_cast<double>(now) / 1000);
    };
    at(0);
    service.OnPacket(ann.Link, EncodeToService(RoomMessage::Echo{1}));
    service.OnPacket(bob.Link, EncodeToService(RoomMessage::Echo{1}));
    at(2'000);
    service.OnPacket(bob.Link, EncodeToService(RoomMessage::LeaveRoom{}));
    Post("/match/claim/dc", Json::Object({{"token", bob.Token}, {"match_id", match}}));
    at(3'000);
    service.Detach(ann.Link, true, 3'000);
    at(4'500);
    backendSkew = skewMs;
    Link(ann, RoomMessage::JoinRoom{match, true});
    ASSERT_TRUE(service.IsInRoom(ann.Link));
    at(6'000);
    service.Detach(ann.Link, true, 1'400);
    ExpectSettledOnceTheRoomEnds(ann, bob, match, "draw", "draw");
  }
}

TEST_F(SilentLinks, AClaimersDepartureIsJudgedByWhenTheOtherWasLastHeard) {
  // Ann claims, leaves the room, and Bob's link falls silent or Bob leaves, in every order and
  // at gaps within the window and outside it; at no gap the two share one instant, processed in
  // either order. Whoever is linked and in the room speaks every half second. A silent link is
  // noticed only when its time-out runs out, after the other's departure or before it.
  enum class EMove { AnnClaims, AnnLeaves, BobGoes };
  constexpr int64_t TickMs = 500, TimeOutMs = 6'000;
  int draws = 0, wins = 0, losses = 0;
  for (const int64_t gap : {int64_t{0}, int64_t{1'000}, int64_t{4'000}}) {
    for (const bool isBobsLinkBreaking : {true, false}) {
      for (const bool isAnnClaimingWin : {false, true}) {
        std::vector<EMove> moves = {EMove::AnnClaims, EMove::AnnLeaves, EMove::BobGoes};
        do {
          std::string name = Format("{0} ms apart, Bob {1}, Ann claims a {2}:", gap,
                                    isBobsLinkBreaking ? "falls silent" : "leaves",
                                    isAnnClaimingWin ? "win" : "disconnect");
          for (const EMove move : moves) name += Format(" {0}", static_cast<int>(move));
          SCOPED_TRACE(name);
          auto [ann, bob, match] = PlayAfresh();
          const int64_t play = now;
          std::map<EMove, int64_t> at;
          for (size_t index = 0; index < moves.size(); ++index) {
            at[moves[index]] = play + static_cast<int64_t>(index) * gap;
          }
          const int64_t end = at[EMove::BobGoes] + TimeOutMs + 10'000;
          bool isAnnIn = true, isBobIn = true, isBobLinked = true;
          for (uint32_t serial = 0; now <= end; now += TickMs, ++serial) {
            service.Expire(static_cast<double>(now) / 1000);
            for (const EMove move : moves) {
              if (at[move] != now) continue;
              switch (move) {
                case EMove::AnnClaims:
                  Post(isAnnClaimingWin ? "/match/claim/pvp" : "/match/claim/dc",
                       Json::Object({{"token", ann.Token},
                                     {"match_id", match},
                                     {"match_result", "win"},
                                     {"boss_killed", 0}}));
                  break;
                case EMove::AnnLeaves:
                  service.OnPacket(ann.Link, EncodeToService(RoomMessage::LeaveRoom{}));
                  isAnnIn = false;
                  break;
                case EMove::BobGoes:
                  // A last word, then silence or a leave.
                  service.OnPacket(bob.Link, EncodeToService(RoomMessage::Echo{serial}));
                  if (!isBobsLinkBreaking) {
                    service.OnPacket(bob.Link, EncodeToService(RoomMessage::LeaveRoom{}));
                  }
                  isBobIn = false;
                  isBobLinked = !isBobsLinkBreaking;
                  break;
              }
            }
            if (isBobsLinkBreaking && now == at[EMove::BobGoes] + TimeOutMs) {
              service.Detach(bob.Link, true, TimeOutMs);
            }
            if (isAnnIn) service.OnPacket(ann.Link, EncodeToService(RoomMessage::Echo{serial}));
            if (isBobIn && isBobLinked) {
              service.OnPacket(bob.Link, EncodeToService(RoomMessage::Echo{serial}));
            }
          }
          // A room that waits for Bob, whose link broke, ends after its keep time.
          now += static_cast<int64_t>(KeepSeconds * 1000) + 1'000;
          service.Expire(static_cast<double>(now) / 1000);
          Post("/match/claim/dc", Json::Object({{"token", bob.Token}, {"match_id", match}}));
          // Bob was gone this long before Ann.
          const int64_t lead = at[EMove::AnnLeaves] - at[EMove::BobGoes];
          const Results expected = lead > WindowMs    ? Results{"win", "lose"}
                                   : lead < -WindowMs ? Results{"lose", "win"}
                                                      : Results{"draw", "draw"};
          EXPECT_EQ((Results{ResultOf(ann.Token, match), ResultOf(bob.Token, match)}), expected);
          draws += expected.Ann == "draw";
          wins += expected.Ann == "win";
          losses += expected.Ann == "lose";
          if (isBobLinked) service.Detach(bob.Link);
          service.Detach(ann.Link);
        } while (std::ranges::next_permutation(moves).found);
      }
    }
  }
  EXPECT_GT(draws, 0);
  EXPECT_GT(wins, 0);
  EXPECT_GT(losses, 0);
}

TEST_F(SilentLinks, AWalkOutWhileTheOthersLinkIsDownLeavesTheOtherTheRoomsKeepTimeToComeBack) {
  // Bob's link breaks, Ann claims a win and Ann walks out, in every order and at gaps within the
  // window and outside it; then Bob comes back, before the room's keep time is out, or never.
  // Whoever is linked and in the room speaks every half second.
  enum class EMove { AnnClaims, AnnLeaves, BobBreaks };
  constexpr int64_t TickMs = 500;
  for (const int64_t gap : {int64_t{1'000}, int64_t{4'000}}) {
    for (const bool isBobBack : {true, false}) {
      std::vector<EMove> moves = {EMove::AnnClaims, EMove::AnnLeaves, EMove::BobBreaks};
      do {
        std::string name = Format("{0} ms apart, Bob {1}:", gap, isBobBack ? "back" : "gone");
        for (const EMove move : moves) name += Format(" {0}", static_cast<int>(move));
        SCOPED_TRACE(name);
        auto [ann, bob, match] = PlayAfresh();
        std::map<EMove, int64_t> at;
        for (size_t index = 0; index < moves.size(); ++index) {
          at[moves[index]] = now + static_cast<int64_t>(index) * gap;
        }
        const int64_t back = now + static_cast<int64_t>(moves.size()) * gap;
        const int64_t end = back + 10'000;
        bool isAnnIn = true, isBobLinked = true;
        for (uint32_t serial = 0; now <= end; now += TickMs, ++serial) {
          service.Expire(static_cast<double>(now) / 1000);
          for (const EMove move : moves) {
            if (at[move] != now) continue;
            if (move == EMove::AnnClaims) {
              Post("/match/claim/pvp", Json::Object({{"token", ann.Token},
                                                     {"match_id", match},
                                                     {"match_result", "win"},
                                                     {"boss_killed", 0}}));
            } else if (move == EMove::AnnLeaves) {
              service.OnPacket(ann.Link, EncodeToService(RoomMessage::LeaveRoom{}));
              isAnnIn = false;
            } else {
              service.Detach(bob.Link, true, 0);
              isBobLinked = false;
            }
          }
          if (isBobBack && now == back) {
            Link(bob, RoomMessage::JoinRoom{match, true});
            isBobLinked = true;
          }
          if (isAnnIn) service.OnPacket(ann.Link, EncodeToService(RoomMessage::Echo{serial}));
          if (isBobLinked) service.OnPacket(bob.Link, EncodeToService(RoomMessage::Echo{serial}));
        }
        Results expected{"lose", "win"};
        if (isBobBack) {
          Post("/match/claim/pvp", Json::Object({{"token", bob.Token},
                                                 {"match_id", match},
                                                 {"match_result", "win"},
                                                 {"boss_killed", 0}}));
        } else {
          now += static_cast<int64_t>(KeepSeconds * 1000) + 1'000;
          service.Expire(static_cast<double>(now) / 1000);
          Post("/match/claim/dc", Json::Object({{"token", bob.Token}, {"match_id", match}}));
          // Bob was gone this long before Ann walked out.
          const int64_t lead = at[EMove::AnnLeaves] - at[EMove::BobBreaks];
          if (lead > WindowMs) expected = {"win", "lose"};
          if (std::abs(lead) <= WindowMs) expected = {"draw", "draw"};
        }
        EXPECT_EQ((Results{ResultOf(ann.Token, match), ResultOf(bob.Token, match)}), expected);
        if (isBobLinked) service.Detach(bob.Link);
        service.Detach(ann.Link);
      } while (std::ranges::next_permutation(moves).found);
    }
  }
}

TEST_F(SilentLinks, APlayerSilentAloneInTheRoomOfAMatchForTheKeepTimeGoesAndTheMatchIsSettled) {
  // The master ends the match on its screen, claims its win and leaves. The other keeps its link
  // and its seat, and says nothing but echoes, as a rogue that fell silent at the start does to
  // hold the winner's pay for as long as it likes; or it plays on, as the master it is now, and
  // announces itself every half second.
  constexpr int64_t TickMs = 500;
  for (const bool isPlayingOn : {false, true}) {
    SCOPED_TRACE(isPlayingOn ? "the other plays on" : "the other is silent");
    Account ann = SignIn(Format("ann{0}", isPlayingOn)),
            bob = SignIn(Format("bob{0}", isPlayingOn));
    const std::string match = Play(ann, bob);
    service.Expire(static_cast<double>(now) / 1000);
    service.OnPacket(ann.Link, EncodeToService(RoomMessage::SetProperties{
                                   {{MatchRules::HigherActorHeartsKey, int32_t{0}}}}));
    Post("/match/claim/pvp", Json::Object({{"token", ann.Token},
                                           {"match_id", match},
                                           {"match_result", "win"},
                                           {"boss_killed", 0}}));
    service.OnPacket(ann.Link, EncodeToService(RoomMessage::LeaveRoom{}));
    const int64_t end = now + static_cast<int64_t>(KeepSeconds * 1000) + 5'000;
    for (uint32_t serial = 0; now <= end; now += TickMs, ++serial) {
      service.Expire(static_cast<double>(now) / 1000);
      service.OnPacket(bob.Link, EncodeToService(RoomMessage::Echo{serial}));
      if (isPlayingOn) {
        service.OnPacket(bob.Link, EncodeToService(RoomMessage::RaiseEvent{
                                       MatchRules::MasterStatusEventCode, {uint8_t{1}}}));
      }
    }
    EXPECT_EQ(service.IsInRoom(bob.Link), isPlayingOn);
    // The winner's word ended the match, and it has gone: what the other does after counts for
    // nothing, and holds nothing.
    EXPECT_EQ(ResultOf(ann.Token, match), "win");
    service.Detach(bob.Link);
    service.Detach(ann.Link);
  }
}

TEST_F(SilentLinks, ARoomWaitsTheKeepTimeAfterItsLastPlayerWentNotAfterItsBreakWasNoticed) {
  // An outage breaks both links together. Ann's is noticed 5 s later, Bob's 30 s later, and Ann
  // comes back 10 s past the keep time after they went, or 10 s within it, and leaves again at
  // once. Past it, the room is gone and the match is a draw; within it, she came back and stayed
  // longer, and wins. Before, the keep time counted from when Bob's break was noticed, and let
  // her in 20 s past it, which made Bob the one who left.
  for (const int64_t backMs : {int64_t{10'000}, int64_t{-10'000}}) {
    SCOPED_TRACE(Format("Ann back {0} ms past the keep time", backMs));
    auto [ann, bob, match] = PlayAfresh();
    const int64_t broke = now;
    now = broke + 5'000;
    service.Expire(static_cast<double>(now) / 1000);
    service.Detach(ann.Link, true, 5'000);
    now = broke + 30'000;
    service.Expire(static_cast<double>(now) / 1000);
    service.Detach(bob.Link, true, 30'000);
    now = broke + static_cast<int64_t>(KeepSeconds * 1000) + backMs;
    service.Expire(static_cast<double>(now) / 1000);
    Link(ann, RoomMessage::JoinRoom{match, true});
    EXPECT_EQ(service.IsInRoom(ann.Link), backMs < 0);
    now += 5'000;
    service.Expire(static_cast<double>(now) / 1000);
    service.OnPacket(ann.Link, EncodeToService(RoomMessage::Echo{1}));
    service.Detach(ann.Link);
    const bool isBack = backMs < 0;
    ExpectSettledOnceTheRoomEnds(ann, bob, match, isBack ? "win" : "draw",
                                 isBack ? "lose" : "draw");
  }
}

TEST_F(SilentLinks, OneSilentAloneGoesTheKeepTimeAfterTheOtherWentNotAfterItsBreakWasNoticed) {
  // Ann's link falls silent, and its time-out is noticed 20 s later. Bob keeps his link and seat
  // and says nothing but echoes. Ann comes back 5 s past the keep time after she went, waits out
  // a whole wait for her match, leaves and claims a disconnect; Bob claims a win. Bob, silent
  // alone for the keep time since she went, had gone as one who left before she came back, and
  // she wins. Before, his keep time counted from when her break was noticed: he was still in
  // the room, offered her nothing, and the match was a draw.
  constexpr int64_t TickMs = 500, SilentMs = 20'000;
  Account ann = SignIn("ann"), bob = SignIn("bob");
  const std::string match = Play(ann, bob);
  const int64_t broke = now, noticed = broke + SilentMs;
  const int64_t back = broke + static_cast<int64_t>(KeepSeconds * 1000) + 5'000;
  const int64_t gone = back + MatchRules::RejoinSnapshotWaitMs + 1'000;
  bool isAnnLinked = false;
  for (uint32_t serial = 0; now <= gone + 2'000; now += TickMs, ++serial) {
    service.Expire(static_cast<double>(now) / 1000);
    if (now == noticed) service.Detach(ann.Link, true, SilentMs);
    isAnnLinked = ComeBackAndLeave(ann, match, back, gone, isAnnLinked);
    if (isAnnLinked) service.OnPacket(ann.Link, EncodeToService(RoomMessage::Echo{serial}));
    if (service.IsInRoom(bob.Link)) {
      service.OnPacket(bob.Link, EncodeToService(RoomMessage::Echo{serial}));
    }
  }
  Post("/match/claim/dc", Json::Object({{"token", ann.Token}, {"match_id", match}}));
  Post("/match/claim/pvp", Json::Object({{"token", bob.Token},
                                         {"match_id", match},
                                         {"match_result", "win"},
                                         {"boss_killed", 0}}));
  ExpectSettledOnceTheRoomEnds(ann, bob, match, "win", "lose");
}

TEST_F(SilentLinks, AReturnerWhoseLinkBrokeBeforeTheMasterSaidItsGoalFellWasKeptOut) {
  // Bob's link breaks, and its time-out is noticed 10 s later. Ann, the master, says that his goal
  // fell a moment before it broke, or while it was down and not yet noticed. He comes back, and
  // she offers him nothing for a whole wait while she speaks; he goes and claims a disconnect,
  // and she claims a win. Gone before the fall, he came back to a match that was still on, and
  // was kept out of it: a draw. Gone after it, the fall decides. What the backend's clock does
  // between the hooks (a hook that waited for the store, the host's clock set) changes nothing:
  // the word, the going and the return are placed as the room service heard them. Before, a clock
  // 4 s ahead placed a word said in his absence before he went, and one that stood placed a word
  // said before he went in his absence, or at his return.
  constexpr int64_t TickMs = 500, NoticedMs = 10'000;
  struct Case {
    int64_t fallMs;
    /// How far the backend's host clock moves from the service's straight after the word. The
    /// backend's clock never goes back: set back, it stands until the host's catches up.
    int64_t skewMs;
  };
  const Case cases[] = {
      {-1'000, 0}, {2'000, 0}, {-1'000, -3'000}, {2'000, 4'000}, {-1'000, -14'000}};
  for (const Case& each : cases) {
    SCOPED_TRACE(Format("the fall {0} ms after the link broke, the backend's clock then {1} ms",
                        each.fallMs, each.skewMs));
    Account ann = SignIn(Format("ann{0}", rounds)), bob = SignIn(Format("bob{0}", rounds));
    ++rounds;
    backendSkew = 0;
    const std::string match = Play(ann, bob);
    const int64_t broke = now + 2'000, back = broke + NoticedMs + 2'000;
    const int64_t gone = back + MatchRules::RejoinSnapshotWaitMs + 1'000;
    bool isBobLinked = true;
    for (uint32_t serial = 0; now <= gone + 2'000; now += TickMs, ++serial) {
      service.Expire(static_cast<double>(now) / 1000);
      if (now == broke + each.fallMs) {
        service.OnPacket(ann.Link, EncodeToService(RoomMessage::SetProperties{
                                       {{MatchRules::HigherActorHeartsKey, int32_t{0}}}}));
        backendSkew = each.skewMs;
      }
      if (now == broke) isBobLinked = false;
      if (now == broke + NoticedMs) service.Detach(bob.Link, true, NoticedMs);
      isBobLinked = ComeBackAndLeave(bob, match, back, gone, isBobLinked);
      service.OnPacket(ann.Link, EncodeToService(RoomMessage::Echo{serial}));
      if (isBobLinked) service.OnPacket(bob.Link, EncodeToService(RoomMessage::Echo{serial}));
    }
    Post("/match/claim/dc", Json::Object({{"token", bob.Token}, {"match_id", match}}));
    Post("/match/claim/pvp", Json::Object({{"token", ann.Token},
                                           {"match_id", match},
                                           {"match_result", "win"},
                                           {"boss_killed", 0}}));
    const Results expected = each.fallMs < 0 ? Results{"win", "lose"} : Results{"draw", "draw"};
    EXPECT_EQ((Results{ResultOf(ann.Token, match), ResultOf(bob.Token, match)}), expected);
    service.Detach(bob.Link);
    service.Detach(ann.Link);
  }
}

TEST_F(SilentLinks, AStayersOwnDefeatSaidAsTheOthersLinkWasSilentIsPlacedByWhenThatLinkBroke) {
  // Bob's link falls silent. Ann, the room's master, then says her own defeat, by her surrender
  // or by her word that her own goal fell, claims it, and leaves soon after or plays on a while.
  // Bob's link has broken, its time-out noticed before her word or after it, or he is only slow
  // and speaks again, or it broke and he comes back; a broken one claims a disconnect before her
  // word, after it, or once the room has ended. What the room service saw, and when, decides:
  // Bob went first, as he was last heard, unless he speaks again or comes back, and then her word
  // is her defeat; gone for good, he left, unless she went within the window of his going, or
  // her word came while his silence was still no longer than a link that is up is ever silent.
  // Before, her word was her defeat at once whenever the time-out had not yet been noticed, which
  // takes 5 to 30 s, and after it whenever it was her surrender, unless his claim had been judged
  // first: the same match went to either player by when a notice or a claim came. And her claim,
  // which goes over HTTP while her word goes over the room link, was her defeat at once whenever
  // it came first and the break had not been noticed.
  constexpr int64_t TickMs = 500;
  enum class EWord { Surrender, OwnGoal };
  enum class EFate { Broke, Slow, BrokeAndBack };
  enum class EClaim { BeforeTheWord, AfterTheNotice, AtTheEnd };
  struct Case {
    EWord word;
    EFate fate;
    /// After Bob was last heard: Ann's word, the service's notice of the break, Ann's leaving.
    int64_t wordMs, noticedMs, leftMs;
    EClaim claim;
  };
  // Each way of saying it, either side of the longest silence of a link that is up (1 s, 2 s),
  // and past the shortest time-out (6 s); with Ann gone inside the window of Bob's going or long
  // after it; Bob's break noticed at the shortest time-out or later. Of the orders that these
  // give, those that show a rule, so that the test stays quick: a slow link once it was silent
  // past the bound; a return after a break noticed before the word or after it; and for a break,
  // every claim of Bob's where the word comes 2 s after it, under the bound only the two that
  // the bound changes nothing for, and at 6 s a claim after the notice, or at the end of a match
  // whose break was noticed before the word.
  std::vector<Case> cases;
  for (const EWord word : {EWord::Surrender, EWord::OwnGoal}) {
    for (const int64_t wordMs : {1'000, 2'000, 6'000}) {
      for (const int64_t leftMs : {wordMs + TickMs, wordMs + 10'000}) {
        const bool isLate = leftMs > wordMs + TickMs;
        if (wordMs > 1'000)
          cases.push_back({word, EFate::Slow, wordMs, 0, leftMs, EClaim::AtTheEnd});
        for (const int64_t noticedMs : {5'000, 8'000}) {
          if (wordMs > 1'000 && isLate && (noticedMs > 5'000 || wordMs > noticedMs)) {
            cases.push_back(
                {word, EFate::BrokeAndBack, wordMs, noticedMs, leftMs, EClaim::AtTheEnd});
          }
          for (const EClaim claim :
               {EClaim::BeforeTheWord, EClaim::AfterTheNotice, EClaim::AtTheEnd}) {
            const bool isKept =
                wordMs == 1'000   ? noticedMs == 5'000 && (claim == EClaim::AtTheEnd ||
                                                         (claim == EClaim::BeforeTheWord && isLate))
                : wordMs == 2'000 ? noticedMs == 5'000
                                  : claim == EClaim::AfterTheNotice ||
                                        (claim == EClaim::AtTheEnd && noticedMs < wordMs);
            if (isKept) cases.push_back({word, EFate::Broke, wordMs, noticedMs, leftMs, claim});
          }
        }
      }
    }
  }
  EXPECT_EQ(cases.size(), 44U);
  // Each is played by either player as the one who says it, the room's master or its guest (who
  // takes the role from the silent master before it says its own goal fell), with its claim over
  // HTTP coming before its word over the room link or after it: the two go by different ways.
  enum class ESayer { Master, Guest };
  struct Order {
    Case each;
    ESayer sayerRole;
    bool isClaimFirst;
  };
  std::vector<Order> plays;
  for (const Case& each : cases) {
    for (const ESayer sayerRole : {ESayer::Master, ESayer::Guest}) {
      for (const bool isClaimFirst : {false, true})
        plays.push_back({each, sayerRole, isClaimFirst});
    }
  }
  for (const auto& [each, sayerRole, isClaimFirst] : plays) {
    SCOPED_TRACE(Format(
        "{0} by the {1}, its claim {2}; the other {3}, said {4} ms after the other's last "
        "word, noticed at {5} ms, the sayer gone at {6} ms, the other's claim {7}",
        EnumName(each.word), EnumName(sayerRole), isClaimFirst ? "first" : "after the word",
        EnumName(each.fate), each.wordMs, each.noticedMs, each.leftMs, EnumName(each.claim)));
    auto [ann, bob, match] = PlayAfresh();
    const bool isGuestSaying = sayerRole == ESayer::Guest;
    Account& sayer = isGuestSaying ? bob : ann;
    Account& other = isGuestSaying ? ann : bob;
    const auto claim = [&](const Account& player, std::string_view result) {
      Claim(player, match, result);
    };
    const int64_t broke = now + TickMs, word = broke + each.wordMs, left = broke + each.leftMs;
    const int64_t noticed = broke + each.noticedMs;
    const int64_t back = std::max(noticed, word) + 2'000, spokeAgain = word + TickMs;
    const int64_t otherClaims =
        each.claim == EClaim::BeforeTheWord ? broke + TickMs : noticed + TickMs;
    bool isSayerLinked = true, isOtherLinked = true, isOtherSilent = false;
    const int64_t end =
        std::max({left, noticed, otherClaims, each.fate == EFate::Slow ? spokeAgain : back}) +
        3 * TickMs;
    for (uint32_t serial = 0; now <= end; now += TickMs, ++serial) {
      service.Expire(static_cast<double>(now) / 1000);
      if (now == broke) isOtherSilent = true;
      if (now == word && isClaimFirst) claim(sayer, "lose");
      if (now == word && each.word == EWord::Surrender) {
        service.OnPacket(sayer.Link, EncodeToService(RoomMessage::RaiseEvent{
                                         MatchRules::MatchEventCode,
                                         {uint8_t{MatchRules::SurrenderEventKind}},
                                         EReceivers::Others}));
        service.OnPacket(sayer.Link, EncodeToService(RoomMessage::RaiseEvent{
                                         102, {1004, sayer.Id}, EReceivers::Others, true}));
      } else if (now == word) {
        if (isGuestSaying) service.OnPacket(sayer.Link, EncodeToService(RoomMessage::SetMaster{2}));
        service.OnPacket(sayer.Link, EncodeToService(RoomMessage::SetProperties{
                                         {{isGuestSaying ? MatchRules::HigherActorHeartsKey
                                                         : MatchRules::LowerActorHeartsKey,
                                           int32_t{0}}}}));
      }
      if (now == word && !isClaimFirst) claim(sayer, "lose");
      if (now == left) {
        service.OnPacket(sayer.Link, EncodeToService(RoomMessage::LeaveRoom{}));
        isSayerLinked = false;
      }
      if (each.fate != EFate::Slow && now == noticed) {
        service.Detach(other.Link, true, each.noticedMs);
        isOtherLinked = false;
      }
      if (each.fate == EFate::Slow && now == spokeAgain) isOtherSilent = false;
      if (each.fate == EFate::BrokeAndBack && now == back) {
        Link(other, RoomMessage::JoinRoom{match, true});
        isOtherLinked = true;
        isOtherSilent = false;
      }
      // Whoever is back, or was only slow, claims the win that its screen shows, and leaves.
      if (isOtherLinked && !isOtherSilent && (now == spokeAgain + TickMs || now == back + TickMs)) {
        claim(other, "win");
      }
      if (isOtherLinked && !isOtherSilent &&
          (now == spokeAgain + 2 * TickMs || now == back + 2 * TickMs)) {
        service.OnPacket(other.Link, EncodeToService(RoomMessage::LeaveRoom{}));
        isOtherLinked = false;
      }
      if (each.fate == EFate::Broke && each.claim != EClaim::AtTheEnd && now == otherClaims) {
        claim(other, "dc");
      }
      if (isSayerLinked) service.OnPacket(sayer.Link, EncodeToService(RoomMessage::Echo{serial}));
      if (isOtherLinked && !isOtherSilent) {
        service.OnPacket(other.Link, EncodeToService(RoomMessage::Echo{serial}));
      }
    }
    const bool hasOtherLeft = each.fate == EFate::Broke &&
                              each.wordMs > Backend::Matches::LongestLiveSilenceMs &&
                              each.leftMs > WindowMs;
    ExpectSettledOnceTheRoomEnds(sayer, other, match, hasOtherLeft ? "win" : "lose",
                                 hasOtherLeft ? "lose" : "win");
    service.Detach(bob.Link);
    service.Detach(ann.Link);
  }
}

TEST_F(SilentLinks,
       ABareLoseIsItsSendersDefeatAtOnceUnlessTheOtherWasSilentAndEarnsNoMoreThanItsWord) {
  // A "lose" claimed with no word of it in the room, as a rogue may, or before that word came. Its
  // sender's defeat at once, answered with its record, while the other is heard within the bound,
  // however silent it was before, and on a new link after a break; placed by what the room
  // service hears next only where the other was silent past the bound, as the word would be; and
  // never a win where the other's screen had already shown its own win.
  constexpr int64_t TickMs = 500;
  enum class EOther {
    Echoing,
    SilentToTheBound,
    HeardAgainAfterASilence,
    BackOnANewLink,
    SpeaksAgain,
    Broke,
    WonAndCrashed
  };
  struct Case {
    EOther other;
    bool isGuestClaiming;
    bool isAtOnce;
    const char* claimer;
    const char* otherResult;
  };
  const std::vector<Case> cases = {
      {EOther::Echoing, false, true, "lose", "win"},
      {EOther::Echoing, true, true, "lose", "win"},
      {EOther::SilentToTheBound, false, true, "lose", "win"},
      {EOther::HeardAgainAfterASilence, false, true, "lose", "win"},
      {EOther::BackOnANewLink, false, true, "lose", "win"},
      {EOther::BackOnANewLink, true, true, "lose", "win"},
      {EOther::SpeaksAgain, false, false, "lose", "win"},
      {EOther::SpeaksAgain, true, false, "lose", "win"},
      {EOther::Broke, false, false, "win", "lose"},
      {EOther::Broke, true, false, "win", "lose"},
      // The master said that the guest's goal fell, claimed its win and its game died: the
      // guest's "lose" bears the word out, silent master or not.
      {EOther::WonAndCrashed, true, true, "lose", "win"},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(Format("the other {0}, the {1} claiming", EnumName(each.other),
                        each.isGuestClaiming ? "guest" : "master"));
    auto [ann, bob, match] = PlayAfresh();
    Account& claimer = each.isGuestClaiming ? bob : ann;
    Account& other = each.isGuestClaiming ? ann : bob;
    const int64_t start = now, silent = start + 2 * TickMs;
    const int64_t claimed = silent + (each.other == EOther::SilentToTheBound ? 1'000 : 2'500);
    const int64_t end = claimed + 10'000;
    bool isOtherSilent = false, isOtherLinked = true, isClaimerLinked = true;
    std::string atTheClaim = "unclaimed";
    for (uint32_t serial = 0; now <= end; now += TickMs, ++serial) {
      service.Expire(static_cast<double>(now) / 1000);
      if (each.other == EOther::WonAndCrashed && now == start) {
        service.OnPacket(ann.Link, EncodeToService(RoomMessage::SetProperties{
                                       {{MatchRules::HigherActorHeartsKey, int32_t{0}}}}));
        Claim(ann, match, "win");
      }
      if (each.other != EOther::Echoing && now == silent) isOtherSilent = true;
      if (each.other == EOther::HeardAgainAfterASilence && now == claimed - TickMs) {
        isOtherSilent = false;
      }
      if (each.other == EOther::BackOnANewLink && now == claimed - 3 * TickMs) {
        service.Detach(other.Link, true, 1'500);
        Link(other, RoomMessage::JoinRoom{match, true});
        isOtherSilent = false;
      }
      if (now == claimed) {
        atTheClaim = ResultIn(Post("/match/claim/pvp", Json::Object({{"token", claimer.Token},
                                                                     {"match_id", match},
                                                                     {"match_result", "lose"},
                                                                     {"boss_killed", 0}})),
                              match);
      }
      if (each.other == EOther::SpeaksAgain && now == claimed + TickMs) isOtherSilent = false;
      // Whoever speaks again sees the claimer's give-up, which its own game sent, claims the win
      // that its screen shows, and leaves; the claimer leaves once it is answered.
      if (each.other == EOther::SpeaksAgain && now == claimed + 2 * TickMs) {
        Claim(other, match, "win");
        service.OnPacket(other.Link, EncodeToService(RoomMessage::LeaveRoom{}));
        isOtherLinked = false;
      }
      if ((each.other == EOther::Broke || each.other == EOther::WonAndCrashed) &&
          now == claimed + 4 * TickMs) {
        service.Detach(other.Link, true, 5'000);
        isOtherLinked = false;
      }
      if (now == claimed + 6 * TickMs) {
        service.OnPacket(claimer.Link, EncodeToService(RoomMessage::LeaveRoom{}));
        isClaimerLinked = false;
      }
      if (isClaimerLinked) {
        service.OnPacket(claimer.Link, EncodeToService(RoomMessage::Echo{serial}));
      }
      if (isOtherLinked && !isOtherSilent) {
        service.OnPacket(other.Link, EncodeToService(RoomMessage::Echo{serial}));
      }
    }
    EXPECT_EQ(atTheClaim, each.isAtOnce ? "lose" : "") << "answered at the claim";
    ExpectSettledOnceTheRoomEnds(claimer, other, match, each.claimer, each.otherResult);
    service.Detach(bob.Link);
    service.Detach(ann.Link);
  }
}

TEST_F(SilentLinks, GoingToAnotherMatchWhileTheOthersLinkWasSilentIsJudgedByWhoLeft) {
  // Ann, in the room, starts a match against the computer while Bob is heard, or after his link
  // had been silent past the bound, broken unnoticed or only slow. Heard, he stayed and she gave
  // up; broken, he left first, as he would have once his time-out was noticed. Before, going
  // elsewhere was her defeat at once whenever the room service had not yet noticed his break.
  constexpr int64_t TickMs = 500;
  enum class EBob { Echoing, SpeaksAgain, Broke };
  for (const EBob fate : {EBob::Echoing, EBob::SpeaksAgain, EBob::Broke}) {
    SCOPED_TRACE(EnumName(fate));
    auto [ann, bob, match] = PlayAfresh();
    const int64_t silent = now + 2 * TickMs, gone = silent + 4'000, end = gone + 10'000;
    bool isBobSilent = false, isBobLinked = true;
    for (uint32_t serial = 0; now <= end; now += TickMs, ++serial) {
      service.Expire(static_cast<double>(now) / 1000);
      if (fate != EBob::Echoing && now == silent) isBobSilent = true;
      if (now == gone) GoToAnotherMatch(server, ann.Token);
      if (fate == EBob::SpeaksAgain && now == gone + TickMs) isBobSilent = false;
      if (fate == EBob::Broke && now == gone + 4 * TickMs) {
        service.Detach(bob.Link, true, 6'500);
        isBobLinked = false;
      }
      if (isBobLinked && now == gone + 12 * TickMs) {
        service.OnPacket(bob.Link, EncodeToService(RoomMessage::LeaveRoom{}));
        isBobLinked = false;
      }
      service.OnPacket(ann.Link, EncodeToService(RoomMessage::Echo{serial}));
      if (isBobLinked && !isBobSilent) {
        service.OnPacket(bob.Link, EncodeToService(RoomMessage::Echo{serial}));
      }
    }
    const bool hasBobLeft = fate == EBob::Broke;
    ExpectSettledOnceTheRoomEnds(ann, bob, match, hasBobLeft ? "win" : "lose",
                                 hasBobLeft ? "lose" : "win");
    service.Detach(bob.Link);
    service.Detach(ann.Link);
  }
}

TEST_F(SilentLinks, TheFirstBackToAMatchThatBothDroppedOutOfLeadsItAsOneThatTookTheRole) {
  // Both links drop at once, either noticed first, the first back leads the match, and the other
  // comes back half a second later and is offered it. The leader then says that the other's goal
  // fell, claims a win and leaves; the other bears that out by its "lose", or plays on. A leader
  // that did not hold the role before the drop plays the other's board from what the other had put
  // on the road, as one that took the role from a master that stalled: its word stands once the
  // other bears it out, or said past the fastest walk of the road; else who left decides, and the
  // leader walked out. One that held the role before the drops leads as it did, though the role
  // passed to the other as it went. Before, the word and the leaving were the other's defeat where
  // the one that held the role dropped out last, and where it dropped out first its own word did
  // not stand.
  constexpr int64_t TickMs = 500;
  const Backend::Catalog sheets(SheetBook::ShippedFolder(), 0);
  const int64_t walk = Backend::Pace::FastestWalkMs(sheets);
  for (const auto [isBobFirst, isAnnNoticedFirst] :
       {std::pair(true, true), std::pair(true, false), std::pair(false, true),
        std::pair(false, false)}) {
    for (const int64_t wordAfterLeadMs : {int64_t{1'000}, (walk / TickMs + 2) * TickMs}) {
      for (const bool isBorneOut : {false, true}) {
        SCOPED_TRACE(Format("{0} back first, {1} noticed first, the word {2} ms after, {3}",
                            isBobFirst ? "Bob" : "Ann", isAnnNoticedFirst ? "Ann" : "Bob",
                            wordAfterLeadMs, isBorneOut ? "borne out" : "played on"));
        auto [ann, bob, match] = PlayAfresh();
        Account& first = isBobFirst ? bob : ann;
        Account& second = isBobFirst ? ann : bob;
        const int64_t dropped = now + TickMs, led = dropped + 2'000, back = led + TickMs;
        const int64_t word = led + wordAfterLeadMs, left = word + TickMs;
        bool isFirstLinked = true, isSecondLinked = true;
        for (uint32_t serial = 0; now <= left + 5'000; now += TickMs, ++serial) {
          service.Expire(static_cast<double>(now) / 1000);
          if (now == dropped) {
            service.Detach(isAnnNoticedFirst ? ann.Link : bob.Link, true, 0);
            service.Detach(isAnnNoticedFirst ? bob.Link : ann.Link, true, 0);
            isFirstLinked = isSecondLinked = false;
          }
          if (now == led) {
            Link(first, RoomMessage::JoinRoom{match, true});
            isFirstLinked = true;
          }
          if (now == back) {
            Link(second, RoomMessage::JoinRoom{match, true});
            isSecondLinked = true;
          }
          if (now == back) {
            service.OnPacket(first.Link,
                             EncodeToService(RoomMessage::RaiseEvent{
                                 MatchRules::MatchEventCode,
                                 {uint8_t{MatchRules::RejoinSnapshotEventKind}, SnapshotOf({1, 2})},
                                 EReceivers::Others}));
            service.OnPacket(second.Link, EncodeToService(RoomMessage::RaiseEvent{
                                              MatchRules::MatchEventCode,
                                              {uint8_t{MatchRules::RejoinCompleteEventKind}, true},
                                              EReceivers::Others}));
          }
          if (now == word) {
            const char* key =
                isBobFirst ? MatchRules::LowerActorHeartsKey : MatchRules::HigherActorHeartsKey;
            service.OnPacket(first.Link,
                             EncodeToService(RoomMessage::SetProperties{{{key, int32_t{0}}}}));
            Claim(first, match, "win");
          }
          if (now == left) {
            service.OnPacket(first.Link, EncodeToService(RoomMessage::LeaveRoom{}));
            isFirstLinked = false;
            if (isBorneOut) Claim(second, match, "lose");
          }
          if (isFirstLinked)
            service.OnPacket(first.Link, EncodeToService(RoomMessage::Echo{serial}));
          if (isSecondLinked) {
            service.OnPacket(second.Link, EncodeToService(RoomMessage::Echo{serial}));
          }
        }
        const bool stands = !isBobFirst || wordAfterLeadMs > walk || isBorneOut;
        const std::string_view firstResult = stands ? "win" : "lose";
        const std::string_view secondResult = stands ? "lose" : "win";
        ExpectSettledOnceTheRoomEnds(ann, bob, match, isBobFirst ? secondResult : firstResult,
                                     isBobFirst ? firstResult : secondResult);
        service.Detach(first.Link);
        service.Detach(second.Link);
      }
    }
  }
}

TEST_F(SilentLinks, AGuestThatNeverSpeaksIsInTheMatchOnceItStaysWithItsLinkUpPastTheLoadWait) {
  // Bob comes into Ann's room and says nothing there: neither the check of the match's start,
  // which an honest client sends as it comes in, before it builds the match, nor word that he has
  // loaded. Ann deals the boards, once or again within her wait for his load, and her game, once
  // it has waited for his load after her last deal, plays on without him, until his road lets his
  // goal fall once a versus match can have ended: she says so, claims her win and leaves, and he
  // walks out and claims a win. His link echoes throughout, or sends nothing and stays up; or it
  // breaks while her last wait runs, as that of a game that crashed before it spoke, echoing until
  // then or not. Only the broken one's match is undone: before, every one was, and a guest that
  // watched the match to its goal's fall, with its link up, and walked out lost nothing. The wait
  // counts from the last deal, which is the one that his game builds where it could not build the
  // first.
  constexpr int64_t TickMs = 500, BreaksAfterMs = 25'000, Once = -1;
  enum class ELink { Echoes, SendsNothing, BreaksWhileEchoing, BreaksUnheard };
  const Backend::Catalog sheets(SheetBook::ShippedFolder(), 0);
  const int64_t wordAfterMs = MatchRules::OpponentLoadWaitMs + SoonestWordMs(sheets) + 1'000;
  const auto say = [&](const Account& player, const RoomMessage::ToService& message) {
    service.OnPacket(player.Link, EncodeToService(message));
  };
  const auto deal = [&](const Account& master) {
    say(master,
        RoomMessage::RaiseEvent{101, {uint8_t{MatchRules::DealEventKind}}, EReceivers::Others});
  };
  for (const int64_t redealtAtMs : {Once, int64_t{10'000}}) {
    for (const ELink link :
         {ELink::Echoes, ELink::SendsNothing, ELink::BreaksWhileEchoing, ELink::BreaksUnheard}) {
      SCOPED_TRACE(Format("{0}, {1}", EnumName(link),
                          redealtAtMs == Once ? std::string("dealt once")
                                              : Format("dealt again at {0} ms", redealtAtMs)));
      Account ann = SignIn(Format("ann{0}", rounds)), bob = SignIn(Format("bob{0}", rounds));
      ++rounds;
      const std::string match =
          Post("/match/create/v2", Json::Object({{"token", ann.Token}, {"match_type", "pvp"}}))
              .GetText("match_id");
      Link(ann, RoomMessage::CreateRoom{match, MatchRoom(false), Versus});
      Link(bob, RoomMessage::JoinRandomRoom{Versus, ""});
      deal(ann);
      const int64_t lastDealAtMs = std::max<int64_t>(redealtAtMs, 0);
      const bool breaks = link == ELink::BreaksWhileEchoing || link == ELink::BreaksUnheard;
      const bool echoes = link == ELink::Echoes || link == ELink::BreaksWhileEchoing;
      // One never heard breaks within the longest time-out of its coming in.
      const int64_t breaksAtMs = (echoes ? lastDealAtMs : 0) + BreaksAfterMs;
      bool isBobLinked = true;
      for (int64_t at = TickMs; at <= lastDealAtMs + wordAfterMs; at += TickMs) {
        now += TickMs;
        service.Expire(static_cast<double>(now) / 1000);
        if (at == redealtAtMs) deal(ann);
        say(ann, RoomMessage::RaiseEvent{
                     MatchRules::MasterStatusEventCode, {uint8_t{1}}, EReceivers::Others});
        say(ann, RoomMessage::RaiseEvent{MatchRules::MatchEventCode,
                                         {uint8_t{MatchRules::FirstPlayEventKind}},
                                         EReceivers::Others});
        if (isBobLinked && breaks && at == breaksAtMs) {
          // Noticed the shortest time-out after his last word.
          service.Detach(bob.Link, true, echoes ? 5'000 : at);
          isBobLinked = false;
        } else if (isBobLinked && echoes && (!breaks || at < breaksAtMs - 5'000)) {
          say(bob, RoomMessage::Echo{static_cast<uint32_t>(at)});
        }
      }
      say(ann, RoomMessage::SetProperties{{{"RHH", 0}}});
      if (isBobLinked) say(bob, RoomMessage::LeaveRoom{});
      Claim(ann, match, "win");
      say(ann, RoomMessage::LeaveRoom{});
      Claim(bob, match, "win");
      now += static_cast<int64_t>(KeepSeconds * 1000) + 10'000;
      service.Expire(static_cast<double>(now) / 1000);
      EXPECT_EQ(ResultOf(ann.Token, match), breaks ? "" : "win");
      EXPECT_EQ(ResultOf(bob.Token, match), breaks ? "" : "lose");
    }
  }
}

TEST_F(SilentLinks, AMastersDealsInAFloodAreToldOnceASecondAndPutPlayBack) {
  // Bob speaks as he comes in, as the honest game does, and Ann deals the boards. A minute later
  // she deals them again, 200 times in 2 s, says at once that Bob's goal fell, claims her win and
  // leaves; Bob plays on and claims a win. Her last deals are the ones that his game builds, and
  // her word comes sooner than any end after them: she walked out of a match still on. Each deal
  // that puts play back asks the game server, whatever Ann asked before, but once a second at the
  // most: told of each, the flood asked it 200 times.
  const auto say = [&](const Account& player, const RoomMessage::ToService& message) {
    service.OnPacket(player.Link, EncodeToService(message));
  };
  const RoomMessage::RaiseEvent deal{101, {uint8_t{MatchRules::DealEventKind}}, EReceivers::Others};
  const auto tick = [&](int64_t ms) {
    now += ms;
    service.Expire(static_cast<double>(now) / 1000);
  };
  Account ann = SignIn("ann"), bob = SignIn("bob");
  const std::string match =
      Post("/match/create/v2", Json::Object({{"token", ann.Token}, {"match_type", "pvp"}}))
          .GetText("match_id");
  Link(ann, RoomMessage::CreateRoom{match, MatchRoom(false), Versus});
  Link(bob, RoomMessage::JoinRandomRoom{Versus, ""});
  say(bob, RoomMessage::RaiseEvent{102, {5000}, EReceivers::Others, true});
  say(ann, deal);
  for (int beat = 0; beat < 120; ++beat) {
    tick(500);
    say(ann, RoomMessage::RaiseEvent{
                 MatchRules::MasterStatusEventCode, {uint8_t{1}}, EReceivers::Others});
    say(bob, RoomMessage::Echo{static_cast<uint32_t>(beat)});
  }
  const uint64_t asked = service.QuestionsAsked();
  for (int dealt = 0; dealt < 200; ++dealt) {
    tick(10);
    say(ann, deal);
  }
  EXPECT_LE(service.QuestionsAsked() - asked, 3u);
  tick(1'000);
  say(ann, RoomMessage::SetProperties{{{"RHH", 0}}});
  Claim(ann, match, "win");
  say(ann, RoomMessage::LeaveRoom{});
  for (int beat = 0; beat < 10; ++beat) {
    tick(500);
    say(bob, RoomMessage::RaiseEvent{
                 MatchRules::MasterStatusEventCode, {uint8_t{1}}, EReceivers::Others});
  }
  Claim(bob, match, "win");
  tick(static_cast<int64_t>(KeepSeconds * 1000) + 10'000);
  EXPECT_EQ(ResultOf(ann.Token, match), "lose");
  EXPECT_EQ(ResultOf(bob.Token, match), "win");
}

/// A versus match whose backend stops without warning in its midst, and starts again on the same
/// store, played against the rule over the room service's own end of the links.
class WhoLeftAcrossARestart : public testing::Test {
 protected:
  using PeerId = Backend::RoomService::PeerId;

  struct Account {
    std::string Id, Token;
    std::optional<PeerId> Link;
  };

  Json Post(std::string_view path, Json body) { return PostTo(*server, path, body); }

  Account SignIn(const std::string& name) {
    auto [id, token] = SignInAsGuest(*server, name);
    return {std::move(id), std::move(token)};
  }

  void Say(PeerId link, const RoomMessage::ToService& message) {
    service->Expire(static_cast<double>(now) / 1000);
    service->OnPacket(link, EncodeToService(message));
  }

  void Link(Account& account, const RoomMessage::ToService& entry) {
    account.Link = service->Attach({[](RoomPacket) {}, [] {}});
    Say(*account.Link, RoomMessage::Hello{"1", account.Id, account.Token});
    Say(*account.Link, entry);
  }

  std::string ResultOf(const Account& account) {
    return ResultIn(Post("/match/histories", Json::Object({{"token", account.Token}})), match);
  }

  /// Ann makes a versus match and its room, Bob comes in, and they play long enough for any
  /// result.
  void Begin(Account& ann, Account& bob) {
    match = Post("/match/create/v2", Json::Object({{"token", ann.Token}, {"match_type", "pvp"}}))
                .GetText("match_id");
    Link(ann, RoomMessage::CreateRoom{match, MatchRoom(false), Versus});
    Link(bob, RoomMessage::JoinRandomRoom{Versus, ""});
    Say(*ann.Link, RoomMessage::RaiseEvent{101, {uint8_t{1}}, EReceivers::Others});
    Say(*bob.Link, RoomMessage::RaiseEvent{101, {uint8_t{2}, true}, EReceivers::Others});
    Say(*ann.Link, RoomMessage::RaiseEvent{102, {1006, 1}, EReceivers::Others, true});
    now += 60'000;
  }

  Json Claim(const Account& account, bool isWin) {
    Json body = Json::Object({{"token", account.Token}, {"match_id", match}});
    if (!isWin) return Post("/match/claim/dc", body);
    return Post("/match/claim/pvp", body.Set("match_result", "win").Set("boss_killed", 0));
  }

  /// Plays one event; for a claim, gives what its answer shows.
  std::string Play(EEvent event, Account& ann, Account& bob, bool isAnnClaimingWin) {
    switch (event) {
      case EEvent::AnnGoes:
      case EEvent::BobGoes: {
        std::optional<PeerId>& link = (event == EEvent::AnnGoes ? ann : bob).Link;
        if (link) Say(*std::exchange(link, std::nullopt), RoomMessage::LeaveRoom{});
        return "";
      }
      case EEvent::AnnClaims: return ResultIn(Claim(ann, isAnnClaimingWin), match);
      case EEvent::BobClaimsWin: return ResultIn(Claim(bob, true), match);
      case EEvent::BobClaimsDisconnect: return ResultIn(Claim(bob, false), match);
      case EEvent::AnnCancels:
      case EEvent::BobCancels: {
        const Account& asker = event == EEvent::AnnCancels ? ann : bob;
        const Json answer =
            Post("/match/cancel", Json::Object({{"token", asker.Token}, {"match_id", match}}));
        EXPECT_EQ(answer["error"].GetInt("code"), 10203) << answer.Dump();
        return "";
      }
      case EEvent::BackendRestarts:
        service.reset();
        server.reset();
        now += 20'000;
        server.emplace(options);
        service.emplace(*server, KeepSeconds);
        ann.Link.reset();
        bob.Link.reset();
        return "";
      default: ADD_FAILURE() << "Not played here: " << NameOf(event); return "";
    }
  }

  const TemporaryFolder folder;
  int64_t now = DateTime(2031, 5, 17, 12).UnixMilliseconds();
  const Backend::GameServer::Options options{.Database = folder.Path() / "remote.db",
                                             .Content = SheetBook::ShippedFolder(),
                                             .IsDev = true,
                                             .Clock = [this] { return now; },
                                             .Seed = 1};
  static constexpr double KeepSeconds = 60;
  std::optional<Backend::GameServer> server{options};
  std::optional<Backend::RoomService> service{std::in_place, *server, KeepSeconds};
  Account ann = SignIn("ann"), bob = SignIn("bob");
  std::string match;
};

TEST_F(WhoLeftAcrossARestart,
       EveryOrderOfLinksClaimsCancelsAndARestartIsSettledByWhatTheRoomServiceSaw) {
  // Both players' going, both claims and a restart of the backend, in every order, with Ann or Bob
  // asking to undo the match at each place in turn; the gap between events alternates across the
  // window, and each claims a win or a disconnect in turn. A claim that waited when the backend
  // stopped is settled as it starts again; whoever was still in the room went with the run, but
  // one alone in it while the other was away, which went when it was last heard.
  std::vector<EEvent> events = {EEvent::AnnGoes, EEvent::BobGoes, EEvent::AnnClaims,
                                EEvent::BobClaimsWin, EEvent::BackendRestarts};
  std::ranges::sort(events);
  std::map<std::string, int> outcomes;
  int index = 0;
  do {
    const int64_t gap = index % 2 == 0 ? OutsideWindowMs : WithinWindowMs;
    const bool isBobClaimingWin = index / 2 % 2 == 0, isAnnClaimingWin = index / 4 % 2 == 0;
    std::vector<EEvent> order = events;
    if (!isBobClaimingWin)
      std::ranges::replace(order, EEvent::BobClaimsWin, EEvent::BobClaimsDisconnect);
    order.insert(order.begin() + index % static_cast<int>(order.size() + 1),
                 index / 8 % 2 == 0 ? EEvent::AnnCancels : EEvent::BobCancels);
    std::string name =
        Format("{0} ms apart, Ann claims a {1}:", gap, isAnnClaimingWin ? "win" : "disconnect");
    for (const EEvent event : order) name += " " + NameOf(event) + ",";
    SCOPED_TRACE(name);
    ++index;
    Begin(ann, bob);
    Rule rule;
    for (const EEvent event : order) {
      now += gap;
      const std::string shown = Play(event, ann, bob, isAnnClaimingWin);
      const bool settlesAtOnce = rule.Apply(event, now);
      // Whoever is in the room speaks over its link.
      for (const Account* player : {&ann, &bob}) {
        if (player->Link) Say(*player->Link, RoomMessage::Echo{0});
      }
      rule.Hear(now);
      const bool isAnnsClaim = event == EEvent::AnnClaims;
      if (isAnnsClaim || event == EEvent::BobClaimsWin || event == EEvent::BobClaimsDisconnect) {
        EXPECT_EQ(shown, settlesAtOnce ? rule.results(isAnnsClaim ? 0 : 1) : "") << NameOf(event);
      }
    }
    const Results results{ResultOf(ann), ResultOf(bob)};
    ASSERT_EQ(results, rule.all);
    ++outcomes[results.Ann + "-" + results.Bob];
  } while (std::ranges::next_permutation(events).found);
  // Every claim is settled, and the orders reach a win for either side and a draw.
  EXPECT_THAT(outcomes,
              testing::UnorderedElementsAre(testing::Key("draw-draw"), testing::Key("lose-win"),
                                            testing::Key("win-lose")));
}

TEST_F(WhoLeft,
       AMakersWordOfTheOthersGoalInEveryOrderWithTheDealStandsOnlyPastTheSoonestEndOfPlay) {
  // Ann makes the room and is its master; Bob plays honestly: he loads his match once she has
  // dealt the boards, plays on while his goal stands, and claims his win. In every order of her
  // deal, his loading, her word that his goal fell, her leaving (or her link breaking) and a wait
  // of the soonest end, she claims her win before she goes or once she has gone. Her word stands
  // only when she said it, still in the room, the soonest end after both had spoken; else she
  // walked out of a match still on.
  enum class EAct { Deal, Load, Word, Wait, Leave };
  const Backend::Catalog sheets(SheetBook::ShippedFolder(), 0);
  const int64_t soonest = SoonestWordMs(sheets);
  std::vector<EAct> acts{EAct::Deal, EAct::Load, EAct::Word, EAct::Wait, EAct::Leave};
  int cases = 0;
  do {
    const auto at = [&](EAct act) { return std::ranges::find(acts, act) - acts.begin(); };
    if (at(EAct::Deal) > at(EAct::Load) || at(EAct::Load) > at(EAct::Leave)) continue;
    for (const bool breaks : {false, true}) {
      std::string order = breaks ? "her link breaks, she claims last:" : "she claims and leaves:";
      bool isLoaded = false, hasLeft = false, hasWaitedSinceLoad = false, doesWordStand = false;
      bool hasAnnClaimed = false;
      const auto annClaims = [&] {
        const Json answer = ClaimWin(ann);
        hasAnnClaimed = answer["error"].GetInt("code") == 0;
      };
      Meet();
      for (const EAct act : acts) {
        switch (act) {
          case EAct::Deal:
            order += " deal";
            ann.Client->RaiseEvent(MatchRules::MatchEventCode, {uint8_t{1}}, EReceivers::Others);
            Settle(*ann.Client);
            break;
          case EAct::Load:
            order += " load";
            bob.Client->RaiseEvent(MatchRules::MatchEventCode, {uint8_t{2}, true},
                                   EReceivers::Others);
            Settle(*bob.Client);
            isLoaded = true;
            break;
          case EAct::Word:
            order += " word";
            if (hasLeft) break;
            ann.Client->SetRoomProperties({{"RHH", 0}});
            Settle(*ann.Client);
            doesWordStand = hasWaitedSinceLoad;
            break;
          case EAct::Wait:
            order += " wait";
            now += soonest + 1'000;
            if (!hasLeft) {
              ann.Client->RaiseEvent(MatchRules::MasterStatusEventCode, {uint8_t{1}},
                                     EReceivers::Others);
              Settle(*ann.Client);
            }
            if (isLoaded) {
              bob.Client->RaiseEvent(MatchRules::MatchEventCode,
                                     {uint8_t{MatchRules::FirstPlayEventKind}}, EReceivers::Others);
              Settle(*bob.Client);
              hasWaitedSinceLoad = true;
            }
            break;
          case EAct::Leave:
            order += " leave";
            if (breaks) {
              ann.Client->Disconnect();
            } else {
              annClaims();
              ann.Client->LeaveRoom();
            }
            Settle(*bob.Client);
            hasLeft = true;
            break;
        }
      }
      SCOPED_TRACE(order);
      for (int beat = 0; beat < 8; ++beat) {
        now += 500;
        bob.Client->RaiseEvent(MatchRules::MatchEventCode,
                               {uint8_t{MatchRules::FirstPlayEventKind}}, EReceivers::Others);
        Settle(*bob.Client);
      }
      ClaimWin(bob);
      Clear();
      if (!hasAnnClaimed) annClaims();
      EXPECT_EQ((Results{ResultOf(ann), ResultOf(bob)}),
                doesWordStand ? (Results{"win", "lose"}) : (Results{"lose", "win"}));
      ++cases;
      if (ann.Client->State() == EClientState::Disconnected) {
        ann.Client->Connect();
        Settle(*ann.Client);
      }
      ann.Client->Heard();
      bob.Client->Heard();
    }
  } while (std::ranges::next_permutation(acts).found);
  EXPECT_EQ(cases, 40);
}

/// Bare links over real sockets to the room service, whose clock `now` moves, and the backend's
/// real handlers: a guest says exactly what it is told, and its link stays up, breaks or goes in
/// good order as it is told, by the transport's own time-out on the real clock.
class SilentGuestLinks : public testing::Test {
 protected:
  struct Account {
    std::string Id, Token;
    std::unique_ptr<BarePeer> Link;
  };

  Json Post(std::string_view path, Json body) { return PostTo(server, path, body); }

  void Enter(Account& account, const std::string& name) {
    auto [id, token] = SignInAsGuest(server, name);
    account = {std::move(id), std::move(token),
               std::make_unique<BarePeer>(rooms.Port(), "127.0.0.1")};
    ServeUntil([&] { return account.Link->IsConnected; });
    account.Link->Say(RoomMessage::Hello{"1", account.Id, account.Token});
    ServeUntil([&] { return account.Link->IsWelcome; });
    EXPECT_TRUE(account.Link->IsWelcome);
  }

  /// Serves the service and the links until `done`, for 5 s of the real clock at the most.
  bool ServeUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < end) {
      rooms.Poll(0);
      for (Account* each : {&ann, &bob}) {
        if (each->Link) each->Link->Serve();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }

  /// Says the message, and waits until the service has dealt with it: its echo has come back.
  void SayAndSettle(Account& player, const RoomMessage::ToService& message) {
    player.Link->Say(message);
    const uint32_t serial = ++lastSerial;
    player.Link->Say(RoomMessage::Echo{serial});
    ServeUntil([&] {
      return player.Link->HasHeard<RoomMessage::Echo>(
          [&](const RoomMessage::Echo& echo) { return echo.Serial == serial; });
    });
  }

  std::string ResultOf(const Account& player, const std::string& match) {
    return ResultIn(Post("/match/histories", Json::Object({{"token", player.Token}})), match);
  }

  /// Ann and Bob, new accounts, and Ann's versus match, whose room she makes and a search seats
  /// Bob in. Gives the match.
  std::string Seat(int round) {
    Enter(ann, Format("ann{0}", round));
    Enter(bob, Format("bob{0}", round));
    const Json made =
        Post("/match/create/v2", Json::Object({{"token", ann.Token}, {"match_type", "pvp"}}));
    SayAndSettle(ann, RoomMessage::CreateRoom{made.GetText("match_id"), MatchRoom(false), Versus});
    SayAndSettle(bob, RoomMessage::JoinRandomRoom{Versus, ""});
    return made.GetText("match_id");
  }

  void Claim(const Account& player, const std::string& match, std::string_view result) {
    Post("/match/claim/pvp", Json::Object({{"token", player.Token},
                                           {"match_id", match},
                                           {"match_result", result},
                                           {"boss_killed", 0}}));
  }

  static constexpr uint32_t LinkTimeoutMs = 1'000;
  static constexpr double KeepSeconds = 60;
  int64_t now = DateTime(2031, 5, 17, 12).UnixMilliseconds();
  Backend::GameServer server{{.Content = SheetBook::ShippedFolder(),
                              .IsDev = true,
                              .Clock = [this] { return now; },
                              .Seed = 1}};
  Backend::RoomService service{server, KeepSeconds};
  Backend::EnetRoomServer rooms{service, "127.0.0.1", 0,
                                [this] { return static_cast<double>(now) / 1000; }, LinkTimeoutMs};
  Account ann, bob;
  uint32_t lastSerial = 0;
};

TEST_F(SilentGuestLinks, AGuestThatFellSilentJustBeforeTheLoadWaitEndedIsInTheMatchItLeaves) {
  // Bob comes into Ann's room and raises nothing there. Ann deals the boards, and her game, once
  // it has waited for his load, plays on without him until his road lets his goal fall: she says
  // so, claims her win and leaves. Bob's link echoes until a moment before her wait ends and then
  // says nothing, kept up; as she says his goal fell he walks out of the room, lets his link go,
  // or stops answering so that it times out, or he stays a while after she has gone and then does
  // so. His link was up past the wait either way, and he is in the match that he left: weighed
  // only by his silence as links expired, he seemed one whose link might have broken for half a
  // minute more, and each way out undid the match; weighed by his words alone while both were in
  // the room, he was never weighed again once Ann had gone first. A link that breaks while the
  // wait runs is one of a game that crashed before it spoke: its match is undone.
  enum class EOut { WalksOut, LetsTheLinkGo, TimesOut, BreaksWhileTheWaitRuns };
  constexpr int64_t TickMs = 500, LastEchoMs = 28'000, BreaksAtMs = 25'000;
  const Backend::Catalog sheets(SheetBook::ShippedFolder(), 0);
  const int64_t wordAfterMs =
      (MatchRules::OpponentLoadWaitMs + SoonestWordMs(sheets)) / TickMs * TickMs + 1'000;
  ASSERT_LT(wordAfterMs, LastEchoMs + Backend::RoomService::MaxSilentMs);
  int round = 0;
  for (const bool isAnnFirst : {false, true})
    for (const EOut out :
         {EOut::WalksOut, EOut::LetsTheLinkGo, EOut::TimesOut, EOut::BreaksWhileTheWaitRuns}) {
      SCOPED_TRACE(Format("{0}{1}", EnumName(out), isAnnFirst ? ", after Ann has gone" : ""));
      const std::string match = Seat(round++);
      ASSERT_TRUE(bob.Link->HasHeard<RoomMessage::Joined>());
      SayAndSettle(ann, RoomMessage::RaiseEvent{
                            101, {uint8_t{MatchRules::DealEventKind}}, EReceivers::Others});
      const bool breaks = out == EOut::BreaksWhileTheWaitRuns;
      for (int64_t at = TickMs; at <= wordAfterMs; at += TickMs) {
        now += TickMs;
        if (breaks && at == BreaksAtMs) {
          // Nothing more reaches the service from it, by the real clock too: its time-out.
          bob.Link->IsDeaf = true;
          ASSERT_TRUE(ServeUntil([&] { return ann.Link->HasHeard<RoomMessage::PlayerLeft>(); }));
        }
        if (at <= LastEchoMs && !bob.Link->IsDeaf) SayAndSettle(bob, RoomMessage::Echo{0});
        ann.Link->Say(RoomMessage::RaiseEvent{
            MatchRules::MasterStatusEventCode, {uint8_t{1}}, EReceivers::Others});
        SayAndSettle(ann, RoomMessage::RaiseEvent{MatchRules::MatchEventCode,
                                                  {uint8_t{MatchRules::FirstPlayEventKind}},
                                                  EReceivers::Others});
      }
      SayAndSettle(ann, RoomMessage::SetProperties{{{"RHH", 0}}});
      if (isAnnFirst) {
        Claim(ann, match, "win");
        SayAndSettle(ann, RoomMessage::LeaveRoom{});
        now += 3'000;
      }
      switch (out) {
        case EOut::WalksOut: bob.Link->Say(RoomMessage::LeaveRoom{}); break;
        case EOut::LetsTheLinkGo: bob.Link->Drop(); break;
        case EOut::TimesOut: bob.Link->IsDeaf = true; break;
        case EOut::BreaksWhileTheWaitRuns: break;
      }
      if (isAnnFirst) {
        // Out of the room by the time his link has timed out, whichever way he went.
        const auto until =
            std::chrono::steady_clock::now() +
            std::chrono::milliseconds(out == EOut::TimesOut ? 2 * LinkTimeoutMs : 50);
        ServeUntil([&] { return std::chrono::steady_clock::now() >= until; });
      } else if (!breaks) {
        ASSERT_TRUE(ServeUntil([&] { return ann.Link->HasHeard<RoomMessage::PlayerLeft>(); }));
      }
      if (!isAnnFirst) {
        Claim(ann, match, "win");
        SayAndSettle(ann, RoomMessage::LeaveRoom{});
      }
      Claim(bob, match, "win");
      now += static_cast<int64_t>(KeepSeconds * 1000) + 10'000;
      // A few turns of the service, in which the room, left by everyone, closes.
      int turns = 0;
      ServeUntil([&] { return ++turns > 20; });
      EXPECT_EQ(ResultOf(ann, match), breaks ? "" : "win");
      EXPECT_EQ(ResultOf(bob, match), breaks ? "" : "lose");
      ann = {};
      bob = {};
    }
}

}  // namespace
}  // namespace Velmora::Testing
