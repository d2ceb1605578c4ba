// A crowd of links, each from a network of its own, that asks for rooms over and over, beside a
// pair of players who meet in a room and keep up the master's heartbeat; and what that pair saw.
// For the test and the benchmark of the room service under a flood, on real sockets and the wall
// clock: the service runs on a thread or in a process of its own.
#pragma once

#include <enet/enet.h>
#include <fmt/core.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "protocol/MatchRules.h"
#include "protocol/RoomMessages.h"
#include "realtime/BarePeer.h"

namespace Velmora::Testing {

struct RoomFlood {
  using Clock = std::chrono::steady_clock;

  /// Who a link says it is.
  struct Identity {
    std::string UserId;
    std::string Token;
  };

  /// What the honest pair saw, in seconds of the wall clock.
  struct Report {
    /// From the pair's first step to the guest's seat; empty if it never sat.
    std::optional<double> Seated;
    /// The longest wait of the guest for the master's next beat, from its seat on.
    double LongestBeatGap = 0;
    /// Beats that came more than a second after the one before, by which the guest would have
    /// taken the master role.
    int LateBeats = 0;
    int BeatsSent = 0;
    int BeatsHeard = 0;
    /// Either link of the pair broke, or the service dropped it.
    bool IsPairLost = false;
    /// What the crowd sent, and how many of its links the service let in over the run.
    size_t CrowdPackets = 0;
    size_t CrowdWelcomes = 0;
  };

  uint16_t Port = 0;
  /// Each link of the crowd is of a network of its own (127.20.0.0/24 and on).
  size_t Networks = 250;
  int PacketsPerBurst = 5;
  std::chrono::milliseconds BurstEvery{10};
  int CrowdThreads = 2;
  /// How long the crowd floods before the pair begins, and the pair plays after that.
  std::chrono::milliseconds Lead{1500};
  std::chrono::milliseconds Play{8000};
  std::function<Identity(size_t)> CrowdMember;
  Identity Host, Guest;
  std::string RoomName = "honest";
  RoomLobby Lobby{"Pvp", ELobbyKind::Filtered};

  static constexpr double BeatSeconds = 0.5;
  static constexpr double LateBeatSeconds = 1;

  Report Run() const {
    std::atomic<bool> isStopping = false;
    std::atomic<size_t> packets = 0, welcomes = 0;
    std::vector<std::thread> crowd;
    for (int thread = 0; thread < CrowdThreads; ++thread) {
      crowd.emplace_back([&, thread] { Flood(thread, isStopping, packets, welcomes); });
    }
    std::this_thread::sleep_for(Lead);
    Report report = PlayPair();
    isStopping = true;
    for (std::thread& each : crowd) each.join();
    report.CrowdPackets = packets;
    report.CrowdWelcomes = welcomes;
    return report;
  }

 private:
  void Flood(int thread, const std::atomic<bool>& isStopping, std::atomic<size_t>& packets,
             std::atomic<size_t>& welcomes) const {
    struct Member {
      Identity Who;
      std::unique_ptr<BarePeer> Connection;
      bool HasSaidHello = false;
      int Asked = 0;
    };
    std::vector<Member> members;
    for (size_t index = thread; index < Networks; index += CrowdThreads) {
      const std::string from = fmt::format("127.{}.{}.1", 20 + index / 250, index % 250);
      members.push_back({CrowdMember(index), std::make_unique<BarePeer>(Port, from)});
    }
    for (auto tick = Clock::now(); !isStopping; tick += BurstEvery) {
      for (Member& member : members) {
        BarePeer& link = *member.Connection;
        // What the service answers is of no interest, and too much to keep.
        link.Serve([](const RoomMessage::ToClient&) {});
        // A member that the service dropped comes straight back.
        if (link.IsLost) {
          link.Connect(Port);
          member.HasSaidHello = false;
          continue;
        }
        if (!link.IsConnected) continue;
        if (!member.HasSaidHello) {
          link.Say(RoomMessage::Hello{"1", member.Who.UserId, member.Who.Token, "Crowd", {}});
          member.HasSaidHello = true;
          continue;
        }
        if (!link.IsWelcome) continue;
        if (member.Asked == 0) ++welcomes;
        for (int packet = 0; packet < PacketsPerBurst; ++packet) {
          const std::string name = fmt::format("{}-{}", member.Who.UserId, ++member.Asked);
          link.Say(RoomMessage::CreateRoom{name, {}, Lobby}, packet + 1 == PacketsPerBurst);
        }
        packets += PacketsPerBurst;
      }
      std::this_thread::sleep_until(tick + BurstEvery);
    }
  }

