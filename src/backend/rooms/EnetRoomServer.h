// Serves the room service to clients over ENet, on one reliable ordered channel.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "backend/rooms/RoomService.h"
#include "protocol/RoomMessages.h"

namespace Velmora::Backend {

class EnetRoomServer {
 public:
  /// Seconds on a clock that only moves forward.
  using Clock = std::function<double()>;

  /// Past it, a newcomer takes the place of a peer of the network that holds the most (see
  /// `FairShare.h`), so that a few networks cannot take every place.
  static constexpr size_t MaxPeers = 256;
  /// So that one machine cannot take every place of its network.
  static constexpr size_t MaxPeersPerAddress = 32;
  /// A peer that has not said hello this long after connecting is dropped.
  static constexpr double HelloSeconds = 5;
  /// A peer that has been in no room this long is dropped. A client is out of a room only for the
  /// moments between the steps of finding a match.
  static constexpr double RoomlessSeconds = 30;
  /// A peer in a match whose players have all said nothing but echoes this long is of no more
  /// use than one in no room, and makes way for a newcomer as such: the master of a match that is
  /// played announces itself every half second. Counted as in a match, 16 such pairs of one
  /// address kept every newcomer of that address out for as long as their links stayed up.
  static constexpr double IdleMatchSeconds = RoomlessSeconds;
  /// What one peer may send, and so have passed on to the other in its room: a burst, refilled
  /// at a rate a second. Past it the peer is dropped, as for a packet that it may not send.
  static constexpr size_t SendBurstBytes = 8 << 20;
  static constexpr size_t SendBytesPerSecond = 1 << 20;
  /// The pace of honest play, with room to spare: a burst, refilled at a rate a second. Of what
  /// waits to be sent to a peer, the peer answers for what others sent it at this pace and for
  /// the answers to its own requests; a sender answers for what it sent beyond it. So a reader
  /// is never held to account for another's flood, nor a sender for a reader that takes in less
  /// than honest play sends. An honest client sends at most 25 KB in a second and 0.5 MB in a
  /// whole match, which the burst and a minute of the rate hold with room to spare. At four times
  /// this rate, which a rogue could keep up for as long as it liked without answering for any of
  /// it, a reader on a link that took in less, as a mobile one may, went as if its link broke.
  static constexpr size_t HonestBurstBytes = 256 << 10;
  static constexpr size_t HonestBytesPerSecond = 8 << 10;
  /// What may wait to be sent to one peer that it answers for itself, having been sent it at the
  /// honest pace or asked for it. Past it the peer is dropped, as if its link broke: it takes in
  /// less than honest play sends it. What a sender answers for is bounded by what it may send.
  /// What waits, and the honest pace, are weighed as the process holds them: each packet at its
  /// bytes and `PacketWorkBytes` more. Weighed by their bytes alone, the answers to a link's
  /// echoes, 6 bytes each, cost the process 40 times their weight: 200 links that asked for
  /// echoes and never took them in had it hold 170 MiB.
  static constexpr size_t MaxOwnBacklogBytes = 1 << 20;
  /// What may wait to be sent, to all peers together. Past it, of the network that answers for
  /// the most (see `FairShare.h`), the peer that answers for the most is cut off.
  static constexpr size_t MaxBacklogBytes = 16 << 20;
  /// What ENet may hold of what one peer has sent but the service has not yet dealt with: packets
  /// in pieces, those that wait for an earlier one that was lost, and those that wait for their
  /// network's turn, each of these weighing `PacketWorkBytes` more. Past it ENet takes nothing
  /// more from the peer, nor acknowledges it, so that its sender holds it back and sends it again.
  /// ENet allocates a packet in pieces whole at its first piece, so without this a peer could make
  /// it hold many packets of the largest size from a few datagrams. A peer whose held packets all
  /// wait for an earlier one, which ENet then refuses each time it comes, goes at once: nothing
  /// could be taken from it again.
  static constexpr size_t MaxReceivingBytesPerPeer = 256 << 10;
  /// What the service's socket may hold of the datagrams that come while it works, as far as the
  /// system lets it: past its `net.core.rmem_max` only a process that may administer the network
  /// is given more, and the log says so at the start. ENet asks for 256 KiB, a few hundred small
  /// datagrams: a crowd of 125,000 packets a second filled it within 3 ms of a turn, and the
  /// kernel dropped whatever came after, a pair's beats and acknowledgements among it, which ENet
  /// sent again only after its growing waits, until a link timed out.
  static constexpr int ReceiveBufferBytes = 8 << 20;
  /// The longest that a turn deals with what waits before the socket is read again: a question
  /// may wait on the game server, and a turn's share of them took longer than the socket holds a
  /// crowd's datagrams for where the system gives it little.
  static constexpr double TurnWorkSeconds = 0.002;
  /// The longest that a turn takes in what has arrived, while more still comes, before it goes on
  /// to its work: a flood from many peers may come faster than it is read.
  static constexpr double TurnIntakeSeconds = 0.01;

