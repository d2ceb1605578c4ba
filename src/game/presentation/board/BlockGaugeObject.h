// The emblems of the three gauge skills, which show their tower's gauge, and their pool.
#pragma once

#include <cstdint>
#include <vector>

#include "game/framework/pools/Pool.h"
#include "game/match/Groupable.h"
#include "game/skills/EBlockSkillType.h"

namespace Velmora {
class SpriteRenderer;
}

namespace Lumaris {

class BlockGaugeObject : public GroupableComponent {
 public:
  /// As on a plain block.
  void SetUp(int groupId, EBlockSkillType type, uint8_t gaugeInfo);
  virtual void UpdateGauge(uint8_t gaugeData) = 0;
  virtual void UpdateLevel(int level) {}
  void AnimateShootBullet();
  void BindFields(Fields& fields) override;

  int TotalGaugeRendererCount = 0;
  EBlockSkillType Type = EBlockSkillType::None;

 private:
  Ref<Node> gaugeContainer;
};

/// A sun, of which each bit of the gauge lights a quarter.
class BlockGaugeSolar : public BlockGaugeObject {
 public:
  void UpdateGauge(uint8_t gaugeData) override;
  void BindFields(Fields& fields) override;

 private:
  std::vector<Ref<SpriteRenderer>> gaugeRenderers;
};

/// A dial whose hand goes on by a quarter for each count.
class BlockGaugeClock : public BlockGaugeObject {
 public:
  void UpdateGauge(uint8_t gaugeData) override;
  void UpdateLevel(int level) override;
  void BindFields(Fields& fields) override;

 private:
  Ref<SpriteRenderer> hourRenderer;
  std::vector<Ref<SpriteRenderer>> sprites;
};

/// An arrow that points one way or the other.
class BlockGaugeSwitch : public BlockGaugeObject {
 public:
  void UpdateGauge(uint8_t gaugeData) override;
  void UpdateLevel(int level) override;
  void BindFields(Fields& fields) override;

 private:
  Ref<SpriteRenderer> symbol;
};

class BlockGaugeObjectPool : public KeyedPool<EKeyedPool::Component, EPoolTiming::Immediate,
                                              EBlockSkillType, BlockGaugeObject> {
 public:
  using KeyedPool::KeyedPool;

  Ref<BlockGaugeObject> Create(EBlockSkillType type) override;
};

}  // namespace Lumaris
