#include "platform/rooms/EnetRoomTransport.h"

#include <enet/enet.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "base/ClockStep.h"
#include "base/Log.h"
#include "base/Numbers.h"

namespace Velmora {
namespace {

/// Each socket holds one link, its own to the service: a socket with places to spare would let in
/// whoever else finds its port, and hold for each what ENet keeps of a peer's packets begun.
constexpr size_t MaxLinks = 1;
/// Sockets of earlier links that were still saying goodbye when a new link opened.
constexpr size_t MaxRetiredSockets = 4;
constexpr size_t ChannelCount = 1;
/// How long closing waits for the service to confirm. The app may be about to be suspended or to
/// quit, and its last events and its leaving should not wait for the service's time-out.
constexpr std::chrono::milliseconds CloseWait{100};
constexpr int CloseStepMs = 2;
/// The service pings a link that has gone quiet every half second, and lets it go once a ping has
/// waited the time-out. So a link that this side left unserved for two seconds longer, as a game
/// that hung or a machine that slept does, has been let go, whether or not this side has heard.
constexpr int64_t StoodStillLimitMs = RoomLinkTimeoutMs + 2000;
/// A look at the link this much later than the last one found this side standing still: what
/// the service sent meanwhile waits in the socket, or was lost while the machine slept, so the
/// service's silence is counted afresh from here.
constexpr int64_t UnservedGapMs = 1000;

std::optional<ENetAddress> Resolve(const std::string& text) {
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos) return std::nullopt;
  const int port = ToInt(std::string_view(text).substr(colon + 1));
  if (port < 1 || port > UINT16_MAX) return std::nullopt;
  ENetAddress address{.port = static_cast<uint16_t>(port)};
  if (enet_address_set_host(&address, text.substr(0, colon).c_str()) != 0) return std::nullopt;
  return address;
}

ENetHost* MakeHost() {
  ENetHost* host = enet_host_create(nullptr, MaxLinks, ChannelCount, 0, 0);
  if (!host) return nullptr;
  host->maximumPacketSize = MaxRoomPacketSize;
  host->maximumWaitingData = MaxRoomHeldBytes;
  return host;
}

bool IsSayingGoodbye(const ENetHost& host) {
  return std::any_of(host.peers, host.peers + host.peerCount, [](const ENetPeer& peer) {
    return peer.state != ENET_PEER_STATE_DISCONNECTED;
  });
}

class EnetRoomTransport final : public IRoomTransport {
 public:
  EnetRoomTransport(std::string address, std::function<int64_t()> passedMs)
      : _address(std::move(address)), _passedMs(passedMs ? std::move(passedMs) : PassedMs) {
    if (enet_initialize() == 0) _host = MakeHost();
  }

  ~EnetRoomTransport() override {
    Close();
    for (ENetHost* host : _retired) enet_host_destroy(host);
    if (_host) enet_host_destroy(_host);
  }

  void Open() override {
    Close();
    // Each link goes from a socket of its own. A link that is still opening takes any goodbye
    // that comes to its socket for its own, and the links of one address and port are told apart
    // only by a session number of two bits: so a goodbye of the last link heard again late, this
    // side's or the service's, could end the new one. The service says its goodbye again until
    // it hears this side's confirmation, which does not come when both sides said goodbye at
    // once, as when the service refuses a link. A socket whose link still says goodbye is kept
    // until it is through.
    if (_host && IsSayingGoodbye(*_host)) {
      if (_retired.size() >= MaxRetiredSockets) {
        enet_host_destroy(_retired.front());
        _retired.erase(_retired.begin());
      }
      _retired.push_back(std::exchange(_host, MakeHost()));
    } else if (_host) {
      enet_host_destroy(std::exchange(_host, MakeHost()));
    }
    const std::optional<ENetAddress> address = Resolve(_address);
    _lastServedMs = _passedMs();
    if (_host && address) _peer = enet_host_connect(_host, &*address, ChannelCount, 0);
    _heardMs = _lastServedMs;
    if (_peer) return enet_peer_timeout(_peer, 0, RoomLinkTimeoutMs, RoomLinkTimeoutMs);
    Log::Warning("[Rooms] Cannot reach the room service at '{}'", _address);
    _arrivals.IsLost = true;
  }

