/*
 * Turns a board's blocks into text for the rejoin snapshot and back. Encoding walks the cells in
 * index order, so a cell's place in the text is its index, and takes the seconds that the boxes
 * have left from the block's view. Decoding needs `Match3::RejoinData` to be set; it has
 * `RejoinSnapshot::BlockToken` read each token, then adds the skill type, which the text does not
 * carry.
 */
#include "game/realtime/rejoin/BlockRejoinData.h"

#include "base/Text.h"
#include "game/match/Match3.h"
#include "game/match/board/BlockWrapper.h"
#include "game/match/stage/StageData.h"
#include "game/presentation/board/BlockObject.h"
#include "game/realtime/RelayHelper.h"
#include "game/realtime/rejoin/Match3RejoinData.h"
#include "game/skills/EBlockSkillTypeExtension.h"
#include "game/skills/Match3BlockSkillController.h"

namespace Lumaris::BlockRejoinData {
namespace {

// The tokens are written with the game's numbers and read with the snapshot's own. If one side
// changed alone, an entry would be read back as another kind, so the build stops instead.
static_assert(AdditionalDataIdIceBox == RejoinSnapshot::IceBoxEntry &&
              AdditionalDataIdGaugeData == RejoinSnapshot::GaugeEntry &&
              AdditionalDataIdHackedBox == RejoinSnapshot::HackedBoxEntry);
static_assert(RejoinSnapshot::FirstColourKind == ToInt(EBlockType::NormalRed) &&
              RejoinSnapshot::LastColourKind == ToInt(EBlockType::NormalGray) &&
              RejoinSnapshot::GalaxyPowerKind == ToInt(EBlockType::GalaxyPower) &&
              RejoinSnapshot::MeteorKind == ToInt(EBlockType::Meteo) &&
              RejoinSnapshot::MaxBlockLevel == Match3Config::MaxBlockLevel);

// Kind 1 with the value "2.5" gives ":1-2.5" and a line break.
std::string Entry(int kind, const std::string& value) { return Format(":{0}-{1}\n", kind, value); }

/// Never negative and never with an exponent, since either would add a "-" to the entry.
std::string SecondsText(float seconds) { return FormatNumber(std::max(seconds, 0.f), "0.####"); }

}  // namespace

std::string EncodeToken(const BlockData& block, float iceSeconds, float hackedSeconds) {
  // Every kind carries its level and power: a meteor or a galaxy power block keeps the level of
  // the block it was made from, and one written without it was read back as a level-1 tower,
  // one level above the same cell on the other client, until its owner's next swap.
  std::string token = Format("{0}-{1}-{2}", block.BlockId, ToInt(block.Type), block.Level);
  // A power of 1 or less is left out: id 7, type 3, level 2 gives "7-3-2", and with power 4 it
  // gives "7-3-2-4".
  if (block.GalaxyPower > 1) token += Format("-{0}", block.GalaxyPower);
  if (block.HasIceBox) token += Entry(AdditionalDataIdIceBox, SecondsText(iceSeconds));
  // A gauge of 0 is not written, and the reader then leaves the new block's `GaugeInfo` at its
  // default.
  if (block.GaugeInfo != 0 && EBlockSkillTypeExtension::IsGaugeBlock(block.SkillType)) {
    token += Entry(AdditionalDataIdGaugeData, ToText(block.GaugeInfo));
  }
  if (block.HasHacked) token += Entry(AdditionalDataIdHackedBox, SecondsText(hackedSeconds));
  return token;
}

BlockDataPtr DecodeToken(int index, std::string_view token) {
  const std::optional<RejoinSnapshot::BlockToken> read = RejoinSnapshot::BlockToken::Read(token);
  if (!read) return nullptr;

  auto block = std::make_shared<BlockData>();
  block->Index = index;
  block->BlockId = read->Id;
  block->Type = static_cast<EBlockType>(read->Kind);
  block->Level = read->Level;
  block->GalaxyPower = read->GalaxyPower;
  block->HasIceBox = read->IceBoxSeconds.has_value();
  // The seconds left when the snapshot was taken become the rebuilt box's initial time.
  block->IceBoxInitialFrozenTime = read->IceBoxSeconds.value_or(0);
  if (read->Gauge) block->GaugeInfo = static_cast<uint8_t>(*read->Gauge);
  block->HasHacked = read->HackedBoxSeconds.has_value();
  block->HackedBoxInitialFrozenTime = read->HackedBoxSeconds.value_or(0);
  return block;
}

std::string Encode(int groupId, std::span<const BlockDataPtr> cells) {
  std::string text;
  for (int index = 0; index < std::ssize(cells); ++index) {
    if (!cells[index]) {
      text += "0,";
      continue;
    }
    // The box flags come from the block's data and just the seconds from its view, so a block
    // without a view still keeps its box, with 0 seconds left.
    const Ref<BlockObject> view = Match3::Blocks[groupId]->ViewAt(index);
    text += EncodeToken(*cells[index], view ? view->GetIceBoxRemainTime() : 0,
                        view ? view->GetHackedBoxRemainTime() : 0);
    text += ',';
  }
  return text;
}

void Decode(int groupId, const std::function<void(int, BlockDataPtr)>& callback) {
  const int actorNumber = RelayHelper::GetActorNoByGroupId(groupId);
  std::vector<std::string> tokens =
      Split(Match3RejoinData::GetData(Match3::RejoinData->BlockData, actorNumber), ',');
  // The "," after the last cell can split off one token too many, and a board missing from the
  // snapshot gives too few. Resizing cuts or pads with empty tokens, so that the callback runs
  // once for each cell either way.
  tokens.resize(StageData::BlockTotal);
  for (int index = 0; index < StageData::BlockTotal; ++index) {
    const BlockDataPtr block = DecodeToken(index, tokens[index]);
    if (block) {
      // The skill depends on the board as well as on the type, and `DecodeToken` knows no board.
      block->SkillType =
          Match3BlockSkillController::GetBlockSkillTypeByBlockType(groupId, block->Type);
    }
    callback(index, block);
  }
}

}  // namespace Lumaris::BlockRejoinData
