#include "fuzz/MatchInRoom.h"

#include <memory>
#include <variant>

#include "base/DateTime.h"
#include "base/WireCodec.h"
#include "driver/Driver.h"
#include "game/app/GameManager.h"
#include "game/data/statics/Statics.h"
#include "game/match/Match3.h"
#include "game/match/Match3Config.h"
#include "game/match/flow/FlowSystem.h"
#include "game/realtime/RelayHelper.h"
#include "game/realtime/events/RaiseEventIds.h"
#include "game/realtime/rejoin/Match3RejoinData.h"
#include "main/Client.h"
#include "platform/rooms/RelayNetwork.h"
#include "platform/rooms/RoomClient.h"
#include "protocol/sheets/Sheet.h"
#include "stage/MatchStage.h"
#include "support/TemporaryFolder.h"

namespace Lumaris::MatchInRoom {
namespace {

using namespace RoomMessage;

constexpr int LocalActor = 1;
constexpr int PeerActor = 2;
constexpr const char* RoomName = "fuzz";
/// How long a match on a sheet from outside is played: past the first wave's spawns.
constexpr int PlayedFrames = 600;

/// The room service as far as one client in one room needs it: entries succeed, writes come back
/// in order, and whatever the fuzzer has the opponent say arrives after them.
class ScriptedRoom : public IRoomTransport {
 public:
  /// What the next entry finds.
  WireTable Properties;

  void Open() override { _arrivals.clear(); }
  void Close() override {}
  void Send(RoomPacket packet) override {
    if (const std::optional<ToService> message = DecodeToService(packet)) {
      std::visit([this](const auto& request) { Answer(request); }, *message);
    }
  }
  Arrivals Receive(int, size_t) override { return {.Packets = std::exchange(_arrivals, {})}; }

  void Deliver(const ToClient& message) { _arrivals.push_back(EncodeToClient(message)); }

 private:
  void Answer(const Echo& echo) { Deliver(echo); }
  void Answer(const Hello&) { Deliver(Welcome{.IsAuthenticated = true, .Region = "fuzz"}); }
  void Answer(const JoinRoom&) {
    RoomInfo room{.Name = RoomName, .Properties = Properties, .MasterActorNumber = LocalActor};
    room.Players = {{.ActorNumber = LocalActor, .UserId = "local"},
                    {.ActorNumber = PeerActor, .UserId = "peer"}};
    Deliver(Joined{.Room = std::move(room), .ActorNumber = LocalActor});
  }
  void Answer(const RoomMessage::LeaveRoom& leave) { Deliver(leave); }
  void Answer(const SetProperties& write) {
    Deliver(SetProperties{.Changes = write.Changes, .Sender = LocalActor});
  }
  void Answer(const auto&) {}

  std::vector<RoomPacket> _arrivals;
};

class Stage {
 public:
  Stage() {
    MatchStage::Prepare();
    auto transport = std::make_unique<ScriptedRoom>();
    _room = transport.get();
    RelayNetwork::Client().SetTransport(std::move(transport));
    Match3Config::SetSingleGameType(ESingleGameType::None);
    Match3Config::SetGameType(EGameType::Pvp);
    // The snapshot that every rebuild starts from: a match a few seconds into its waves.
    Enter({});
    Run(MatchStage::Build(false, true, Decks()));
    Run(FlowSystem::Instance()->StartGame());
    Steps(120);
    _snapshot = Match3RejoinData::Decode(Match3RejoinData::CreateRejoinData());
    _properties = RelayNetwork::CurrentRoom()->Properties;
    Leave();
  }

  void Steps(int frames) {
    for (int frame = 0; frame < frames; ++frame) client.GetDriver().Step();
  }

  /// In the room, with the match rebuilt from the snapshot (the honest one when none is given), as
  /// a returning player finds it.
  bool Rejoin(const WireTable& properties, std::shared_ptr<Match3RejoinData> snapshot = nullptr) {
    if (!snapshot) snapshot = _snapshot;
    if (!snapshot || !Enter(properties)) return false;
    // The sheet decoder leaves whatever it took in the tables; a match plays on the shipped ones.
    MatchStage::LoadShippedSheets();
    Match3::RejoinData = std::move(snapshot);
    Run(MatchStage::Build(true, true, Decks()));
    if (Match3::Initialized) FlowSystem::Instance()->Rejoin();
    return Match3::Initialized;
  }

  /// A new match in the room, on the sheets that the tables hold now, a few seconds into its
  /// waves.
  void Play() {
    if (!Enter({})) return;
    Run(MatchStage::Build(false, true, Decks()));
    if (Match3::Initialized) Run(FlowSystem::Instance()->StartGame());
    Steps(PlayedFrames);
  }

  void Leave() {
    if (Match3::Initialized) Run(MatchStage::Dispose());
    RelayNetwork::Client().LeaveRoom();
    Steps(2);
  }

  ScriptedRoom& Room() { return *_room; }
  const WireTable& MatchProperties() const { return _properties; }
  const std::shared_ptr<Match3RejoinData>& Snapshot() const { return _snapshot; }

 private:
  static std::array<std::vector<EBlockSkillType>, 2> Decks() {
    using enum EBlockSkillType;
    return {{{Fire, Light, Ice, Power, Electric}, {Fire, Light, Ice, Power, Electric}}};
  }

  bool Enter(const WireTable& properties) {
    RoomClient& rooms = RelayNetwork::Client();
    _room->Properties = properties;
    if (rooms.IsOffline()) rooms.Connect();
    Steps(2);
    if (!rooms.JoinRoom(RoomName)) return false;
    Steps(2);
    RelayHelper::LocalActorNumber = LocalActor;
    RelayHelper::RemoteActorNumber = PeerActor;
    return rooms.CurrentRoom() != nullptr;
  }