  void Close() override {
    ENetPeer* peer = std::exchange(_peer, nullptr);
    _unsent.clear();
    _arrivals = {};
    _arrivedBytes = 0;
    _mostBytes = MaxRoomArrivalBytesAtOnce;
    if (!peer) return;
    enet_peer_disconnect_later(peer, RoomGoodbyeCode);
    const auto deadline = std::chrono::steady_clock::now() + CloseWait;
    while (peer->state != ENET_PEER_STATE_DISCONNECTED &&
           std::chrono::steady_clock::now() < deadline) {
      Service(CloseStepMs);
    }
  }

  void Send(RoomPacket bytes) override {
    if (!_peer) return;
    if (_peer->state != ENET_PEER_STATE_CONNECTED) return _unsent.push_back(std::move(bytes));
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
    if (packet && enet_peer_send(_peer, 0, packet) == 0) return;
    enet_packet_destroy(packet);
    Log::Error("[Rooms] Cannot send a packet of {} bytes", bytes.size());
  }

  Arrivals Receive(int waitMs, size_t mostBytes) override {
    // Else it would take this side a time-out of its own to find out, in which its game plays on
    // with a match that the other side no longer hears.
    // The steady clock stands still while the machine sleeps, so it would not tell a sleep.
    const int64_t now = _passedMs();
    if (_peer && _peer->state == ENET_PEER_STATE_CONNECTED &&
        now - _lastServedMs > StoodStillLimitMs) {
      Log::Warning("[Rooms] The link stood still for longer than the service keeps it");
      enet_peer_reset(std::exchange(_peer, nullptr));
      _unsent.clear();
      _arrivals.IsLost = true;
    }
    if (now - _lastServedMs > UnservedGapMs) _heardMs = now;
    _lastServedMs = now;
    _mostBytes = std::min(mostBytes, MaxRoomArrivalBytesAtOnce);
    if (_host) Service(waitMs);
    DropIfServiceSilent();
    _arrivedBytes = 0;
    return std::exchange(_arrivals, {});
  }

  std::optional<double> SilentSeconds() const override {
    if (!_peer || _peer->state != ENET_PEER_STATE_CONNECTED) return std::nullopt;
    return static_cast<double>(std::max<int64_t>(0, _passedMs() - _heardMs)) / 1000.0;
  }

 private:
  void Service(int waitMs) {
    // The wait is this side's own, so that a move of the time of day meanwhile is seen before
    // ENet times the link by it.
    if (!TakeIn() && waitMs > 0) {
      enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE | ENET_SOCKET_WAIT_INTERRUPT;
      enet_socket_wait(_host->socket, &condition, static_cast<enet_uint32>(waitMs));
      TakeIn();
    }
    ENetEvent event{};
    // The earlier sockets go once their goodbyes are through, or their links have timed out.
    std::erase_if(_retired, [&event](ENetHost* host) {
      while (enet_host_service(host, &event, 0) > 0) {
        if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
      }
      if (IsSayingGoodbye(*host)) return false;
      enet_host_destroy(host);
      return true;
    });
  }

  /// Whether anything came.
  bool TakeIn() {
    const uint32_t servicesBefore = ServicesBytes();
    const bool hasCome = _mostBytes == 0 ? ServeOnly() : HandOver();
    if (HasServiceSpokenSince(servicesBefore)) _heardMs = _passedMs();
    return hasCome;
  }

  /// What ENet has counted of the datagrams that came from the link's service: of its address and
  /// port, and of this link. Whoever else finds the socket's port, its datagrams are counted on the
  /// socket alone, and a spray of them held off the finding of a service that had stopped until the
  /// library's own time-out.
  uint32_t ServicesBytes() const { return _peer ? _peer->incomingDataTotal : 0; }

  /// ENet starts its count afresh every second, before it reads the socket: a count that moved
  /// back to nought moved with nothing come.
  bool HasServiceSpokenSince(uint32_t before) const {
    const uint32_t now = ServicesBytes();
    return now != before && now != 0;
  }

