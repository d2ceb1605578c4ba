// Feeds untrusted bytes to every decoder of what comes from outside the program: the local store,
// the compact form, sheets and their checks, the server's answers, reward texts, room packets,
// match events and rejoin snapshots; and, in a running match, the room's properties, the
// opponent's events, the snapshot that a returning player rebuilds the match from and whatever
// else the room service says; and a match played on a sheet from outside. The first byte picks the
// decoder and the rest is its input. Any crash, hang, sanitizer report or escaping exception is a
// fault; a refusal is the right answer.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "base/CompactJson.h"
#include "base/WireCodec.h"
#include "fuzz/MatchInRoom.h"
#include "game/data/statics/Statics.h"
#include "game/data/store/DataSaverFormats.h"
#include "game/realtime/events/RaiseEvents.h"
#include "game/realtime/rejoin/BlockRejoinData.h"
#include "game/realtime/rejoin/Match3RejoinData.h"
#include "game/server/ServerModel.h"
#include "protocol/Endpoint.h"
#include "protocol/RoomMessages.h"
#include "protocol/rewards/RewardGrammar.h"
#include "protocol/sheets/Sheet.h"

namespace Lumaris {
namespace {

/// Each payload as every event would read it, as the receiver does not trust the code.
template <typename... Event>
void ParseAsEach(const WireList& payload) {
  (static_cast<void>(Event::Parse(payload)), ...);
}

void ParseEvent(const WireList& payload) {
  ParseAsEach<InitMatch3Event, LoadMatch3CompleteEvent, RejoinMatch3Event,
              RejoinMatch3CompleteEvent, PauseGameEvent, SurrenderEvent, DisplayEmoticonEvent,
              MasterStatusEvent, SwapEvent, SwapWithDataEvent, ShuffleEvent,
              CreateRainbowBlockEvent, SyncBlockDataEvent, SpawnEnemyEvent,
              SpawnEnemyOneGroupOnlyEvent, SpawnBossEnemyEvent, HitEnemyEvent, HealEnemyEvent,
              AttackEndPointEvent, MoveBackByMagnetEvent, MoveBackByWormholeEvent,
              SetBossMovableEvent, BossCellsEvent, MortarAttackEvent, AttackMultiTargetByEvent,
              AttackTopSideTargetTargetByEvent, AttackMultiShotByEvent, CreateAnchorEvent,
              CreateLineTracerEvent, SendAbsorbDataEvent, SendSleepDataEvent,
              SharedObjectPositionEvent, RequestSharedObjectDetailInfoEvent, SyncEnemyObjectEvent>(
      payload);
}

void DecodeStore(std::string_view text) {
  const DataSaverSimpleEncoder encoder;
  static_cast<void>(encoder.Decode(text, "pass phrase"));
  static_cast<void>(DataSaverJsonSerializer().Deserialize(text));
  static_cast<void>(DataSaverBinarySerializer().Deserialize(text));
  static_cast<void>(DataSaverXmlSerializer().Deserialize(text));
}

void DecodeCompact(std::string_view text, ByteView bytes) {
  try {
    CompactJson::FromCompressedForm(text);
  } catch (const CompactJson::Error&) {
  }
  try {
    CompactJson::FromNodeBytes(bytes);
  } catch (const CompactJson::Error&) {
  }
}

/// A sheet as the server sends it, into the table that the first byte picks: as the text of the
/// content files, and as the JSON of a download. A refusal leaves the table as it was.
void DecodeSheet(std::string_view text) {
  if (text.empty()) return;
  Statics& sheets = *Statics::Instance();
  const auto& tables = sheets.Tables();
  const std::string name = tables[static_cast<uint8_t>(text[0]) % tables.size()]->SheetName();
  text.remove_prefix(1);
  try {
    sheets.ParseStatics(name, Sheet::Parse(text, "fuzz.tsv").ToJson());
  } catch (const SheetError&) {
  }
  if (const std::optional<Json> download = Json::TryParse(text); download && download->IsArray()) {
    sheets.ParseStatics(name, *download);
  }
  // What the availability pass and the cache make of whatever was taken.
  sheets.CheckAvailableData();
  for (const StaticTableBase* table : tables) static_cast<void>(table->ToJsonArray());
}

void DecodeAnswer(uint8_t api, std::string_view text) {
  const auto& endpoints = EndpointTable::All;
  const EServerApi answered = endpoints[api % std::size(endpoints)].Api;
  ServerModel::Instance()->ParseServerData(answered, text);
}

void DecodeRoomPacket(std::span<const uint8_t> bytes) {
  if (const auto message = RoomMessage::DecodeToClient(bytes)) {
    if (const auto* event = std::get_if<RoomEvent>(&*message)) ParseEvent(event->Payload);
  }
  if (const auto message = RoomMessage::DecodeToService(bytes)) {
    if (const auto* event = std::get_if<RoomMessage::RaiseEvent>(&*message)) {
      ParseEvent(event->Payload);
    }
  }
}

void DecodeEvent(std::span<const uint8_t> bytes) {
  if (const auto payload = WireCodec::Decode<WireList>(bytes)) ParseEvent(*payload);
}

void DecodeSnapshot(std::string_view text, ByteView bytes) {
  static_cast<void>(Match3RejoinData::Decode(bytes));
  static_cast<void>(RejoinSnapshot::IsBoardText(text, 63));
  static_cast<void>(BlockRejoinData::DecodeToken(0, text));
}

}  // namespace
}  // namespace Lumaris

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace Lumaris;
  if (size == 0) return 0;
  const std::span<const uint8_t> bytes(data + 1, size - 1);
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const ByteView view(bytes.data(), bytes.size());
  switch (data[0] % 13) {
    case 0: DecodeStore(text); break;
    case 1: DecodeCompact(text, view); break;
    case 2: DecodeSheet(text); break;
    case 3: DecodeAnswer(bytes.empty() ? 0 : bytes[0], text); break;
    case 4: static_cast<void>(RewardGrammar::Shipped().Parse(text)); break;
    case 5: DecodeRoomPacket(bytes); break;
    case 6: DecodeEvent(bytes); break;
    case 7: DecodeSnapshot(text, view); break;
    case 8: MatchInRoom::FuzzRoomProperties(bytes); break;
    case 9: MatchInRoom::FuzzEvent(bytes); break;
    case 10: MatchInRoom::FuzzSnapshot(bytes); break;
    case 11: MatchInRoom::FuzzServiceMessages(bytes); break;
    case 12: MatchInRoom::FuzzMatchOnSheet(bytes); break;
  }
  // Some records raise events on the game's bus, which lives on the game's engine.
  MatchInRoom::Step();
  return 0;
}
