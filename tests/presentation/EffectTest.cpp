#include <functional>
#include <limits>
#include <map>
#include <set>

#include "base/Enum.h"
#include "base/Text.h"
#include "engine/Time.h"
#include "engine/host/HeadlessHost.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/WorldText.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "game/combat/enemies/EnemyHpEffect.h"
#include "game/combat/enemies/EnemyLayer.h"
#include "game/framework/assets/SpriteManager.h"
#include "game/framework/tasks/TaskExtension.h"
#include "game/match/Match3Config.h"
#include "game/match/Match3Pool.h"
#include "game/match/board/IndexUtil.h"
#include "game/match/stage/StageData.h"
#include "game/popups/PopupManager.h"
#include "game/popups/common/PopupLoading.h"
#include "game/presentation/board/BlockLayer.h"
#include "game/presentation/board/BlockObject.h"
#include "game/presentation/effects/EffectPools.h"
#include "game/presentation/effects/Match3EffectController.h"
#include "game/presentation/hud/HudUtil.h"
#include "game/presentation/hud/Match3Camera.h"
#include "game/presentation/hud/Match3ChallengeModeUi.h"
#include "game/presentation/hud/Match3Ui.h"
#include "game/presentation/hud/Match3WaveUi.h"
#include "game/server/ServerModel.h"
#include "game/ui/SpriteAtlasFontManager.h"
#include "support/CombatTest.h"

namespace Lumaris {
namespace {

using enum EEffectType;

constexpr int TypeCount = 100;
const std::set<int> Animations{0, 1, 2, 3, 4, 5, 6, 7, 14, 15, 16, 17, 18, 29, 49, 93};
const std::set<int> Trails{95, 96, 97, 98, 99};
/// What stays on an enemy, a block or a bullet until its user takes it away.
const std::set<int> Loops{20, 27, 28, 44, 46, 47, 50, 52, 54, 58,
                          62, 63, 67, 68, 72, 73, 77, 89, 92};

class EffectTest : public CombatTest {
 protected:
  void SetUp() override {
    CombatTest::SetUp();
    StartMatch(EGameType::Pvp);
  }

  static Ref<Node> Layer(int groupId = 0) { return Match3::Effects[groupId]->EffectLayerTransform; }
  static Ref<ParticleEffectPool> Particles() { return Match3Pool::ParticleEffect(); }

  template <typename Pool>
  static auto Out(const Ref<Pool>& pool, EEffectType type) {
    const auto& out = pool->ActiveItems();
    return out.contains(type) ? out.at(type) : typename std::decay_t<decltype(out)>::mapped_type();
  }

  Ref<ParticleEffect> PlayOn(Ref<EnemyObject> enemy, EEffectType type, float time = 0) {
    return Await(ParticleEffect::PlayOnEnemyAsync(type, enemy, time, true)).Effect;
  }

  /// Numbers then have their true widths.
  void LoadDigits() {
    SpriteManager::Instance()->Init();
    Await(SpriteAtlasFontManager::Instance()->Initialize());
  }

