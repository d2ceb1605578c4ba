#include "game/combat/bosses/EnemyBossBox.h"

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

#include "base/ScopeGuard.h"
#include "game/combat/enemies/Match3EnemyController.h"
#include "game/framework/events/EObserverKey.h"
#include "game/framework/sound/SoundManager.h"
#include "game/framework/tasks/TaskExtension.h"
#include "game/match/Match3.h"
#include "game/match/Match3Config.h"
#include "game/match/PlayClock.h"
#include "game/match/board/BlockStableController.h"
#include "game/match/board/BlockWrapper.h"
#include "game/match/board/BusyIndexController.h"
#include "game/match/board/IndexUtil.h"
#include "game/match/board/ObstacleData.h"
#include "game/match/board/ObstacleWrapper.h"
#include "game/presentation/board/BlockBoxObject.h"
#include "game/presentation/board/BlockObject.h"
#include "game/presentation/effects/EEffectType.h"
#include "game/realtime/RelayHelper.h"
#include "game/realtime/RelayWrapper.h"

namespace Lumaris {
namespace {

constexpr int DefaultBoxSeconds = 5;
/// The player sees the new boxes for this long before touching the board again.
constexpr int HoldMs = 500;

/// Of each kind (ice, hack) and board, the cells of the authority's boxes that wait for a stable
/// board to come.
std::array<std::array<int, Match3Config::MultiGamePlayerCount>, 2> waitingCells{};

}  // namespace

EnemyBossChill::EnemyBossChill()
    : EnemyBossBox({.aura = EEffectType::BossChillObject,
                    .smoke = EEffectType::BossChillSmokeOnBoss,
                    .box = EEffectType::IceBoxEffect,
                    .sound = "sfx_boss_freeze",
                    .createdKey = EObserverKey::Match3IceBoxCreated,
                    .setBox = &BlockWrapper::SetIceBox,
                    .sendDataToRemote = RelayWrapper::SendCreatedIceBoxInfoToRemote}) {}

EnemyBossHack::EnemyBossHack()
    : EnemyBossBox({.aura = EEffectType::BossHackObject,
                    .smoke = EEffectType::BossHackSmokeOnBoss,
                    .box = EEffectType::HackedBoxEffect,
                    .sound = "sfx_boss_hacking",
                    .createdKey = EObserverKey::Match3HackedBoxCreated,
                    .setBox = &BlockWrapper::SetHackedBox,
                    .sendDataToRemote = RelayWrapper::SendCreatedHackedBoxInfoToRemote}) {}

float EnemyBossBox::BoundTimeLeft(float seconds) {
  int longest = 0;
  for (const EEnemyType boss : {EEnemyType::BossChill, EEnemyType::BossHack}) {
    const std::string info = EnemyDataExtensions::GetSkillInfo(boss);
    const int boxSeconds = info.empty() ? DefaultBoxSeconds
                                        : Json::Parse(info).GetInt("clear_time", DefaultBoxSeconds);
    longest = std::max(longest, boxSeconds);
  }
  const auto bound = static_cast<float>(longest);
  return seconds <= bound ? std::max(seconds, 0.f) : bound;
}

int EnemyBossBox::MostBoxedCells(bool hacked) {
  const std::string info =
      EnemyDataExtensions::GetSkillInfo(hacked ? EEnemyType::BossHack : EEnemyType::BossChill);
  return ReadMaxCount(info.empty() ? Json::Object() : Json::Parse(info));
}

void EnemyBossBox::ParseData(const Json& info) {
  _coolTimeInfo = ReadList(info, "cool_time", "5");
  _boxSeconds = info.GetInt("clear_time", DefaultBoxSeconds);
  ParseCounts(info);
}

bool EnemyBossBox::DecidesHere() const { return RelayHelper::HasAuthority(); }

bool EnemyBossBox::HasBox(int cell) const {
  const Ref<BlockObject> view = Match3::Blocks[GroupId]->ViewAt(cell);
  return view && view->HasAnimationEffect(_kind.box);
}

int EnemyBossBox::CountSpoiledCells() const {
  return static_cast<int>(
      std::ranges::count_if(IndexUtil::AllIndexes(), [this](int cell) { return HasBox(cell); }));
}

std::vector<int> EnemyBossBox::GetTargets(int count) const {
  const Ref<BlockWrapper> blocks = Match3::Blocks[GroupId];
  const auto isCandidate = [&](int cell) {
    const BlockDataPtr block = blocks->DataAt(cell);
    return block && block->IsTower() && !Match3::BusyIndex[GroupId]->IsBusy(cell) &&
           !HasBox(cell) &&
           Match3::Obstacles[GroupId]->GetObstacleTypeAt(cell) != EObstacleType::IceBox;
  };
  return DrawCells(blocks->GetAllBlockIndexesBy(isCandidate, false), count);
}

Task<> EnemyBossBox::Attack(int attackIndex) {
  if (!DecidesHere()) co_return;
  const auto touchBlock = BlockTouch();
  if (co_await AwaitAttackChance()) co_return;

  DisplaySmokeOnBoss();
  const std::vector<int> targets = GetTargets(GetAttackCount(attackIndex));
  if (targets.empty()) co_return;
  if (IsLocalBoard()) {
    SoundManager::PlaySfx(_kind.sound);
  } else {
    // Boxed here before the owner hears of it: see `PeersCopyTrust`.
    Match3::Blocks[GroupId]->Trust.OnBoxedHere();
  }
  // Sent first: the peer finds the boss by its id, and it may die while the boxes are fetched.
  _kind.sendDataToRemote(GroupId, EnemyId, targets);
  co_await CreateBoxAt(_kind, GroupId, targets, _boxSeconds);
  co_await PlayClock::DelayMs(GroupId, HoldMs);
}

int& EnemyBossBox::WaitingCells(const Kind& kind, int groupId) {
  return waitingCells[kind.box == EEffectType::HackedBoxEffect ? 1 : 0].at(groupId);
}

int EnemyBossBox::CountHeldBoxes(const Kind& kind, int groupId) {
  int held = 0;
  Match3::Blocks[groupId]->ForEach([&](Ref<BlockObject> view, BlockDataPtr block) {
    if (!BlockBoxObject::FlagOf(*block, kind.box)) return;
    // One still being fetched has no timer yet, and counts.
    if (!view->HasAnimationEffect(kind.box) ||
        view->GetBoxRemainTime(kind.box) > ExpiringBoxSeconds) {
      ++held;
    }
  });
  return held;
}

Task<> EnemyBossBox::CreateBoxAt(Kind kind, int groupId, std::vector<int> targets, float seconds) {
  const Ref<BlockWrapper> blocks = Match3::Blocks[groupId];
  // No more boxes than the boss keeps at once, counted at each box, as the record of one takes its
  // flag before its view comes: the authority's word of more, or of boxes a frame apart, boxed
  // every block of a board for as long as it liked.
  const int most = MostBoxedCells(kind.box == EEffectType::HackedBoxEffect);
  for (const int cell : targets) {
    const BlockDataPtr block = blocks->DataAt(cell);
    if (!block || block->IsBoxed()) continue;
    if (CountHeldBoxes(kind, groupId) >= most) break;
    co_await (*blocks.*kind.setBox)(cell, seconds);
  }
  NotifyCellsChanged(kind.createdKey, groupId, targets);
}

void EnemyBossBox::CreateBoxByRpc(std::vector<int> targets, std::function<void()> callback) const {
  std::erase_if(targets, [](int cell) { return !IndexUtil::IsOnBoard(cell); });
  // A word that can box nothing holds the player's touch for nothing: told at every frame, it kept
  // the board from every swap for as long as the sender liked.
  const int most = MostBoxedCells(_kind.box == EEffectType::HackedBoxEffect);
  // Those still waiting count: boxes come on a stable board, and a word of them told a thousand
  // times before it held a task apiece, each holding the player's touch.
  if (targets.empty() || CountHeldBoxes(_kind, GroupId) + WaitingCells(_kind, GroupId) >= most) {
    if (callback) callback();
    return;
  }
  // The authority boxes its own board at rest, and its swaps after that find the boxes there; on
  // its copy the boxes come at rest too, in their turn among the authority's words. The player's
  // touch waits with them, and their cells count as waiting until they come.
  struct Waiting {
    Waiting(Kind kind, int groupId, int count)
        : touch(BlockTouch()), cells(WaitingCells(kind, groupId)), count(count) {
      cells += count;
    }
    ~Waiting() { Come(); }
    void Come() { cells -= std::exchange(count, 0); }
    decltype(BlockTouch()) touch;
    int& cells;
    int count;
  };
  const auto waiting = std::make_shared<Waiting>(_kind, GroupId, static_cast<int>(targets.size()));
  const double told = PlayClock::Now(GroupId);
  const bool isCopy = !IsLocalBoard();
  Match3::Stables[GroupId]->PeersWords.ApplyAtRest([kind = _kind, groupId = GroupId, targets,
                                                    seconds = _boxSeconds, callback, waiting, told,
                                                    isCopy] {
    waiting->Come();
    // The authority's boxes on its own board melt as long after they came as they were told: the
    // copy's come later only by the wait here for its rest, which their time loses. Kept whole,
    // they melted that much after the authority's, and a swap that the authority made with a
    // block that had come free found it still boxed here and was lost. This player's own boxes
    // keep their whole time.
    const double waited = isCopy ? PlayClock::Now(groupId) - told : 0;
    const float left = std::max(0.f, static_cast<float>(seconds - waited));
    // The authority has placed these boxes, so they come even if the boss has died since.
    return Spawn(*Match3::Enemies[groupId],
                 [&] { return Replay(kind, groupId, targets, left, callback); });
  });
}

Task<> EnemyBossBox::Replay(Kind kind, int groupId, std::vector<int> targets, float seconds,
                            std::function<void()> callback) {
  co_await CreateBoxAt(kind, groupId, std::move(targets), seconds);
  if (callback) callback();
  co_await PlayClock::DelayMs(groupId, HoldMs);
}

}  // namespace Lumaris