  template <typename T>
  void Run(Task<T> task) {
    for (int frame = 0; task.IsRunning() && frame < 3000; ++frame) client.GetDriver().Step();
  }

  Testing::TemporaryFolder profile;
  Client client{ClientOptions{
      .Launch = {.ProfileFolder = profile.Path(), .Language = "English"},
      .Seed = 1,
      .NowMs = DateTime::Parse("2026-03-04T12:00:00Z")->UnixMilliseconds(),
  }};
  ScriptedRoom* _room = nullptr;
  std::shared_ptr<Match3RejoinData> _snapshot;
  WireTable _properties;
};

Stage& TheStage() {
  static Stage stage;
  return stage;
}

/// Of the room service's messages, as many as one input holds.
constexpr int MostServiceMessages = 16;

constexpr uint8_t EventCodes[] = {RaiseEventIds::Match3CustomEvent, RaiseEventIds::SyncSharedObject,
                                  RaiseEventIds::SyncSharedObjectDetailInfo,
                                  RaiseEventIds::Match3ServerCheck, RaiseEventIds::MasterStatus};

/// Every text of a snapshot, of every layer of both boards, in one order.
std::vector<std::string*> TextsOf(Match3RejoinData& snapshot) {
  std::vector<std::string*> texts;
  for (Match3RejoinData::Texts* layer :
       {&snapshot.BlockData, &snapshot.ObstacleData, &snapshot.PointData, &snapshot.EnemyData,
        &snapshot.LineAnchors, &snapshot.LineTracers}) {
    for (auto& [actor, text] : *layer) texts.push_back(&text);
  }
  for (auto& [actor, skills] : snapshot.SkillData) {
    for (auto& [skill, text] : skills) texts.push_back(&text);
  }
  return texts;
}

}  // namespace

void Step() { TheStage().Steps(1); }

void FuzzRoomProperties(std::span<const uint8_t> bytes) {
  const std::optional<WireTable> properties = WireCodec::Decode<WireTable>(bytes);
  if (!properties) return;
  Stage& stage = TheStage();
  if (stage.Rejoin(*properties)) {
    stage.Room().Deliver(SetProperties{.Changes = *properties, .Sender = PeerActor});
    stage.Steps(30);
  }
  stage.Leave();
}

void FuzzEvent(std::span<const uint8_t> bytes) {
  if (bytes.empty()) return;
  const uint8_t code = EventCodes[bytes[0] % std::size(EventCodes)];
  const std::optional<WireList> payload = WireCodec::Decode<WireList>(bytes.subspan(1));
  if (!payload) return;
  Stage& stage = TheStage();
  if (stage.Rejoin(stage.MatchProperties())) {
    stage.Room().Deliver(RoomEvent{.Code = code, .Sender = PeerActor, .Payload = *payload});
    stage.Steps(60);
  }
  stage.Leave();
}

void FuzzSnapshot(std::span<const uint8_t> bytes) {
  if (bytes.empty()) return;
  Stage& stage = TheStage();
  if (!stage.Snapshot()) return;
  // A whole snapshot as the one who stayed sends it, or the honest one with one text its own.
  std::shared_ptr<Match3RejoinData> snapshot = Match3RejoinData::Decode(bytes.subspan(1));
  if (!snapshot) {
    snapshot = std::make_shared<Match3RejoinData>(*stage.Snapshot());
    const std::vector<std::string*> texts = TextsOf(*snapshot);
    if (texts.empty()) return;
    *texts[bytes[0] % texts.size()] =
        std::string(reinterpret_cast<const char*>(bytes.data() + 1), bytes.size() - 1);
  }
  if (stage.Rejoin(stage.MatchProperties(), std::move(snapshot))) stage.Steps(60);
  stage.Leave();
}

void FuzzServiceMessages(std::span<const uint8_t> bytes) {
  Stage& stage = TheStage();
  if (!stage.Rejoin(stage.MatchProperties())) return stage.Leave();
  // Each message goes by its length in two bytes, low first, and a few frames pass after each.
  for (int count = 0; bytes.size() >= 2 && count < MostServiceMessages; ++count) {
    const size_t size = std::min<size_t>(bytes[0] | (bytes[1] << 8), bytes.size() - 2);
    if (const std::optional<ToClient> message = DecodeToClient(bytes.subspan(2, size))) {
      stage.Room().Deliver(*message);
    }
    bytes = bytes.subspan(2 + size);
    stage.Steps(10);
  }
  stage.Steps(30);
  stage.Leave();
}

void FuzzMatchOnSheet(std::span<const uint8_t> bytes) {
  if (bytes.empty()) return;
  Stage& stage = TheStage();
  MatchStage::LoadShippedSheets();
  // Into the table that the first byte picks, as the game takes a sheet that the server sends; a
  // refusal keeps the shipped one, which the other decoders play on already.
  Statics& sheets = *Statics::Instance();
  const auto& tables = sheets.Tables();
  const std::string name = tables[bytes[0] % tables.size()]->SheetName();
  const std::string_view text(reinterpret_cast<const char*>(bytes.data() + 1), bytes.size() - 1);
  try {
    if (!sheets.ParseStatics(name, Sheet::Parse(text, "fuzz.tsv").ToJson())) return;
  } catch (const SheetError&) {
    return;
  }
  sheets.CheckAvailableData();
  stage.Play();
  stage.Leave();
  MatchStage::LoadShippedSheets();
}

}  // namespace Lumaris::MatchInRoom