  Ref<EnemyObject> AddEnemyAtDepth(float x, float depth) {
    const Ref<EnemyObject> enemy = AddStandingEnemy({x, 560});
    enemy->GetNode()->SetLocalZ(depth);
    return enemy;
  }
};

int ParticleCountOf(const ParticleEffect& effect) {
  int count = 0;
  for (const auto& system : effect.ParticleSystems) count += system->ParticleCount();
  return count;
}

TEST_F(EffectTest, EveryParticleEffectShowsAndThenReturnsOrLoops) {
  struct Watch {
    Lease<ParticleEffect> effect;
    int most = 0, last = 0;
  };
  std::map<int, Watch> watches;
  for (int number = 0; number < TypeCount; ++number) {
    const auto type = static_cast<EEffectType>(number);
    if (Animations.contains(number) || Trails.contains(number)) continue;
    if (EEffectTypeExtensions::IsBoltEffect(type)) continue;
    if (EEffectTypeExtensions::GetAssetName(type).empty()) continue;
    Spawn(Owner::Run(), [&] { return ParticleEffect::PlayAsync(type, Layer(), true); });
    watches[number];
  }
  Step();
  for (auto& [number, watch] : watches) {
    watch.effect = Out(Particles(), static_cast<EEffectType>(number)).at(0);
  }
  for (int frame = 0; frame < 120; ++frame) {
    Step();
    for (auto& [number, watch] : watches) {
      if (watch.effect) watch.last = ParticleCountOf(*watch.effect.Lock());
      watch.most = std::max(watch.most, watch.last);
    }
  }
  for (const auto& [number, watch] : watches) {
    const auto type = static_cast<EEffectType>(number);
    SCOPED_TRACE(EEffectTypeExtensions::GetAssetName(type));
    EXPECT_GT(watch.most, 0);
    EXPECT_LE(watch.most, 40);
    EXPECT_EQ(Particles()->GetPoolCount(type), Loops.contains(number) ? 0 : 1);
    // The wisp is cut short on purpose, when it arrives.
    if (Loops.contains(number) || type == SkillAbsorb) continue;
    EXPECT_EQ(watch.last, 0) << "put away while it still shows";
  }
}

TEST_F(EffectTest, EveryOtherEffectComesFromItsPool) {
  int lastId = 0;
  for (const int number : Animations) {
    const auto effect = Await(Match3Pool::Effect()->Get(static_cast<EEffectType>(number)));
    ASSERT_TRUE(effect) << number;
    if (lastId != 0) EXPECT_EQ(effect->Id, lastId + 1);
    lastId = effect->Id;
  }
  for (const int number : Trails) {
    const auto type = static_cast<EEffectType>(number);
    const auto trail = Await(Match3Pool::TrailEffect()->Get(type));
    ASSERT_TRUE(trail) << number;
    EXPECT_FALSE(trail->ActiveSelf());
    trail->Display(0.1f, true);
    RunFor(0.15);
    EXPECT_EQ(Match3Pool::TrailEffect()->GetPoolCount(type), 1);
  }
  Testing::ExpectError("ParticleEffectPoolV2 - instantiate error");
  Testing::AllowError("no such template");
  EXPECT_FALSE(Await(ParticleEffect::PlayAsync(PoisonNormal, Layer(), true)));
}

TEST_F(EffectTest, OnlyTheLatestFiniteAnimationCallsBack) {
  std::string calls;
  const auto play = [&](EEffectType type, const char* state, char mark) {
    return Await(AnimationEffect::Play(
        type, state, Layer(), {}, [&calls, mark] { calls += mark; }, true, false));
  };
  play(SkillCrack, "SkillCrackEffect_idle", 'L');
  play(TutorialArrow, "TutorialArrowAnim_swap", 'L');
  play(ShotgunCartridgeEffect, "ShotgunCartridgeEffect_idle", '1')
      ->Play("ShotgunCartridgeEffect_idle", [&] { calls += '2'; }, true);
  RunFor(2);
  EXPECT_EQ(calls, "2");
  EXPECT_EQ(Match3Pool::Effect()->GetPoolCount(ShotgunCartridgeEffect), 1);
  EXPECT_EQ(AnimationEffect::ActiveCountByType(SkillCrack), 1);
}

TEST_F(EffectTest, AnEffectGoesWithItsEnemyUnlessItKeepsPlaying) {
  const Ref<EnemyObject> enemy = AddStandingEnemy({200, 560});
  const Ref<ParticleEffect> fire = PlayOn(enemy, SkillFire);
  const Ref<ParticleEffect> sights = PlayOn(enemy, SkillSniper);
  EXPECT_FALSE(PlayOn(enemy, SkillFire)) << "a loop is never doubled";
  const Vec2 place = enemy->Position();

  Kill(enemy);
  EXPECT_EQ(Particles()->GetPoolCount(SkillFire), 1);
  EXPECT_EQ(sights->GetNode()->Parent(), Layer());
  EXPECT_LT(glm::distance(Vec2(sights->GetNode()->Position()), place), 0.01f);
  RunFor(1);
  EXPECT_EQ(Particles()->GetPoolCount(SkillSniper), 1);

  const Ref<EnemyObject> next = AddStandingEnemy({300, 560});
  fire->GetNode()->SetLocalScale(2);
  ASSERT_EQ(PlayOn(next, SkillFire), fire);
  EXPECT_EQ(fire->GetNode()->LocalScale(), Vec2(1)) << "not the size its last user gave it";
  ParticleEffect::RemoveEffectOnEnemy(AddStandingEnemy({400, 560}), fire, true);
  EXPECT_TRUE(fire->ActiveInHierarchy()) << "it is another enemy's now";
}

TEST_F(EffectTest, AnEffectWhoseHostGoesDuringTheFetchIsNotStranded) {
  const Ref<EnemyObject> enemy = AddStandingEnemy({200, 560});
  const auto onEnemy = ParticleEffect::PlayOnEnemyAsync(SkillFire, enemy, 0, true);
  const Ref<Node> bullet = Node::Create("bullet");
  Spawn(*bullet, [&] { return ParticleEffect::PlayAsync(GalaxyPowerBullet, bullet, false); });
  Kill(enemy);
  bullet->RecycleTree();

  EXPECT_FALSE(Await(onEnemy).LoadSuccess);
  EXPECT_EQ(Particles()->GetPoolCount(SkillFire), 1);
  EXPECT_EQ(Particles()->GetPoolCount(GalaxyPowerBullet), 1);
}

TEST_F(EffectTest, AnEarlierWaitDoesNotEndTheNextUse) {
  const Ref<EnemyObject> first = AddStandingEnemy({200, 560});
  const Ref<EnemyObject> second = AddStandingEnemy({300, 560});
  const Ref<ParticleEffect> lock = PlayOn(first, SkillLock, 0.5f);
  ParticleEffect::RemoveEffectOnEnemy(first, lock, true);
  EXPECT_FALSE(first->HasSkillEffectByType(SkillLock));

  ASSERT_EQ(PlayOn(second, SkillLock, 1.5f), lock);
  RunFor(1.4);
  EXPECT_TRUE(lock->ActiveInHierarchy());
  RunFor(0.2);
  EXPECT_FALSE(lock->ActiveInHierarchy());
  EXPECT_FALSE(second->HasSkillEffectByType(SkillLock));
}

// Whether an enemy takes another effect of a kind decides what a skill does: a clock tower's sleep,
// a lock's hold and a burn take hold only when their effect shows. It counts on the match's clock,
// as the effect's own time does: on the real one, frames slower than that clock takes (a slow
// machine, a hitch) closed the window early on that side alone, so its copy of the road could hold
// fewer sleepers, locks and burns than the other's.
TEST_F(EffectTest, AnEnemyTakesAnotherEffectOfAKindThroughTheFirstHalfOfItsOwnByTheMatchsClock) {
  const Ref<EnemyObject> enemy = AddStandingEnemy({200, 560});
  ASSERT_TRUE(PlayOn(enemy, SkillLock, 2));
  dynamic_cast<HeadlessHost&>(client->GetHost()).SetFrameRate(2);
  const double from = Time::Now();
  RunFor(1);
  ASSERT_LT(Time::Now() - from, 0.9);
  EXPECT_TRUE(enemy->SkillAttackable(SkillLock)) << "a second of frames, under one of the match";
  RunFor(1);
  ASSERT_GT(Time::Now() - from, 1.1);
  EXPECT_TRUE(enemy->HasSkillEffectByType(SkillLock));
  EXPECT_FALSE(enemy->SkillAttackable(SkillLock));
  EXPECT_FALSE(PlayOn(enemy, SkillLock, 2));
}

TEST_F(EffectTest, ABoltJoinsTwoEnemiesUntilItsTimeIsUpOrOneGoes) {
  // Both decks hold Electric, whose set-up preloads its bolts; the bolt shown is one of them.
  RunFor(0.5);
  const int idle = Match3Pool::BoltEffect()->GetPoolCount(SkillElectricBolt);
  ASSERT_GE(idle, 4);
  const Ref<EnemyObject> from = AddEnemyAtDepth(200, 3);
  const Ref<EnemyObject> to = AddEnemyAtDepth(400, 3.3f);
  BoltEffect::DisplayBoltEffect(SkillElectricBolt, from, AddEnemyAtDepth(220, 3.2f), 1);
  BoltEffect::DisplayBoltEffect(SkillElectricBolt, from, to, 1);
  Step(2);
  const auto bolts = Out(Match3Pool::BoltEffect(), SkillElectricBolt);
  ASSERT_EQ(bolts.size(), 1u);
  const auto line = bolts[0]->GetNode()->GetComponentInChildren<LineRenderer>();
  ASSERT_EQ(line->PositionCount(), (1 << bolts[0]->Generations) + 1);
  EXPECT_EQ(Vec2(line->GetPosition(0)), Vec2(from->Position()));
  EXPECT_EQ(Vec2(line->GetPosition(line->PositionCount() - 1)), Vec2(to->Position()));
  RunFor(1.1);
  EXPECT_FALSE(from->HasBoltEffects() || to->HasBoltEffects());
  EXPECT_TRUE(Out(Match3Pool::BoltEffect(), SkillElectricBolt).empty());
  EXPECT_EQ(Match3Pool::BoltEffect()->GetPoolCount(SkillElectricBolt), idle);

  BoltEffect::DisplayBoltEffect(SkillLightningBolt, from, to, 1);
  Step(2);
  ASSERT_TRUE(from->HasBoltEffects());
  Kill(to);
  Step(2);
  EXPECT_FALSE(from->HasBoltEffects());
  EXPECT_EQ(Match3Pool::BoltEffect()->GetPoolCount(SkillLightningBolt), 1);
}

TEST_F(EffectTest, ABoltShowsItsFramesBackAndForth) {
  const auto bolt = Await(Match3Pool::BoltEffect()->Get(SkillElectricBolt));
  const auto line = bolt->GetNode()->GetComponentInChildren<LineRenderer>();
  bolt->Columns = 4;
  std::string frames;
  for (int i = 0; i < 8; ++i) {
    bolt->Trigger();
    frames += std::to_string(static_cast<int>(line->TextureOffset.x * 4));
  }
  EXPECT_NE(std::string("012321012321012").find(frames), std::string::npos) << frames;
}

TEST_F(EffectTest, ATrailFliesOrIsTidiedAwayWithTheMatch) {
  const Ref<TrailEffectPool> pool = Match3Pool::TrailEffect();
  bool isOver = false;
  TrailEffect::Play(
      LaserBullet, Layer(), {}, {300, 400, 0}, 0.2f, 0.1f, [&] { isOver = true; }, false, true);
  ASSERT_TRUE(RunUntil([&] { return isOver; }, 0.5));
  const Ref<TrailEffect> trail = Out(pool, LaserBullet).at(0);
  EXPECT_EQ(Vec2(trail->GetNode()->Position()), Vec2(300, 400));

  trail->Display(0.1f, false);
  RunFor(0.2);
  EXPECT_TRUE(trail->ActiveInHierarchy());
  trail->Display(10, false);
  TaskExtension::CancelAll();
  Step(2);
  EXPECT_EQ(pool->GetPoolCount(LaserBullet), 1);
}

TEST_F(EffectTest, TheControllerChoosesPlacesAndColoursItsEffects) {
  const Ref<Match3EffectController> effects = Match3::Effects[1];
  effects->DisplayBlockDestroy({100, 900, 0}, EBlockType::NormalBlue);
  effects->DisplayBlockDestroy({}, EBlockType::GalaxyPower);
  effects->DisplayBossDestroyedEffect({}, EEnemyType::BossRandom1);
  effects->DisplayBulletDestroy({}, false, EBlockType::NormalGreen);
  effects->DisplayMeteoEffect({300, 900, 0});
  effects->DisplayMagnetEffect(AddStandingEnemy({200, 560}), EDirection::Right);
  Step(2);
  EXPECT_EQ(Particles()->ActiveItems().size(), 4u);
  const Ref<Node> shards = Out(Particles(), BlockDestroyPurple).at(0)->GetNode();
  EXPECT_LT(glm::distance(Vec2(shards->Position()), Vec2(100, 900)), 0.01f);
  EXPECT_NEAR(std::remainder(shards->Rotation(), 360), 0, 0.01) << "upright on the far board too";
  EXPECT_EQ(Out(Particles(), BulletDestroy1).at(0)->ParticleSystems.back()->Settings.startColor,
            std::vector{Color::FromHex(0x5EFDC3)});
  EXPECT_EQ(Out(Particles(), SkillMagnet).at(0)->GetNode()->LocalRotation(), 90);

  RunFor(0.25);
  EXPECT_EQ(Particles()->GetPoolCount(SkillMeteo), 1);
  EXPECT_EQ(Out(Particles(), SkillMeteoExplosion).size(), 1u);
}

// The amount of a bonus pops up away from the panel it flies to, which stays readable.
TEST_F(EffectTest, ABonusAmountPopsAwayFromThePanelItFliesTo) {
  AtEveryWindowShape([&](int width, int height) {
    for (const int group : {0, 1}) {
      for (const int cell : {0, StageData::BlockTotal - 1}) {
        SCOPED_TRACE(Format("{0}x{1} board {2} cell {3}", width, height, group, cell));
        Match3::Effects[group]->DisplayCoinEffect(IndexUtil::ToPosition(cell), 50);
        RunFor(0.5);
        const auto shown = Out(Match3Pool::Effect(), SpecialMatchCoinEffect);
        ASSERT_EQ(shown.size(), 1u);
        const Ref<Node> effect = shown.at(0)->GetNode();
        const Ref<Node> amount = effect->FindDescendant("txtCoinCount");
        const float panel =
            Match3Ui::Instance()->GetUiPosition(group, Match3Ui::EUiElement::Coin).y;
        const float start = effect->Position().y;
        EXPECT_LT((amount->Position().y - start) * (panel - start), 0.f);
        EXPECT_GT(amount->WorldScale().y, 0.f) << "upright";
        // It fades on the way, and does not come back over the panel as it arrives. Over a panel
        // it goes under, so that it hides none of the panel's digits, and it lands on one.
        const Ref<Node> icon = effect->FindDescendant("icon");
        const std::vector<Rect> panels = Match3Ui::Existing()->DrawnRects();
        bool landed = false;
        for (int frame = 0; frame < 72; ++frame) {
          Step();
          if (!HudUtil::Meets(icon->Position(), Vec2(0), panels)) continue;
          landed = true;
          EXPECT_LT(DepthOfCameraSeeing(icon->Layer()),
                    DepthOfCameraSeeing(Scene::LayerIndex(Match3Config::SortingLayerUi)))
              << "frame " << frame;
        }
        EXPECT_TRUE(landed);
        EXPECT_EQ(amount->GetComponent<WorldText>()->Alpha(), 0.f);
        RunFor(2);
      }
    }
  });
}

// Hit numbers shown on one board, with the game time at which each began.
class HitNumbers {
 public:
  explicit HitNumbers(std::function<void()> step) : Step(std::move(step)) {}

