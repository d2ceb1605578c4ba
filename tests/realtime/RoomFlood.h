// A crowd of links, each from a network of its own, that asks for rooms over and over, beside a
// pair of players who meet in a room and keep up the master's heartbeat; and what that pair saw.
// For the test and the benchmark of the room service under a flood, on real sockets and the wall
// clock: the service runs on a thread or in a process of its own. Given the service's count of the
// packets that it has dealt with, it also measures the pair's waits by how many went meanwhile,
// which a slow or crowded machine does not stretch as it stretches the wall clock's.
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
    /// The match whose room it may open, if any.
    std::string Match;
  };

  /// The options of a versus room as the game opens it, with its game type beside `options`: the
  /// backend opens no match's room that does not tell it. Without it, the pair of the benchmarks
  /// against the backend in its own process was never seated, and no crowd's room was made.
  static RoomOptions AsVersus(RoomOptions options = {}) {
    options.Properties.Set(MatchRules::GameTypeKey, MatchRules::VersusGameType);
    return options;
  }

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
    /// Counted in the packets that the service dealt with meanwhile, when that count is given:
    /// from the guest's request to join to its seat, and the most for any beat, from when the
    /// master sent it to the last look of the guest that found it not yet come. Beats held behind
    /// more than `LateBeatPackets` are late.
    std::optional<uint64_t> SeatedBehind;
    uint64_t LongestBeatBehind = 0;
    int BeatsLateBehind = 0;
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
  /// What a member of the crowd says in a burst, once it is let in, given how many packets it has
  /// said before; by default `PacketsPerBurst` rooms made, each a question for the game server.
  std::function<std::vector<RoomMessage::ToService>(const Identity&, int said)> Burst;
  Identity Host, Guest;
  /// Where the pair's links come from.
  std::string HostFrom = "127.1.0.1", GuestFrom = "127.1.1.1";
  std::string RoomName = "honest";
  RoomLobby Lobby{"Pvp", ELobbyKind::Filtered};
  /// The guest comes in by a search of the lobby, the only way in to a quick match that the game
  /// server lets a newcomer take, rather than by the room's name.
  bool IsGuestBySearch = false;
  /// The packets that the service has dealt with so far, read from another thread. Given, the
  /// crowd floods until nine in ten of it were let in, however long that takes, and the pair plays
  /// `Beats` beats, with no bound but `GiveUp` on the time that either takes.
  std::function<uint64_t()> DealtWith;
  uint64_t LateBeatPackets = 0;
  int Beats = 10;
  std::chrono::milliseconds GiveUp{180'000};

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
    const auto leadEnd = Clock::now() + GiveUp;
    while (DealtWith && welcomes < Networks * 9 / 10 && Clock::now() < leadEnd)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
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
        std::vector<RoomMessage::ToService> burst;
        if (Burst) {
          burst = Burst(member.Who, member.Asked);
        } else {
          for (int packet = 1; packet <= PacketsPerBurst; ++packet) {
            const std::string name = fmt::format("{}-{}", member.Who.UserId, member.Asked + packet);
            burst.emplace_back(RoomMessage::CreateRoom{name, {}, Lobby});
          }
        }
        for (size_t packet = 0; packet < burst.size(); ++packet) {
          link.Say(burst[packet], packet + 1 == burst.size());
        }
        member.Asked += static_cast<int>(burst.size());
        packets += burst.size();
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
    BarePeer host(Port, HostFrom), guest(Port, GuestFrom);
    int hostActor = 0, guestActor = 0;
    std::optional<Clock::time_point> lastBeat;
    // By the packets dealt with: when the guest asked to join, when each beat was sent, and
    // the guest's last look before the one that it hears in.
    uint64_t joinAsked = 0, looked = 0;
    std::vector<uint64_t> beatsSent;
    const auto served = [&] { return DealtWith ? DealtWith() : 0; };
    const auto hearHost = [&](const RoomMessage::ToClient& message) {
      if (const auto* joined = std::get_if<RoomMessage::Joined>(&message))
        hostActor = joined->ActorNumber;
    };
    const auto hearGuest = [&](const RoomMessage::ToClient& message) {
      if (const auto* joined = std::get_if<RoomMessage::Joined>(&message)) {
        guestActor = joined->ActorNumber;
        report.Seated = seconds(Clock::now() - begun);
        if (DealtWith) report.SeatedBehind = looked - std::min(looked, joinAsked);
        lastBeat = Clock::now();
      }
      const auto* event = std::get_if<RoomEvent>(&message);
      if (!event || event->Code != MatchRules::MasterStatusEventCode || !lastBeat) return;
      const double gap = seconds(Clock::now() - *lastBeat);
      report.LongestBeatGap = std::max(report.LongestBeatGap, gap);
      if (gap > LateBeatSeconds) ++report.LateBeats;
      if (DealtWith && static_cast<size_t>(report.BeatsHeard) < beatsSent.size()) {
        const uint64_t sent = beatsSent[report.BeatsHeard];
        const uint64_t behind = looked - std::min(looked, sent);
        report.LongestBeatBehind = std::max(report.LongestBeatBehind, behind);
        if (behind > LateBeatPackets) ++report.BeatsLateBehind;
      }
      ++report.BeatsHeard;
      lastBeat = Clock::now();
    };
    enum class EStep { Connecting, Creating, Joining, Playing } step = EStep::Connecting;
    std::optional<Clock::time_point> playUntil, nextBeat;
    const auto isPlaying = [&] {
      if (!DealtWith) return !playUntil || Clock::now() < *playUntil;
      return report.BeatsSent < Beats && Clock::now() - begun < GiveUp;
    };
    while (isPlaying()) {
      host.Serve(hearHost);
      // Read before the look, so that a beat not found in it had not come by that count.
      const uint64_t looking = served();
      guest.Serve(hearGuest);
      looked = looking;
      if (host.IsLost || guest.IsLost) {
        report.IsPairLost = true;
        break;
      }
      const auto now = Clock::now();
      // A pair that is not seated by the end of the play has been kept out.
      if (!playUntil && now - begun > (DealtWith ? GiveUp : Play)) break;
      switch (step) {
        case EStep::Connecting:
          if (!host.IsConnected || !guest.IsConnected) break;
          host.Say(RoomMessage::Hello{"1", Host.UserId, Host.Token, "Host", {}});
          guest.Say(RoomMessage::Hello{"1", Guest.UserId, Guest.Token, "Guest", {}});
          step = EStep::Creating;
          break;
        case EStep::Creating:
          if (!host.IsWelcome || !guest.IsWelcome) break;
          host.Say(RoomMessage::CreateRoom{RoomName, AsVersus(), Lobby});
          step = EStep::Joining;
          break;
        case EStep::Joining:
          if (hostActor == 0) break;
          if (IsGuestBySearch)
            guest.Say(RoomMessage::JoinRandomRoom{Lobby, ""});
          else
            guest.Say(RoomMessage::JoinRoom{RoomName, false});
          joinAsked = served();
          step = EStep::Playing;
          break;
        case EStep::Playing:
          if (guestActor == 0) break;
          if (!playUntil) playUntil = now + Play;
          if (nextBeat && now < *nextBeat) break;
          host.Say(RoomMessage::RaiseEvent{MatchRules::MasterStatusEventCode, {uint8_t{1}}});
          beatsSent.push_back(served());
          ++report.BeatsSent;
          nextBeat = now + std::chrono::duration_cast<Clock::duration>(
                               std::chrono::duration<double>(BeatSeconds));
          break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The last beats may still be on their way; one that does not come in time is late.
    const auto waitUntil = Clock::now() + (DealtWith ? GiveUp : std::chrono::milliseconds(1000));
    while (lastBeat && !report.IsPairLost && report.BeatsHeard < report.BeatsSent) {
      if (Clock::now() > waitUntil) {
        report.LongestBeatGap = std::max(report.LongestBeatGap, seconds(Clock::now() - *lastBeat));
        ++report.LateBeats;
        break;
      }
      host.Serve(hearHost);
      const uint64_t looking = served();
      guest.Serve(hearGuest);
      looked = looking;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return report;
  }
};

}  // namespace Velmora::Testing