  Report PlayPair() const {
    Report report;
    const auto begun = Clock::now();
    const auto seconds = [](Clock::duration span) {
      return std::chrono::duration<double>(span).count();
    };
    BarePeer host(Port, "127.1.0.1"), guest(Port, "127.1.1.1");
    int hostActor = 0, guestActor = 0;
    std::optional<Clock::time_point> lastBeat;
    const auto hearHost = [&](const RoomMessage::ToClient& message) {
      if (const auto* joined = std::get_if<RoomMessage::Joined>(&message))
        hostActor = joined->ActorNumber;
    };
    const auto hearGuest = [&](const RoomMessage::ToClient& message) {
      if (const auto* joined = std::get_if<RoomMessage::Joined>(&message)) {
        guestActor = joined->ActorNumber;
        report.Seated = seconds(Clock::now() - begun);
        lastBeat = Clock::now();
      }
      const auto* event = std::get_if<RoomEvent>(&message);
      if (!event || event->Code != MatchRules::MasterStatusEventCode || !lastBeat) return;
      const double gap = seconds(Clock::now() - *lastBeat);
      report.LongestBeatGap = std::max(report.LongestBeatGap, gap);
      if (gap > LateBeatSeconds) ++report.LateBeats;
      ++report.BeatsHeard;
      lastBeat = Clock::now();
    };
    enum class EStep { Connecting, Creating, Joining, Playing } step = EStep::Connecting;
    std::optional<Clock::time_point> playUntil, nextBeat;
    while (!playUntil || Clock::now() < *playUntil) {
      host.Serve(hearHost);
      guest.Serve(hearGuest);
      if (host.IsLost || guest.IsLost) {
        report.IsPairLost = true;
        break;
      }
      const auto now = Clock::now();
      // A pair that is not seated by the end of the play has been kept out.
      if (!playUntil && now - begun > Play) break;
      switch (step) {
        case EStep::Connecting:
          if (!host.IsConnected || !guest.IsConnected) break;
          host.Say(RoomMessage::Hello{"1", Host.UserId, Host.Token, "Host", {}});
          guest.Say(RoomMessage::Hello{"1", Guest.UserId, Guest.Token, "Guest", {}});
          step = EStep::Creating;
          break;
        case EStep::Creating:
          if (!host.IsWelcome || !guest.IsWelcome) break;
          host.Say(RoomMessage::CreateRoom{RoomName, {}, Lobby});
          step = EStep::Joining;
          break;
        case EStep::Joining:
          if (hostActor == 0) break;
          guest.Say(RoomMessage::JoinRoom{RoomName, false});
          step = EStep::Playing;
          break;
        case EStep::Playing:
          if (guestActor == 0) break;
          if (!playUntil) playUntil = now + Play;
          if (nextBeat && now < *nextBeat) break;
          host.Say(RoomMessage::RaiseEvent{MatchRules::MasterStatusEventCode, {uint8_t{1}}});
          ++report.BeatsSent;
          nextBeat = now + std::chrono::duration_cast<Clock::duration>(
                               std::chrono::duration<double>(BeatSeconds));
          break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The last beats may still be on their way; one that does not come in time is late.
    const auto waitUntil = Clock::now() + std::chrono::milliseconds(1000);
    while (lastBeat && !report.IsPairLost && report.BeatsHeard < report.BeatsSent) {
      if (Clock::now() > waitUntil) {
        report.LongestBeatGap = std::max(report.LongestBeatGap, seconds(Clock::now() - *lastBeat));
        ++report.LateBeats;
        break;
      }
      host.Serve(hearHost);
      guest.Serve(hearGuest);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return report;
  }
};

}  // namespace Velmora::Testing