  std::vector<Ref<Lumaris::EnemyHpEffect>> Fire(Vec3 at, int count, int hp = 1807,
                                                EEnemyHpEffectType type = EEnemyHpEffectType::White,
                                                int groupId = 0) {
    const auto before = Shown();
    for (int i = 0; i < count; ++i) {
      Match3::Effects[groupId]->DisplayEnemyHpEffect(at, -1, hp, type);
    }
    Step();
    std::vector<Ref<Lumaris::EnemyHpEffect>> fired;
    for (const auto& number : Shown()) {
      if (std::ranges::find(before, number) != before.end()) continue;
      _since[number.Get()] = Time::Now();
      fired.push_back(number);
    }
    return fired;
  }

  static std::vector<Ref<Lumaris::EnemyHpEffect>> Shown() {
    std::vector<Ref<Lumaris::EnemyHpEffect>> shown;
    const auto& active = Match3Pool::Effect()->ActiveItems();
    if (!active.contains(EnemyHpEffect)) return shown;
    for (const auto& effect : active.at(EnemyHpEffect)) {
      shown.push_back(effect.As<Lumaris::EnemyHpEffect>());
    }
    return shown;
  }

  /// Pairs of numbers, both still shown in full, whose texts meet.
  int Overlaps() const {
    std::vector<std::pair<Vec2, Vec2>> boxes;
    for (const auto& [number, since] : _since) {
      if (Time::Now() - since >= Lumaris::EnemyHpEffect::SolidSeconds) continue;
      const Vec2 centre(number->TextNode()->Position());
      const Vec2 half = number->TextSize() / 2.f;
      boxes.emplace_back(centre, half);
    }
    int overlaps = 0;
    for (size_t i = 0; i < boxes.size(); ++i) {
      for (size_t j = i + 1; j < boxes.size(); ++j) {
        const Vec2 apart = glm::abs(boxes[i].first - boxes[j].first);
        overlaps += glm::all(glm::lessThan(apart, boxes[i].second + boxes[j].second));
      }
    }
    return overlaps;
  }

