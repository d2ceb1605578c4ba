/*
 * Turns an effect type into the key under which its asset is loaded. One constant table pairs
 * types with paths; GetAssetName searches it and GetAssetKey puts the shared key prefix in front.
 * The effect pools ask for the key when they have to make a new instance, so a wrong or absent row
 * shows up there, as a failed instantiation that is logged with the key.
 */
#include "game/presentation/effects/EEffectType.h"

#include <utility>

#include "engine/assets/Assets.h"

namespace Lumaris::EEffectTypeExtensions {
namespace {

using enum EEffectType;

// The paths are spelled out because they can't be built from the enumerator names: the BossHack
// types use files named Fx_BossHacking, the BlockDestroy colours are numbered 1 to 5 with Extra as
// 6, and SkillIceCrystal lives under ParasiteIce. Two assets serve two types each: Fx_SkillFire
// for SkillFire and SkillFireWall, Fx_SkillLock for SkillLock and SkillTrap. Pools are keyed by
// type, so such twins still have separate instances. A row doesn't say which pool its type belongs
// to; the asset must carry the component that the requesting pool looks for, or Instantiate
// rejects it.
constexpr std::pair<EEffectType, std::string_view> AssetNames[] = {
    {GalaxyPower, "Match3/Blocks/GalaxyPower/GalaxyPowerObject"},
    {SpecialMatchCoinEffect, "Match3/Effects/SpecialMatchCoinEffect/SpecialMatchCoinEffect"},
    {SpecialMatchRainbowEffect,
     "Match3/Effects/SpecialMatchRainbowEffect/SpecialMatchRainbowEffect"},
    {TowerInfoTargetEffect, "Match3/Effects/TowerInfo/TowerInfoTargetEffect"},
    {IceBoxEffect, "Match3/Effects/IceBox/IceBoxEffect"},
    {TrapEnemyEffect, "Match3/Effects/Enemies/Trap/TrapEnemyEffect"},
    {ShotgunCartridgeEffect, "Match3/FX/Blocks/Shotgun/ShotgunCartridgeEffect"},
    {HackedBoxEffect, "Match3/Effects/HackedBox/HackedBoxEffect"},
    {EnemyHpEffect, "Match3/Effects/EnemyHpEffect/EnemyHpEffect"},
    {BossMortarAttack, "Match3/Effects/Boss/Mortar/MortarAttackEffect"},
    {TutorialArrow, "Tutorial/TutorialArrow"},
    {NotEnoughCoin, "Match3/Effects/NotEnoughCoin/NotEnoughCoinEffect"},
    {ShuffleEffect, "Match3/Effects/Shuffle/ShuffleEffect"},
    {SkillClockAttack, "Match3/FX/Skills/Fx_SkillClockAttack"},
    {SkillClockSleep, "Match3/FX/Skills/Fx_SkillClockSleep"},
    {VolcanoExplosion, "Match3/FX/Skills/Fx_VolcanoExplosion"},
    {BulletDestroy0, "Match3/FX/Bullets/Fx_BulletDestroy0"},
    {BulletDestroy1, "Match3/FX/Bullets/Fx_BulletDestroy1"},
    {BulletGalaxyDestroy0, "Match3/FX/Bullets/Fx_BulletGalaxyDestroy0"},
    {BulletGalaxyDestroy1, "Match3/FX/Bullets/Fx_BulletGalaxyDestroy1"},
    {SuicideBombDestroy, "Match3/FX/Skills/Fx_SuicideBombDestroy"},
    {SkillFire, "Match3/FX/Skills/Fx_SkillFire"},
    {SkillIce, "Match3/FX/Skills/Fx_SkillIce"},
    {SkillIceCrystal, "Match3/Effects/Skills/ParasiteIce/ParasiteIceEffect"},
    {SkillWormhole, "Match3/FX/Skills/Fx_SkillWormhole"},
    {SkillWormholeSpawn, "Match3/FX/Skills/Fx_SkillWormholeSpawn"},
    {SkillElectric, "Match3/FX/Skills/Fx_SkillElectric"},
    {SkillElectricBolt, "Match3/FX/Skills/Fx_SkillElectricBolt"},
    {SkillLock, "Match3/FX/Skills/Fx_SkillLock"},
    {SkillLightning, "Match3/FX/Skills/Fx_SkillLightning"},
    {SkillLightningBolt, "Match3/FX/Skills/Fx_SkillLightningBolt"},
    {SkillMagnet, "Match3/FX/Skills/Fx_SkillMagnet"},
    {SkillSniper, "Match3/FX/Skills/Fx_SkillSniper"},
    {SkillHeat, "Match3/FX/Skills/Fx_SkillHeat"},
    {SkillAbsorb, "Match3/FX/Skills/Fx_SkillAbsorb"},
    {SkillAbsorbEnd, "Match3/FX/Skills/Fx_SkillAbsorbEnd"},
    {SkillMineDestroy, "Match3/FX/Skills/Fx_SkillMineDestroy"},
    {SkillBless, "Match3/FX/Skills/Fx_SkillBless"},
    {SkillMeteo, "Match3/FX/Skills/Fx_SkillMeteo"},
    {SkillMeteoExplosion, "Match3/FX/Skills/Fx_SkillMeteoExplosion"},
    {SkillWind, "Match3/FX/Skills/Fx_SkillWind"},
    {SkillCritical, "Match3/FX/Skills/Fx_SkillCritical"},
    {SkillCoin, "Match3/FX/Skills/Fx_SkillCoin"},
    {SkillCrack, "Match3/Effects/Skills/SkillCrack/SkillCrackEffect"},
    {SkillFireWall, "Match3/FX/Skills/Fx_SkillFire"},
    {SkillPredator, "Match3/FX/Skills/Fx_SkillPredator"},
    {SkillRampage, "Match3/FX/Skills/Fx_SkillRampage"},
    {SkillSolarAttack, "Match3/FX/Skills/Fx_SkillSolarAttack"},
    {SkillSolarBlockBg, "Match3/FX/Skills/Fx_SkillSolarBlockBg"},
    {SkillTrap, "Match3/FX/Skills/Fx_SkillLock"},
    {SkillRocketExplosion, "Match3/FX/Skills/Fx_RocketExplosion"},
    {SkillShieldHit, "Match3/FX/Skills/Fx_ShieldHit"},
    {BossMeteoObject, "Match3/FX/Enemy/Fx_BossMeteo"},
    {BossMeteoSmokeOnBoss, "Match3/FX/Enemy/Fx_BossMeteoSmokeOnBoss"},
    {BossMeteoSmokeOnBlock, "Match3/FX/Enemy/Fx_BossMeteoSmokeOnBlock"},
    {BossMeteoDestroyed, "Match3/FX/Enemy/Fx_BossMeteoDestroyed"},
    {BossMeteoHalo, "Match3/FX/Enemy/Fx_BossMeteoHalo"},
    {BossMortarObject, "Match3/FX/Enemy/Fx_BossMortar"},
    {BossMortarSmokeOnBoss, "Match3/FX/Enemy/Fx_BossMortarSmokeOnBoss"},
    {BossMortarSmokeOnBlock, "Match3/FX/Enemy/Fx_BossMortarSmokeOnBlock"},
    {BossMortarDestroyed, "Match3/FX/Enemy/Fx_BossMortarDestroyed"},
    {BossMortarHalo, "Match3/FX/Enemy/Fx_BossMortarHalo"},
    {BossChillObject, "Match3/FX/Enemy/Fx_BossChill"},
    {BossChillSmokeOnBoss, "Match3/FX/Enemy/Fx_BossChillSmokeOnBoss"},
    {BossChillSmokeOnBlock, "Match3/FX/Enemy/Fx_BossChillSmokeOnBlock"},
    {BossChillDestroyed, "Match3/FX/Enemy/Fx_BossChillDestroyed"},
    {BossChillHalo, "Match3/FX/Enemy/Fx_BossChillHalo"},
    {BossHackObject, "Match3/FX/Enemy/Fx_BossHacking"},
    {BossHackSmokeOnBoss, "Match3/FX/Enemy/Fx_BossHackingSmokeOnBoss"},
    {BossHackSmokeOnBlock, "Match3/FX/Enemy/Fx_BossHackingSmokeOnBlock"},
    {BossHackDestroyed, "Match3/FX/Enemy/Fx_BossHackingDestroyed"},
    {BossHackHalo, "Match3/FX/Enemy/Fx_BossHackingHalo"},
    {EndPointCollision, "Match3/FX/Fx_EndShieldCollision"},
    {LoseLifeLocal, "Match3/FX/Fx_LoseLifeLocal"},
    {LoseLifeRemote, "Match3/FX/Fx_LoseLifeRemote"},
    {BlockMerge, "Match3/FX/Blocks/Fx_BlockMerge"},
    {BlockMergeMaxLevel, "Match3/FX/Blocks/Fx_BlockMergeMaxLevel"},
    {BlockDestroyRed, "Match3/FX/Blocks/Fx_BlockDestroy_1"},
    {BlockDestroyYellow, "Match3/FX/Blocks/Fx_BlockDestroy_2"},
    {BlockDestroyGreen, "Match3/FX/Blocks/Fx_BlockDestroy_3"},
    {BlockDestroyPurple, "Match3/FX/Blocks/Fx_BlockDestroy_4"},
    {BlockDestroyBlue, "Match3/FX/Blocks/Fx_BlockDestroy_5"},
    {BlockDestroyExtra, "Match3/FX/Blocks/Fx_BlockDestroy_6"},
    {GalaxyPowerHalo, "Match3/FX/Blocks/Fx_GalaxyPowerHalo"},
    {GalaxyPowerCreate, "Match3/FX/Blocks/Fx_GalaxyPowerCreate"},
    {GalaxyPowerMerge, "Match3/FX/Blocks/Fx_GalaxyPowerMerge"},
    {GalaxyPowerBullet, "Match3/FX/Bullets/Fx_GalaxyPowerBullet"},
    {SwitchFloorEffect, "Match3/FX/Skills/Switch/SwitchFloorEffect"},
    {SwitchEffect, "Match3/FX/Skills/Switch/SwitchEffect"},
    {LaserBullet, "Match3/FX/Bullets/Fx_SkillLaserBullet"},
    {SpiderWeb, "Match3/FX/Bullets/Fx_SkillSpiderWebBullet"},
    {FireworksBullet, "Match3/Bullets/Fireworks/FireworksBullet"},
    {RocketBullet, "Match3/Bullets/Rocket/RocketBullet"},
    {SwitchTrailEffect, "Match3/FX/Skills/Switch/SwitchTrailEffect"},
};

}  // namespace

// The view points into a string literal of the table, so it stays valid for the whole run and
// callers needn't copy it. It has no key prefix; use GetAssetKey for loading.
std::string_view GetAssetName(EEffectType type) {
  // A plain scan, so the order of the rows has no effect on the result and a new type can be added
  // anywhere. If a type were listed twice, the earlier row would win. In the pools the scan runs
  // once per instance made, not per reuse.
  for (const auto& [candidate, name] : AssetNames) {
    if (candidate == type) return name;
  }
  // Reached by a type without a row, such as NotDefined. Nothing is logged here; the caller gets
  // an empty view.
  return {};
}

// For BlockMerge this is the prefix followed directly by Match3/FX/Blocks/Fx_BlockMerge; no
// separator is added between them. A type without a row yields the bare prefix, not an empty
// string, so testing the key for emptiness doesn't reveal a missing row.
std::string GetAssetKey(EEffectType type) {
  return std::string(Assets::KeyPrefix).append(GetAssetName(type));
}

}  // namespace Lumaris::EEffectTypeExtensions