  /// Whether anything came. `_isTakenIn`: all that had come has been.
  bool HandOver() {
    ENetEvent event{};
    bool hasCome = false;
    _isTakenIn = false;
    // What comes past the share waits in ENet, which holds no more of a link's than its bound.
    while (_arrivals.Packets.size() < MaxRoomArrivalsAtOnce && _arrivedBytes < _mostBytes) {
      KeepEnetClockInStep();
      if (enet_host_service(_host, &event, 0) <= 0) {
        _isTakenIn = true;
        break;
      }
      hasCome = true;
      if (event.peer == _peer) OnEvent(event);
      if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
    }
    return hasCome;
  }

  /// Answers the service's pings and acknowledges what ENet takes in, and hands nothing over: what
  /// comes waits in ENet, a loss of the link too, in order. Whether anything came.
  bool ServeOnly() {
    KeepEnetClockInStep();
    const uint32_t datagramsBefore = _host->totalReceivedPackets;
    const uint32_t servicesBefore = ServicesBytes();
    enet_host_service(_host, nullptr, 0);
    // A stranger's datagrams, which ENet reads and throws away, leave nothing of the service's
    // waiting.
    _isTakenIn = !HasServiceSpokenSince(servicesBefore);
    return _host->totalReceivedPackets != datagramsBefore;
  }

  /// A link that has brought nothing for the time-out, once all that came has been read, is
  /// lost: a service that answers, however slowly, sends at least its pings every half second.
  /// ENet lets it go only at the next resend that finds its oldest unanswered packet that old,
  /// and spaces its resends twice as far at each try, so that a service that had stopped was
  /// found gone 5 to 10 s in, and its game played on meanwhile with a match that nobody heard.
  void DropIfServiceSilent() {
    if (!_isTakenIn || !_peer || _peer->state != ENET_PEER_STATE_CONNECTED) return;
    if (_passedMs() - _heardMs < RoomLinkTimeoutMs) return;
    Log::Warning("[Rooms] The room service has said nothing for the link's time-out");
    enet_peer_reset(std::exchange(_peer, nullptr));
    _unsent.clear();
    _arrivals.IsLost = true;
  }

  /// ENet times the link by the system's time of day, which is set by hand or stepped by its
  /// synchronisation at any moment: moved by more than the link's time-out either way, what this
  /// side sent and the service has not yet acknowledged seemed to have waited that long, and the
  /// link was lost in the middle of a match. So before each of ENet's calls its clock is kept
  /// going on by the time that passed. The clock is the process's: a room service in the same
  /// process keeps it alike, and whichever looks first sets it for both.
  void KeepEnetClockInStep() {
    if (const std::optional<int32_t> movedMs = _enetClock.Keep(enet_time_get, enet_time_set)) {
      Log::Warning("[Rooms] The system's time moved by {} s; the link's clock goes on",
                   *movedMs / 1000.0);
    }
  }

  void OnEvent(const ENetEvent& event) {
    if (event.type == ENET_EVENT_TYPE_CONNECT) {
      for (RoomPacket& packet : std::exchange(_unsent, {})) Send(std::move(packet));
    } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
      const uint8_t* data = event.packet->data;
      _arrivedBytes +=
          RoomPacketWeight(_arrivals.Packets.emplace_back(data, data + event.packet->dataLength));
    } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
      _peer = nullptr;
      _arrivals.IsLost = true;
    }
  }

  std::string _address;
  ENetHost* _host = nullptr;
  std::vector<ENetHost*> _retired;
  ENetPeer* _peer = nullptr;
  /// Sent before the link was up.
  std::vector<RoomPacket> _unsent;
  Arrivals _arrivals;
  /// What `_arrivals`' packets weigh, and how much this look may hand over.
  size_t _arrivedBytes = 0;
  size_t _mostBytes = MaxRoomArrivalBytesAtOnce;
  ClockStep _enetClock;
  std::function<int64_t()> _passedMs;
  /// When this side last took in what the link brought, by `_passedMs`.
  int64_t _lastServedMs = 0;
  /// When the link last brought anything, or this side began to serve it again after standing
  /// still, by `_passedMs`.
  int64_t _heardMs = 0;
  /// The last look read all that had come, so that the link's silence is the service's own.
  bool _isTakenIn = false;
};

}  // namespace

std::unique_ptr<IRoomTransport> MakeEnetRoomTransport(std::string address,
                                                      std::function<int64_t()> passedMs) {
  return std::make_unique<EnetRoomTransport>(std::move(address), std::move(passedMs));
}

}  // namespace Velmora