  /// The service's own work, taken in turns. Each turn first takes in what has arrived, until the
  /// socket is empty (or `MaxEventsPerTurn` events or `TurnIntakeSeconds` have passed, so that a
  /// flood cannot keep the caller from noticing that it should stop), which costs little, so that
  /// the socket does not overflow and drop an honest datagram with a flood's; then it deals with
  /// what waits, up to `TurnWorkBytes` of work, in turns of networks (see `FairShare.h`), each
  /// given `NetworkShareBytes` a round, and within a network in turns of its peers, and for no
  /// longer than `TurnWorkSeconds` by the server's clock, as if its work were spent. A network that
  /// had nothing waiting goes first, once a round. A packet weighs its bytes and `PacketWorkBytes`,
  /// each packet that it had sent as much again, each question that it had the game server asked
  /// `QuestionWorkBytes`, and each offer of a snapshot that it had the service unpack
  /// `OfferWorkBytes`: one of 45 bytes that unpacks to more than an offer may took 1.1 to 1.4 ms,
  /// as long as six questions (0.21 ms each), and one of 10 KiB that unpacks to many small
  /// entries 2.9 ms. More would leave the honest player who offers its snapshot owing its network's
  /// share for longer under a flood of other networks, while the one who came back waits for the
  /// rest of its match. So a crowd of peers, each within its own bounds, takes no more of the
  /// service than as many networks' share, and the packets of a pair that plays are dealt with in
  /// the turn in which they came.
  static constexpr size_t MaxEventsPerTurn = 65536;
  static constexpr size_t TurnWorkBytes = 256 << 10;
  static constexpr size_t NetworkShareBytes = 4 << 10;
  static constexpr size_t PacketWorkBytes = 256;
  static constexpr size_t QuestionWorkBytes = 16 << 10;
  static constexpr size_t OfferWorkBytes = 6 * QuestionWorkBytes;
  /// How far past the next packet that a link waits for ENet may hold what its peer sent, each
  /// packet weighed at `PacketWorkBytes` at the least: ENet counts their bytes alone. A datagram
  /// that carries a packet further ahead, or any unreliable packet, which ENet would hold after a
  /// reliable one still to come however many there were, is taken as lost.
  static constexpr uint16_t MaxPacketsAhead = MaxReceivingBytesPerPeer / PacketWorkBytes;
  /// What a link may have the service acknowledge of what brings nothing new: pings, packets that
  /// it took already, sent again, and the words of the link's upkeep, in a burst refilled at a
  /// rate a second. A datagram that carries more is taken as lost, unread, as is one that carries
  /// more commands than ENet puts in a datagram. ENet acknowledges every command that asks for it,
  /// and a datagram may hold hundreds: 248 links that sent 100,000 datagrams a second of pings, or
  /// of a packet taken already, had the service spend three fifths of its time sending
  /// acknowledgements, its socket dropped 870,000 datagrams in 10 s, an honest pair's among them,
  /// and the pair was never seated. An honest client pings twice a second when it has nothing else
  /// to say, and sends a packet again only when its acknowledgement was lost.
  static constexpr size_t RepeatBurst = 1024;
  static constexpr size_t RepeatsPerSecond = 256;

  /// What the service holds for its peers, for the benchmark and tests.
  struct Held {
    /// What waits to be sent, here and in ENet.
    size_t ToSend = 0;
    /// What ENet holds of what peers sent, not yet dealt with, as it weighs it.
    size_t Receiving = 0;
    /// The packets, and pieces of packets, that ENet holds of what peers sent, waiting for an
    /// earlier one.
    size_t ReceivingPackets = 0;
  };

  /// Port 0 takes any free one. Throws `std::runtime_error` if it cannot listen there. A link
  /// that leaves what it was sent unconfirmed for `linkTimeoutMs` of real time is broken.
  EnetRoomServer(RoomService& service, const std::string& host, uint16_t port,
                 Clock clock = SteadyClock, uint32_t linkTimeoutMs = RoomLinkTimeoutMs);
  ~EnetRoomServer();

  uint16_t Port() const;
  /// One turn: takes in what has arrived, waiting at most `waitMs` for the first of it unless
  /// work waits, and deals with a turn's share of what waits.
  void Poll(int waitMs);
  Held HeldBytes() const;
  /// The packets from peers that the service has dealt with so far; safe to read from any thread.
  uint64_t PacketsDealtWith() const;
  /// Calls `each` for every datagram that ENet takes in, inside ENet's own call and before it
  /// deals with the datagram; for tests of a service that stands still there.
  void OnEachDatagram(std::function<void()> each);

 private:
  static double SteadyClock();

  struct Network;
  std::unique_ptr<Network> _network;
};

}  // namespace Velmora::Backend