 private:
  std::function<void()> Step;
  std::map<const Lumaris::EnemyHpEffect*, double> _since;
};

// A bonus flies over the road, where the hit numbers rise thickest late in a match, on its way to
// its counter. On either board, from the match to the counter, its coin passes under every hit
// number it meets, which lies nearer than the effects, and its "+110" is never drawn with one: the
// amount still shows through a number that it passes under, and the two read as one.
TEST_F(EffectTest, ABonusPassesUnderEveryHitNumberOnItsWay) {
  for (const EGameType mode : {EGameType::Pvp, EGameType::CoOp}) {
    DisposeMatch();
    StartMatch(mode);
    LoadDigits();
    for (const int group : {0, 1}) {
      for (const int cell : {0, StageData::BlockTotal - 1}) {
        SCOPED_TRACE(Format("mode {0} board {1} cell {2}", ToInt(mode), group, cell));
        Match3::Effects[group]->DisplayCoinEffect(IndexUtil::ToPosition(cell), 110);
        Step();
        const Ref<Node> coin = Out(Match3Pool::Effect(), SpecialMatchCoinEffect).at(0)->GetNode();
        const auto icon = coin->FindDescendant("icon")->GetComponent<SpriteRenderer>();
        const auto amount = coin->FindDescendant("txtCoinCount")->GetComponent<WorldText>();
        int met = 0;
        for (int frame = 0; frame < 150; ++frame) {
          // Hits on enemies under the coin and under its amount, as it pops up and as it flies.
          if (frame % 3 == 0) {
            for (const Vec2 at :
                 {Vec2(coin->Position()), amount->Bounds().Center() - Vec2(0, 30)}) {
              Match3::Effects[group]->DisplayEnemyHpEffect({at, 0}, -1, 36 + frame,
                                                           EEnemyHpEffectType::White);
            }
          }
          Step();
          for (const auto& number : HitNumbers::Shown()) {
            for (const auto& glyph :
                 number->TextNode()->GetComponentsInChildren<SpriteRenderer>(false)) {
              if (glyph->Alpha() <= 0.01f) continue;
              for (const auto [part, drawn] :
                   {std::pair<const Renderer*, Rect>(icon.Get(), icon->Bounds()),
                    {amount.Get(), amount->Bounds()}}) {
                const Vec2 apart = glm::abs(drawn.Center() - glyph->Bounds().Center());
                if (!glm::all(glm::lessThan(apart, (drawn.Size() + glyph->Bounds().Size()) / 2.f)))
                  continue;
                ++met;
                if (part == amount.Get()) {
                  EXPECT_FALSE(amount->ActiveInHierarchy() && amount->Alpha() > 0.01f)
                      << "frame " << frame << ": the amount at " << drawn.x << " " << drawn.y
                      << " drawn with a hit number";
                  continue;
                }
                EXPECT_TRUE(IsDrawnUnder(*part, *glyph))
                    << "frame " << frame << ": " << part->GetNode()->Name() << " at " << drawn.x
                    << " " << drawn.y << " over a hit number";
              }
            }
          }
        }
        EXPECT_GT(met, 0) << "no hit number met the bonus";
        RunFor(2);
      }
    }
  }
}

TEST_F(EffectTest, HitNumbersOnOneTargetKeepApartAndAboveItsOwnNumber) {
  LoadDigits();
  HitNumbers numbers([this] { Step(); });
  // On the road beside the local board, in the lower half of the screen in versus.
  const Vec3 target{60, 350, 0};
  // A volley in one frame, then steady fire, then a lull and a second volley.
  std::vector<Ref<Lumaris::EnemyHpEffect>> fired = numbers.Fire(target, 4);
  EXPECT_EQ(fired.size(), 4u);
  // The road is narrow beside the cells, so the lull lasts until the steady fire's numbers are
  // gone.
  for (int frame = 0; frame < 110; ++frame) {
    if (frame % 15 == 0 && frame < 45) numbers.Fire(target, 1, 94);
    if (frame == 80) fired = numbers.Fire(target, 3, 1136, EEnemyHpEffectType::Yellow);
    Step();
    ASSERT_EQ(numbers.Overlaps(), 0) << "frame " << frame;
  }
  ASSERT_EQ(fired.size(), 3u);
  for (const auto& number : fired) {
    const Vec2 moved = Vec2(number->GetNode()->Position()) - Vec2(target);
    EXPECT_GE(moved.y, 10) << "clear of the target's own number";
    EXPECT_LE(moved.y, 20 + HitNumberSpacing::MaxLift);
    EXPECT_LE(std::abs(moved.x), 20 + HitNumberSpacing::MaxSide);
  }
}

TEST_F(EffectTest, HeavyFireShowsNumbersOnTheScreenAndLeavesOtherTargetsAlone) {
  LoadDigits();
  HitNumbers numbers([this] { Step(); });
  const Ref<Camera> camera = Match3Camera::Main();
  const float left = camera->GetNode()->Position().x - camera->ViewSize().x / 2;
  const Vec3 edge{left + 40, 600, 0};
  const auto fired = numbers.Fire(edge, 30);
  for (const auto& number : fired) {
    const float x = number->GetNode()->Position().x;
    if (std::abs(x - edge.x) > 20) EXPECT_GE(x - number->TextSize().x / 2, left);
  }

  // On the road beside the local board.
  const auto far = numbers.Fire({60, 200, 0}, 1).at(0);
  const Vec2 moved = Vec2(far->GetNode()->Position()) - Vec2(60, 200);
  EXPECT_GE(moved.y, 10);
  EXPECT_LT(moved.y, 20);
  EXPECT_LT(std::abs(moved.x), 21) << "a number on another target keeps its own place";
  // Between the edge and the cells, by the hit beside the hearts and the player's emoticon button,
  // there is room for four; the rest made way for later ones rather than step out further.
  EXPECT_GE(fired.size(), 4u) << "as many show as there is room for by the hit";
}

// A number by any edge of the screen, on its own or under fire, is read whole all the way up, in
// versus and in co-op, whose partner's road comes in at the top, at either window shape.
TEST_F(EffectTest, EveryHitNumberStaysWholeOnTheScreenFromItsStartToItsEnd) {
  for (const EGameType mode : {EGameType::Pvp, EGameType::CoOp})
    AtEveryWindowShape(
        [&](int, int) {
          LoadDigits();
          HitNumbers numbers([this] { Step(); });
          const Ref<Camera> camera = Match3Camera::Main();
          const Vec2 centre(camera->GetNode()->Position());
          const Vec2 half = camera->ViewSize() / 2.f;
          const Rect view = Rect::FromCorners(centre - half, centre + half);
          for (const int side : {-1, 0, 1}) {
            for (const int upDown : {-1, 0, 1}) {
              if (side == 0 && upDown == 0) continue;
              // Just inside the edge, where an enemy can stand.
              const Vec2 at = centre + Vec2(side, upDown) * (half - Vec2(8, 8));
              SCOPED_TRACE(fmt::format("at {} {}", at.x, at.y));
              for (const auto [groupId, count] :
                   {std::pair(0, 1), std::pair(0, 12), std::pair(1, 12)}) {
                numbers.Fire({at, 0}, count, 12345, EEnemyHpEffectType::Yellow, groupId);
                for (int frame = 0; frame < 60; ++frame) {
                  for (const auto& number : HitNumbers::Shown()) {
                    // Where its glyphs are drawn, not the size the number tells of itself.
                    for (const auto& glyph :
                         number->TextNode()->GetComponentsInChildren<SpriteRenderer>()) {
                      const Rect drawn = glyph->Bounds();
                      const Vec2 low = drawn.Min() + 0.01f;
                      const Vec2 high = drawn.Max() - 0.01f;
                      EXPECT_TRUE(view.Contains(low) && view.Contains(high))
                          << "frame " << frame << " of " << count << " on board " << groupId << ": "
                          << low.x << " " << low.y << " to " << high.x << " " << high.y;
                    }
                  }
                  Step();
                }
              }
            }
          }
        },
        mode);
}

// The HUD draws over the ends of the roads, where the hits are thickest late in a match, and over
// where they come in; and the roads run off the screen where the enemies come in, at the bottom
// and, for the co-op partner, at the top. In every mode, at every window shape, numbers fired
// wherever a panel or a button stands, and on every enemy that shows on the way that they walk,
// climb clear of every panel, and whole on the screen.
TEST_F(EffectTest, NoHitNumberIsHiddenUnderTheHudOrCutByTheScreensEdge) {
  // The support tower's event is not in the test sheets.
  Testing::AllowError("Event is NOT set");
  InEveryModeAtEveryWindowShape([&](const Mode& mode) {
    const EGameType type = mode.type;
    LoadDigits();
    const std::vector<Rect> covers = Match3Ui::Existing()->DrawnRects();
    // Co-op draws fewer panels: no hearts stand in its middle row.
    if (type != EGameType::Single) {
      ASSERT_EQ(covers.size(), type == EGameType::Pvp ? 16u : 13u);
    }
    const std::optional<Rect> seen = Match3Camera::SeenArea();
    ASSERT_TRUE(seen);
    const Rect view = *seen;
    const int boards = Match3Config::PlayerCount;
    HitNumbers numbers([this] { Step(); });
    // Every number shown, each frame of its life, is whole on the screen and under no panel.
    const auto watch = [&](const std::string& volley) {
      for (int frame = 0; frame < 50; ++frame) {
        for (const auto& number : HitNumbers::Shown()) {
          for (const auto& glyph : number->TextNode()->GetComponentsInChildren<SpriteRenderer>()) {
            const Rect drawn = glyph->Bounds();
            const std::string where = fmt::format("frame {} of {}: {} {} {}x{}", frame, volley,
                                                  drawn.x, drawn.y, drawn.width, drawn.height);
            EXPECT_TRUE(view.Contains(drawn.Min() + 0.01f) && view.Contains(drawn.Max() - 0.01f))
                << where;
            for (int other = 0; other < std::ssize(covers); ++other) {
              const Vec2 apart = glm::abs(drawn.Center() - covers[other].Center());
              EXPECT_FALSE(glm::all(
                  glm::lessThan(apart + 0.01f, (drawn.Size() + covers[other].Size()) / 2.f)))
                  << where << " meets cover " << other;
            }
          }
        }
        Step();
      }
    };
    for (int index = 0; index < std::ssize(covers); ++index) {
      for (int groupId = 0; groupId < boards; ++groupId) {
        numbers.Fire({covers[index].Center(), 0}, 6, 12345, EEnemyHpEffectType::Yellow, groupId);
        watch(fmt::format("a volley at cover {} on board {}", index, groupId));
      }
    }
    // On every enemy that shows, all the way from where they come in to the goal, all at once.
    for (int groupId = 0; groupId < boards; ++groupId) {
      const Ref<Node> layer = Match3::EnemyLayer[groupId]->Layer->GetNode();
      const std::vector<Vec3>& way = Match3::EnemyLayer[groupId]->Layer->MovingPositions;
      const Vec2 reach = glm::abs(Vec2(layer->WorldScale())) * 35.f;
      int fired = 0;
      for (size_t leg = 1; leg < way.size(); ++leg) {
        const Vec2 from(way[leg - 1]), to(way[leg]);
        const float length = glm::distance(from, to);
        for (float along = 0; along < length; along += 30) {
          const Vec3 at = layer->TransformPoint({from + (to - from) * (along / length), 0});
          const Vec2 off = glm::abs(Vec2(at) - view.Center());
          if (!glm::all(glm::lessThan(off, view.Size() / 2.f + reach))) continue;
          numbers.Fire(at, 1, 46, EEnemyHpEffectType::White, groupId);
          ++fired;
        }
      }
      EXPECT_GT(fired, 20);
      watch(fmt::format("a volley along the way of board {}", groupId));
    }
  });
}

// Where the fire of a late match is crowded: near the four corners of the screen, on every panel
// of the HUD and, with `withSides`, near the middle of either side.
std::vector<Vec2> CrowdedPlaces(bool withSides) {
  const Ref<Camera> camera = Match3Camera::Main();
  const Vec2 centre(camera->GetNode()->Position());
  const Vec2 half = camera->ViewSize() / 2.f;
  std::vector<Vec2> places;
  for (const Vec2 corner : {Vec2(-1, -1), Vec2(-1, 1), Vec2(1, -1), Vec2(1, 1)}) {
    places.push_back(centre + corner * (half - Vec2(40, 40)));
  }
  if (withSides) {
    for (const Vec2 side : {Vec2(-1, 0), Vec2(1, 0)}) places.push_back(centre + side * half * 0.9f);
  }
  for (const Rect& cover : Match3Ui::Existing()->DrawnRects()) places.push_back(cover.Center());
  return places;
}

// Late in a match the towers pour their fire into the ends of the roads, at the corners of the
// screen and under the panels of the middle row. Wherever a target stands there, a steady stream
// of numbers on it stays readable: no two that show in full meet, even where there is no room
// above the target.
TEST_F(EffectTest, SteadyFireWhereTheRoadsEndShowsNoNumberOverAnother) {
  AtEveryWindowShape([&](int width, int height) {
    LoadDigits();
    for (const Vec2 place : CrowdedPlaces(false)) {
      SCOPED_TRACE(fmt::format("{}x{} at {} {}", width, height, place.x, place.y));
      HitNumbers numbers([this] { Step(); });
      for (int frame = 0; frame < 72; ++frame) {
        if (frame % 8 == 0) numbers.Fire({place, 0}, 1, 136 + frame);
        Step();
        ASSERT_EQ(numbers.Overlaps(), 0) << "frame " << frame;
      }
      RunFor(1);
    }
  });
}

// Glyphs of every hit number now drawn, by number.
std::vector<std::vector<Rect>> DrawnHitNumberGlyphs() {
  std::vector<std::vector<Rect>> numbers;
  for (const auto& number : HitNumbers::Shown()) {
    if (!number->TextNode()->ActiveInHierarchy()) continue;
    std::vector<Rect> glyphs;
    for (const auto& glyph : number->TextNode()->GetComponentsInChildren<SpriteRenderer>()) {
      if (glyph->ActiveInHierarchy() && glyph->Alpha() > 0.01f) glyphs.push_back(glyph->Bounds());
    }
    if (!glyphs.empty()) numbers.push_back(std::move(glyphs));
  }
  return numbers;
}

// A solo event's HUD stands over the top of its road: the wave and the flag, or the challenge's
// gauge of enemies, its clock and its rank rows. At either window shape, every part of it that is
// drawn lies within a panel that hit numbers keep clear of, and numbers fired on each panel climb
// clear of them all.
TEST_F(EffectTest, NoHitNumberIsHiddenUnderASoloEventsHud) {
  Testing::AllowError("Event is NOT set");
  // A rank group, so that the challenge shows its rank rows.
  for (const int record : {600, 480, 300}) {
    ServerModel::Instance()->ChallengeModeGroup.InfoSorted.emplace_back().Score = record;
  }
  for (const auto event : {ESingleGameType::SupportTower, ESingleGameType::ChallengeMode}) {
    for (const auto [width, height] : {std::pair(720, 1280), std::pair(1080, 2400)}) {
      SCOPED_TRACE(Format("event {0} at {1}x{2}", ToInt(event), width, height));
      if (Match3::Initialized) DisposeMatch();
      dynamic_cast<HeadlessHost&>(client->GetHost()).Resize(width, height);
      StartEvent(event);
      LoadDigits();
      RunFor(1);
      const Ref<Match3Ui> hud = Match3Ui::Existing();
      const std::vector<Rect> covers = hud->DrawnRects();
      const Ref<Node> panel = event == ESingleGameType::ChallengeMode
                                  ? hud->ChallengeModeUi()->GetNode()
                                  : hud->SupportTowerUi()->GetNode();
      int parts = 0;
      for (const auto& part : panel->GetComponentsInChildren<Graphic>(false)) {
        const std::optional<Rect> drawn = HudUtil::DrawnRect(part->GetNode());
        if (!drawn || part->Alpha() <= 0.01f || drawn->width * drawn->height < 1) continue;
        ++parts;
        EXPECT_TRUE(std::ranges::any_of(covers,
                                        [&](const Rect& cover) {
                                          return cover.Contains(drawn->Min() + 0.5f) &&
                                                 cover.Contains(drawn->Max() - 0.5f);
                                        }))
            << part->GetNode()->Name() << " at " << drawn->x << " " << drawn->y
            << " is drawn outside every panel";
      }
      EXPECT_GT(parts, 2);
      HitNumbers numbers([this] { Step(); });
      for (int index = 0; index < std::ssize(covers); ++index) {
        numbers.Fire({covers[index].Center(), 0}, 6, 12345, EEnemyHpEffectType::Yellow);
        for (int frame = 0; frame < 40; ++frame) {
          for (const auto& glyphs : DrawnHitNumberGlyphs()) {
            for (const Rect& glyph : glyphs) {
              for (int other = 0; other < std::ssize(covers); ++other) {
                const Vec2 apart = glm::abs(glyph.Center() - covers[other].Center());
                EXPECT_FALSE(glm::all(
                    glm::lessThan(apart + 0.01f, (glyph.Size() + covers[other].Size()) / 2.f)))
                    << "frame " << frame << " of a volley at panel " << index << ": a glyph at "
                    << glyph.x << " " << glyph.y << " meets panel " << other;
              }
            }
          }
          Step();
        }
      }
      // The clock, the ranks, the flag and the gauge under them make a strip across the top,
      // and the road runs just under it. A number hit there keeps below the strip, never rising
      // into the room between its panels, where it reads as a figure of the HUD.
      const float middle = Match3Camera::Main()->GetNode()->Position().y;
      float floor = std::numeric_limits<float>::max();
      for (const Rect& cover : covers) {
        if (cover.y > middle) floor = std::min(floor, cover.y);
      }
      const std::optional<Rect> screen = Match3Camera::SeenArea();
      ASSERT_TRUE(screen);
      RunFor(2);
      for (int step = 1; step < 8; ++step) {
        const Vec2 hit(screen->x + screen->width * static_cast<float>(step) / 8, floor + 30);
        numbers.Fire({hit, 0}, 3, 180, EEnemyHpEffectType::White);
        for (int frame = 0; frame < 40; ++frame) {
          for (const auto& glyphs : DrawnHitNumberGlyphs()) {
            for (const Rect& glyph : glyphs) {
              EXPECT_LE(glyph.Max().y, floor + 0.5f)
                  << "frame " << frame << " of a volley at " << hit.x << " " << hit.y
                  << ": a glyph reaches " << glyph.Max().y << " above the strip at " << floor;
            }
          }
          Step();
        }
      }
    }
  }
}

// The heaviest fire the game makes pours into the ends of the roads late in a match: many towers,
// each shot split in several and chained on to the enemies bunched beside the target, a boss's
// long numbers among them, on both boards at once where the roads meet. Wherever it lands, at the
// corners of the screen and under every panel, at either window shape, no glyph of one number is
// drawn over a glyph of another at any frame of their rise.
TEST_F(EffectTest, NoHitNumberIsDrawnOverAnotherUnderTheHeaviestFire) {
  AtEveryWindowShape([&](int width, int height) {
    LoadDigits();
    const std::vector<Vec2> places = CrowdedPlaces(true);
    constexpr int Hps[] = {7, 136, 114, 22, 225, 1807, 31450, 2400000};
    constexpr EEnemyHpEffectType Looks[] = {EEnemyHpEffectType::White, EEnemyHpEffectType::Yellow,
                                            EEnemyHpEffectType::Rainbow, EEnemyHpEffectType::Green};
    int shot = 0;
    for (const Vec2 place : places) {
      SCOPED_TRACE(fmt::format("at {} {}", place.x, place.y));
      for (int frame = 0; frame < 40; ++frame) {
        // A volley every few frames and single shots between, on a crowd around the target.
        const int count = frame % 4 == 0 ? 6 : 2;
        for (int i = 0; i < count; ++i, ++shot) {
          const Vec2 enemy = place + Vec2((shot * 37) % 81 - 40, (shot * 23) % 61 - 30);
          Match3::Effects[shot % 2]->DisplayEnemyHpEffect({enemy, 0}, -1, Hps[shot % 8],
                                                          Looks[(shot / 3) % 4]);
        }
        Step();
        const auto numbers = DrawnHitNumberGlyphs();
        for (size_t a = 0; a < numbers.size(); ++a) {
          for (size_t b = a + 1; b < numbers.size(); ++b) {
            for (const Rect& one : numbers[a]) {
              for (const Rect& other : numbers[b]) {
                const Vec2 apart = glm::abs(one.Center() - other.Center());
                ASSERT_FALSE(glm::all(glm::lessThan(apart, (one.Size() + other.Size()) / 2.f)))
                    << "frame " << frame << ": " << one.x << " " << one.y << " " << one.width << "x"
                    << one.height << " meets " << other.x << " " << other.y << " " << other.width
                    << "x" << other.height;
              }
            }
          }
        }
      }
      RunFor(1);
    }
  });
}

// Where the fire of a late match crowds a road's end, beside the panels, the cells and the edge
// of the screen, each number starts on or by the enemy that it was hit on: a number that stepped
// out into open sky reads as a hit on nothing. There the numbers in its way make way for it. In
// versus and in co-op, at either window shape, on a crowd around each target.
TEST_F(EffectTest, UnderCrowdedFireEveryHitNumberStartsByItsEnemy) {
  for (const EGameType mode : {EGameType::Pvp, EGameType::CoOp})
    AtEveryWindowShape(
        [&](int width, int height) {
          LoadDigits();
          const std::vector<Rect> covers = Match3Ui::Existing()->DrawnRects();
          const auto isCovered = [&](Vec2 at) {
            return std::ranges::any_of(covers, [&](const Rect& cover) {
              return cover.Contains(at - Vec2(20)) || cover.Contains(at + Vec2(20));
            });
          };
          HitNumbers numbers([this] { Step(); });
          const float middle = Match3Camera::Main()->GetNode()->Position().y;
          int shot = 0, checked = 0;
          // The ends of the roads, in the corners of the screen.
          const std::vector<Vec2> crowded = CrowdedPlaces(false);
          for (const Vec2 place : std::span(crowded).first(4)) {
            if (isCovered(place)) continue;
            // The board whose road runs there: the local one's in the lower half.
            const int groupId = place.y < middle ? 0 : 1;
            for (int frame = 0; frame < 40; ++frame) {
              const int count = frame % 4 == 0 ? 6 : 2;
              for (int i = 0; i < count; ++i, ++shot) {
                const Vec2 enemy = place + Vec2((shot * 37) % 41 - 20, (shot * 23) % 31 - 15);
                for (const auto& number : numbers.Fire({enemy, 0}, 1, 136 + shot % 900,
                                                       EEnemyHpEffectType::White, groupId)) {
                  // Its text as it starts, against the enemy and the spread of a number's start
                  // above it.
                  const Vec2 away = glm::max(
                      glm::abs(Vec2(number->TextNode()->Position()) - (enemy + Vec2(0, 15))) -
                          number->TextSize() / 2.f - Vec2(20, 5),
                      Vec2(0));
                  // One step further out where every place by it lies under the HUD.
                  EXPECT_LE(glm::length(away), 2 * HitNumberSpacing::MaxAway)
                      << fmt::format("{}x{} mode {}: a number hit at {} {} starts {} {} away",
                                     width, height, ToInt(mode), enemy.x, enemy.y, away.x, away.y);
                  ++checked;
                }
              }
            }
            RunFor(2);
          }
          EXPECT_GT(checked, 100);
        },
        mode);
}

// A bonus's "+30" stands where it was earned before it flies, and a hit number beside it would
// read as one with it, "+3036". On either board, on a match in a corner or in the middle, hit
// numbers fired on it while it stands keep clear of it, and those shown where it pops up, fired
// the frame before, make way.
TEST_F(EffectTest, HitNumbersKeepClearOfABonusAmountWhereItPopsUp) {
  LoadDigits();
  for (const int group : {0, 1}) {
    for (const int cell : {0, StageData::BlockTotal / 2, StageData::BlockTotal - 1}) {
      SCOPED_TRACE(Format("board {0} cell {1}", group, cell));
      // Where it pops up, seen from a first bonus there; its amount rests above or below.
      Match3::Effects[group]->DisplayCoinEffect(IndexUtil::ToPosition(cell), 30);
      Step();
      const Vec2 at(Out(Match3Pool::Effect(), SpecialMatchCoinEffect).at(0)->GetNode()->Position());
      RunFor(3);
      for (const float y : {-50.f, -30.f, 0.f, 30.f, 50.f}) {
        Match3::Effects[group]->DisplayEnemyHpEffect({at + Vec2(0, y), 0}, -1, 202,
                                                     EEnemyHpEffectType::White);
      }
      Step();
      Match3::Effects[group]->DisplayCoinEffect(IndexUtil::ToPosition(cell), 30);
      Step();
      const Ref<Node> coin = Out(Match3Pool::Effect(), SpecialMatchCoinEffect).at(0)->GetNode();
      const auto amount = coin->FindDescendant("txtCoinCount")->GetComponent<WorldText>();
      // It stands for most of a second.
      for (int frame = 0; frame < 45; ++frame) {
        if (frame % 3 == 0) {
          for (const Vec2 step : {Vec2(0, -30), Vec2(-30, -20), Vec2(30, -20)}) {
            Match3::Effects[group]->DisplayEnemyHpEffect({amount->Bounds().Center() + step, 0}, -1,
                                                         36 + frame, EEnemyHpEffectType::White);
          }
        }
        Step();
        const Rect drawn = amount->Bounds();
        for (const auto& glyphs : DrawnHitNumberGlyphs()) {
          for (const Rect& glyph : glyphs) {
            const Vec2 apart = glm::abs(drawn.Center() - glyph.Center());
            ASSERT_FALSE(glm::all(glm::lessThan(apart, (drawn.Size() + glyph.Size()) / 2.f)))
                << "frame " << frame << ": a hit number at " << glyph.Center().x << " "
                << glyph.Center().y << " on the amount";
          }
        }
      }
      RunFor(3);
    }
  }
}

// Where each tower's multiplier badge is drawn, on both boards: the badge and its "x2".
std::vector<Rect> DrawnBadges() {
  std::vector<Rect> badges;
  for (const int groupId : {0, 1}) {
    Match3::Blocks[groupId]->Layer->ForEach([&](const Ref<BlockObject>& view) {
      const Ref<Node> badge = view->GetNode()->FindDescendant("galaxyPowerContainer");
      if (!badge || !badge->ActiveInHierarchy()) return;
      for (const auto& sprite : badge->GetComponentsInChildren<SpriteRenderer>(false))
        badges.push_back(sprite->Bounds());
      for (const auto& text : badge->GetComponentsInChildren<WorldText>(false))
        badges.push_back(text->Bounds());
    });
  }
  return badges;
}

// Hit numbers spill over the boards where the roads crowd, and a number beside a tower's "x2"
// reads as one number with it. Fired on every tower that shows one, on both boards and at either
// window shape, no glyph of a hit number is drawn over a badge at any frame of its rise.
TEST_F(EffectTest, NoHitNumberIsDrawnOverATowersBadge) {
  AtEveryWindowShape([&](int width, int height) {
    LoadDigits();
    for (const int groupId : {0, 1}) {
      for (int cell = 0; cell < StageData::BlockTotal; cell += 5) {
        Match3::Blocks[groupId]->SetGalaxyPowerValue(cell, cell % 2 == 0 ? 2 : 12);
      }
    }
    Step();
    const std::vector<Rect> badges = DrawnBadges();
    ASSERT_GE(badges.size(), 2u * 2 * StageData::BlockTotal / 5);
    for (size_t index = 0; index < badges.size(); index += 2) {
      SCOPED_TRACE(fmt::format("{}x{}, badge at {} {}", width, height, badges[index].Center().x,
                               badges[index].Center().y));
      Match3::Effects[index % 4 < 2 ? 0 : 1]->DisplayEnemyHpEffect({badges[index].Center(), 0}, -1,
                                                                   1500 + static_cast<int>(index),
                                                                   EEnemyHpEffectType::White);
      for (int frame = 0; frame < 30; ++frame) {
        Step();
        for (const auto& glyphs : DrawnHitNumberGlyphs()) {
          for (const Rect& glyph : glyphs) {
            for (const Rect& badge : badges) {
              const Vec2 apart = glm::abs(glyph.Center() - badge.Center());
              ASSERT_FALSE(glm::all(glm::lessThan(apart, (glyph.Size() + badge.Size()) / 2.f)))
                  << "frame " << frame << ": a hit number at " << glyph.Center().x << " "
                  << glyph.Center().y << " over a badge at " << badge.Center().x << " "
                  << badge.Center().y;
            }
          }
        }
      }
    }
    RunFor(1);
  });
}

// While the match waits for the other player, the overlay's spinner stands where it hides none of
// the HUD: in versus the countdown and the hearts lie in the middle of the screen.
TEST_F(EffectTest, TheWaitingSpinnerHidesNoPanelOfTheHud) {
  AtEveryWindowShape([&](int width, int height) {
    const Ref<PopupManager> popups = PopupManager::Instance();
    if (!popups->HasOpenedPopup()) Await(popups->Initialize());
    popups->ShowLoading(false);
    RunFor(1);
    const Ref<PopupBase> overlay = popups->GetActiveLastPopup();
    ASSERT_TRUE(overlay && overlay.As<PopupLoading>());
    const Ref<Node> spinner = overlay->GetNode()->FindDescendant("loadingEffect");
    const Rect drawn = spinner->GetComponent<RectTransform>()->WorldRect();
    const Affine toMatch = Match3Camera::Main()->WorldToScreenTransform().Inverse() *
                           Canvas::Of(*spinner)->WorldToScreen();
    const Rect seen = toMatch.Bounds(drawn);
    EXPECT_FALSE(
        HudUtil::Meets(seen.Center(), seen.Size() / 2.f, Match3Ui::Existing()->DrawnRects()))
        << seen.x << " " << seen.y << " " << seen.width << "x" << seen.height;
    // A window wider than the game's widest shape shows the match in a strip of its middle.
    const Rect screen = Rect::FromCorners(Vec2(0), client->GetHost().ScreenSize());
    const Rect onScreen = Canvas::Of(*spinner)->WorldToScreen().Bounds(drawn);
    EXPECT_TRUE(screen.Contains(onScreen.Min()) && screen.Contains(onScreen.Max()));
    popups->HideLoading();
    RunFor(1);
  });
}

// In versus the rival's road runs under its board, in a strip between its cells and the middle
// row's hearts and timer. At either window shape, under the fire of a late match on a crowd there,
// at the strip's ends and along it, no glyph of a number hit in the strip is drawn over the rival's
// tiles, nor under the HUD, at any frame of its rise.
TEST_F(EffectTest, ANumberHitUnderTheRivalsBoardKeepsOffItsTiles) {
  AtEveryWindowShape([&](int width, int height) {
    LoadDigits();
    const Vec2 half = Vec2(Match3Config::BlockWidth, Match3Config::BlockHeight) / 2.f;
    const IndexUtil::Indexes cells = IndexUtil::AllIndexes();
    const Vec2 first(IndexUtil::ToPosition(cells.front()));
    const Vec2 last(IndexUtil::ToPosition(cells.back()));
    const Ref<Node> board = Match3::Blocks[1]->Layer->GetNode();
    const Vec2 one(board->TransformPoint({glm::min(first, last) - half, 0}));
    const Vec2 other(board->TransformPoint({glm::max(first, last) + half, 0}));
    const Rect tiles = Rect::FromCorners(glm::min(one, other), glm::max(one, other));
    const float middle = Match3Camera::Main()->GetNode()->Position().y;
    ASSERT_GT(tiles.y, middle) << "the rival's board stands in the upper half";
    std::vector<Rect> covers = Match3Ui::Existing()->DrawnRects();
    covers.push_back(tiles);
    const auto meets = [](const Rect& glyph, const Rect& cover) {
      const Vec2 apart = glm::abs(glyph.Center() - cover.Center());
      return glm::all(glm::lessThan(apart + 0.01f, (glyph.Size() + cover.Size()) / 2.f));
    };
    const float strip = (tiles.y + middle + 30) / 2;
    int shot = 0, checked = 0;
    for (const float x : {tiles.x - 60, tiles.x + 40, tiles.Center().x, tiles.Max().x - 40,
                          tiles.Max().x + 15, tiles.Max().x + 60}) {
      SCOPED_TRACE(fmt::format("{}x{} a crowd at {} {}", width, height, x, strip));
      std::vector<Ref<EnemyObject>> crowd;
      for (const Vec2 step : {Vec2(0, 0), Vec2(-45, 8), Vec2(45, -8), Vec2(0, 30)}) {
        const Vec2 at(x + step.x, strip + step.y);
        crowd.push_back(AddStandingEnemy(OnBoard(at, 1), 100000, EEnemyType::Normal, 1));
      }
      Step();
      for (int frame = 0; frame < 60; ++frame) {
        // A volley every few frames and single shots between, on the enemies in turn.
        const int count = frame % 4 == 0 ? 6 : 2;
        for (int i = 0; i < count; ++i, ++shot) {
          Hit(crowd[(shot * 7) % crowd.size()], 20 + shot % 70);
        }
        Step();
        for (const auto& glyphs : DrawnHitNumberGlyphs()) {
          for (const Rect& glyph : glyphs) {
            ++checked;
            for (int index = 0; index < std::ssize(covers); ++index) {
              ASSERT_FALSE(meets(glyph, covers[index]))
                  << "frame " << frame << ": a glyph at " << glyph.x << " " << glyph.y
                  << (index + 1 == std::ssize(covers) ? " stands on the rival's tiles"
                                                      : " is under a panel");
            }
          }
        }
      }
      for (const auto& enemy : crowd) Kill(enemy);
      RunFor(1);
    }
    EXPECT_GT(checked, 1000);
  });
}

}  // namespace
}  // namespace Lumaris
