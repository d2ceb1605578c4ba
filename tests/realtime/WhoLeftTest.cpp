// Who left a versus match, as the backend judges it from what its own room service saw over real
// links, whatever the players claim or report.
#include <gmock/gmock.h>

#include <algorithm>
#include <array>

#include "backend/GameServer.h"
#include "base/DateTime.h"
#include "base/Json.h"
#include "base/Text.h"
#include "protocol/sheets/SheetBook.h"
#include "realtime/InProcessBackend.h"
#include "realtime/RoomTestTools.h"

namespace Velmora::Testing {
namespace {

const RoomLobby Versus{"Pvp", ELobbyKind::Filtered};
/// The backend's window for links that broke at once, and a gap well outside it; short enough that
/// the five steps after a player leaves the room stay within the time that the room service lets a
/// link stay in no room.
constexpr int64_t WithinWindowMs = 1'000, OutsideWindowMs = 5'000;
constexpr int64_t WindowMs = 3'000;

enum class EEvent { AnnGoes, BobGoes, AnnReturns, AnnClaims, BobClaimsWin, AnnReports };

std::string NameOf(EEvent event) {
  switch (event) {
    case EEvent::AnnGoes: return "Ann goes";
    case EEvent::BobGoes: return "Bob goes";
    case EEvent::AnnReturns: return "Ann returns";
    case EEvent::AnnClaims: return "Ann claims";
    case EEvent::BobClaimsWin: return "Bob claims a win";
    case EEvent::AnnReports: return "Ann reports that Bob left";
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

/// The backend's rule, as its documentation words it. The first result stands. A disconnect, or a
/// win of a player out of the room, goes by what the room service saw: who stayed, or came back,
/// or went later won; if both went at once and the room closed on them, it is a draw; until then
/// it waits. Reports count for nothing.
class Rule {
 public:
  static constexpr int Ann = 0, Bob = 1;

  explicit Rule(bool isAnnClaimingWin) { _claimsWin = {isAnnClaimingWin, true}; }

  /// Whether a claim that the event makes settles at once.
  bool Apply(EEvent event, int64_t now) {
    int claimer = -1;
    switch (event) {
      case EEvent::AnnGoes: Go(Ann, now); break;
      case EEvent::BobGoes: Go(Bob, now); break;
      case EEvent::AnnReturns:
        if (!_isRoomClosed) _awaySince[Ann].reset();
        break;
      case EEvent::AnnClaims: claimer = Ann; break;
      case EEvent::BobClaimsWin: claimer = Bob; break;
      case EEvent::AnnReports: break;
    }
    if (claimer >= 0) {
      const bool isBelieved = _claimsWin[claimer] && !_awaySince[claimer] && !_isRoomClosed;
      if (_loser < 0 && isBelieved) _loser = 1 - claimer;
      _isWaiting[claimer] = true;
    }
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
    return claimer >= 0 && !results(claimer).empty();
  }

  std::string& results(int player) { return player == Ann ? all.Ann : all.Bob; }

  Results all;

 private:
  static constexpr int Draw = 2;

  void Go(int player, int64_t now) {
    _awaySince[player] = now;
    _isRoomClosed = _awaySince[1 - player].has_value();
  }

  /// The loser by what the room service saw, or -1 while that may change.
  int Verdict(int player) const {
    const int other = 1 - player;
    if (!_awaySince[player]) return -1;
    if (!_awaySince[other]) return player;
    const int64_t lead = *_awaySince[other] - *_awaySince[player];
    if (lead > WindowMs) return player;
    if (!_isRoomClosed) return -1;
    return lead < -WindowMs ? other : Draw;
  }

  std::array<bool, 2> _claimsWin{};
  std::array<std::optional<int64_t>, 2> _awaySince;
  std::array<bool, 2> _isWaiting{};
  bool _isRoomClosed = false;
  int _loser = -1;
};

/// What a history answer shows of the match: "win", "lose", "draw" or "" while unsettled.
std::string ResultIn(const Json& answer, const std::string& match) {
  for (const Json& history : answer["match"]["histories"].Items()) {
    if (history.GetText("match_id") == match) return history.GetText("match_result");
  }
  return "";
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

  /// What `sender` sent has reached the service, and its answers the clients.
  void Settle(RecordingClient& sender) {
    sender.RoundTrip();
    for (RecordingClient* client : clients) client->Poll(static_cast<double>(now) / 1000);
  }

  /// A versus match with both in its room, played long enough for any result.
  std::string Begin() {
    match = Post("/match/create/v2", Json::Object({{"token", ann.Token}, {"match_type", "pvp"}}))
                .GetText("match_id");
    ann.Client->CreateRoom(match, {}, Versus);
    Settle(*ann.Client);
    bob.Client->JoinRoom(match);
    Settle(*bob.Client);
    // The master reports the first wave, so play has begun.
    ann.Client->RaiseEvent(102, {1006, 1}, EReceivers::Others, true);
    Settle(*ann.Client);
    EXPECT_EQ(Post("/match/histories", Json::Object({{"token", bob.Token}}))["match"].GetText(
                  "unclaimed"),
              match);
    now += 60'000;
    return match;
  }

  Json Claim(const Player& player, std::string_view path, Json body = Json::Object()) {
    return Post(path, body.Set("token", player.Token).Set("match_id", match));
  }

  Json ClaimWin(const Player& player) {
    return Claim(player, "/match/claim/pvp",
                 Json::Object({{"match_result", "win"}, {"boss_killed", 0}}));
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
      case EEvent::AnnReports:
        ann.Client->RaiseEvent(102, {2001, bob.Id}, EReceivers::Others, true);
        break;
    }
    Settle(actor);
    return shown;
  }

  /// Both out of the room of the last match, and their clients' news read.
  void Clear() {
    for (Player* player : {&ann, &bob}) {
      if (player->Client->CurrentRoom()) player->Client->LeaveRoom();
      Settle(*player->Client);
    }
    for (Player* player : {&ann, &bob}) player->Client->Heard();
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
      SCOPED_TRACE(name);
      Begin();
      Rule rule(isAnnClaimingWin);
      for (const EEvent event : orders[index]) {
        now += gap;
        const std::string shown = Play(event, isAnnClaimingWin);
        const bool settlesAtOnce = rule.Apply(event, now);
        if (event == EEvent::AnnClaims || event == EEvent::BobClaimsWin) {
          EXPECT_EQ(shown, settlesAtOnce ? rule.results(event == EEvent::AnnClaims ? 0 : 1) : "");
          waits += !settlesAtOnce;
        }
      }
      ASSERT_EQ((Results{ResultOf(ann), ResultOf(bob)}), rule.all);
      draws += rule.all.Ann == "draw";
      Clear();
    }
  }
  // The orders reach every kind of outcome.
  EXPECT_GT(draws, 0);
  EXPECT_GT(waits, 0);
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

  int64_t now = DateTime(2031, 5, 17, 12).UnixMilliseconds();
  Backend::GameServer server{{.Content = SheetBook::ShippedFolder(),
                              .IsDev = true,
                              .Clock = [this] { return now; },
                              .Seed = 1}};
  static constexpr double KeepSeconds = 60;
  Backend::RoomService service{server, KeepSeconds};
};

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
  int round = 0;
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    Account ann = SignIn(Format("ann{0}", round)), bob = SignIn(Format("bob{0}", round));
    ++round;
    const std::string match =
        Post("/match/create/v2", Json::Object({{"token", ann.Token}, {"match_type", "pvp"}}))
            .GetText("match_id");
    Link(ann, RoomMessage::CreateRoom{match, {}, Versus});
    Link(bob, RoomMessage::JoinRoom{match, false});
    // The master reports the first wave, so play has begun.
    service.OnPacket(ann.Link, EncodeToService(RoomMessage::RaiseEvent{
                                   102, {1006, 1}, EReceivers::Others, true}));
    now += 60'000;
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
    now += static_cast<int64_t>(KeepSeconds * 1000) + 1'000;
    service.Expire(static_cast<double>(now) / 1000);
    for (const Account* player : {&ann, &bob}) {
      Post("/match/claim/dc", Json::Object({{"token", player->Token}, {"match_id", match}}));
    }
    EXPECT_EQ(ResultOf(ann.Token, match), each.ann);
    EXPECT_EQ(ResultOf(bob.Token, match), each.bob);
  }
}

}  // namespace
}  // namespace Velmora::Testing
