/*
 * Checks when particles are born and die, how a system passes play and stop on to its children,
 * and how particles move. `Make` builds a system from template attributes, the engine is stepped,
 * and the result is read from the particle count or from the last draw list.
 */
#include "engine/particles/ParticleSystem.h"

#include "engine/assets/Template.h"
#include "support/EngineTest.h"

namespace Velmora {
namespace {

class ParticleSystemTest : public Testing::EngineTest {
 protected:
  // Without a camera nothing would be drawn, and `FirstParticle` would have no quad to read.
  ParticleSystemTest() { Template::Parse("<Camera/>", "camera").Instantiate(); }

  static Ref<ParticleSystem> Make(const std::string& attributes, const std::string& inner = "") {
    const auto xml = fmt::format("<ParticleSystem {}>{}</ParticleSystem>", attributes, inner);
    return Template::Parse(xml, "effect").Instantiate<ParticleSystem>();
  }

  /// In the world.
  Vec2 FirstParticle() {
    const DrawList& list = engine.LastDrawList();
    EXPECT_GT(list.QuadCount(), 0);
    // Corners 0 and 2 lie diagonally opposite, so their mean is the particle's centre. The inverse
    // view takes it back from the screen, and half the screen is subtracted because the world's
    // origin is shown in the middle.
    const Vec2 center = (list.Vertices()[0].position + list.Vertices()[2].position) / 2.f;
    return glm::round(list.View().Inverse().Apply(center) - list.ScreenSize() / 2.f);
  }
};

TEST_F(ParticleSystemTest, EmitsOnSchedule) {
  // One cycle lasts a second unless told otherwise: looping bursts of 3 at 0, 1 and 2 s make 9,
  // and a rate of 10.5 makes 10 whole particles in one cycle. Prewarming starts with a full
  // lifetime behind it, 2 s * 1.4 = 2.8, so 2 are alive at once. The lifetime of 9 keeps early
  // particles in the count.
  const struct {
    const char* attributes;
    double seconds;
    int count;
  } cases[] = {
      {R"(lifetime="9" burst="0: 3; 0.5: 4")", 0.4, 3},
      {R"(lifetime="9" burst="0: 3; 0.5: 4")", 3, 7},
      {R"(lifetime="9" burst="3" loop="true")", 2.5, 9},
      {R"(lifetime="9" burst="3" delay="1")", 0.9, 0},
      {R"(lifetime="9" rate="10.5" delay="1")", 5, 10},
      {R"(lifetime="9" rate="100" maxParticles="8")", 1, 8},
      {R"(lifetime="2" rate="1.4" loop="true" prewarm="true")", 0.01, 2},
      {R"(lifetime="0.5" burst="5")", 0.6, 0},
      {R"(burst="5" playOnEnable="false")", 0.1, 0},
  };
  for (const auto& [attributes, seconds, count] : cases) {
    const Ref<ParticleSystem> system = Make(attributes);
    RunFor(seconds);
    EXPECT_EQ(system->ParticleCount(), count) << attributes;
  }
  // A burst at 2 s could not happen in a cycle of 1 s, so the template is refused.
  EXPECT_THROW(Make(R"(duration="1" burst="2: 5")"), TemplateError);
}

TEST_F(ParticleSystemTest, AnEffectStopsAndRestartsWithItsChildren) {
  const auto effect =
      Make("", R"(<ParticleSystem id="sparks" burst="4" loop="true" lifetime="0.5"/>)");
  const auto sparks = effect->GetNode()->Find("sparks")->GetComponent<ParticleSystem>();
  Step();
  effect->Stop();
  // A stopped system still counts as playing while its particles live. After 1.2 s they are gone,
  // and the loop has added no new burst.
  EXPECT_TRUE(sparks->IsPlaying());
  RunFor(1.2);
  EXPECT_FALSE(sparks->IsPlaying());

  effect->Play();
  Step();
  // Switching the effect off and on clears the old particles and restarts it, hence 4 and not 8.
  // The new burst comes with the next step, so a colour set before that still reaches it.
  effect->SetActive(false);
  effect->SetActive(true);
  sparks->SetStartColor(Color::FromHex(0xff0000));
  Step();
  EXPECT_EQ(sparks->ParticleCount(), 4);
  EXPECT_EQ(engine.LastDrawList().Vertices()[0].color, 0xff0000ff);
}

TEST_F(ParticleSystemTest, OnlyLocalParticlesFollowTheirNode) {
  for (const auto& [space, x] : {std::pair("local", 200), std::pair("world", 100)}) {
    const Ref<Node> node = Make(fmt::format(R"(burst="1" space="{}")", space))->GetNode();
    node->SetLocalXY({100, 0});
    Step();
    node->SetLocalXY({200, 0});
    Step();
    EXPECT_EQ(FirstParticle(), Vec2(x, 0)) << space;
    // Otherwise the first quad of the next case would be this one's particle.
    node->Destroy();
  }
}

TEST_F(ParticleSystemTest, FlightTurnsWithTheNodeButGravityDoesNot) {
  Make(R"(rotation="180" burst="1" lifetime="2" direction="0" spread="0" startSpeed="100"
          gravity="0 -120")");
  // The first step emits and the other 60 make one second of flight, 100 to the left. Gravity is
  // added to the speed before each move, so the fall is 120 / 3600 * (1 + 2 + ... + 60) = 61, not
  // the 60 of the exact formula.
  Step(61);
  EXPECT_EQ(FirstParticle(), Vec2(-100, -61));
}

}  // namespace
}  // namespace Velmora
