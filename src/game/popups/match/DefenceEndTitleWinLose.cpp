#include "game/popups/match/DefenceEndTitleWinLose.h"

#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/ui/Graphic.h"
#include "game/presentation/hud/HudUtil.h"

namespace Lumaris {
namespace {

struct Palette {
  uint32_t images, glow;
  std::optional<uint32_t> particles;
};

/// By whether it is a win, and then by whether it is the player's own.
constexpr Palette Palettes[2][2] = {
    {{0x934747, 0x934747, {}}, {0xFFFFFF, 0xE2241B, {}}},
    {{0xC5B89A, 0x000000, 0xC5B89A}, {0xFFFFFF, 0xE2A01B, 0xE7C288}},
};

}  // namespace

void DefenceEndTitleWinLose::BindFields(Fields& fields) {
  BIND(animator, images, particleGlow, particle);
}

void DefenceEndTitleWinLose::Show(bool win, bool isMine) {
  _win = win;
  HudUtil::Restart(animator,
                   win ? "PopupDefenceEndTitleWin_show" : "PopupDefenceEndTitleLose_show");
  const Palette& palette = Palettes[win][isMine];
  for (const Ref<Graphic>& image : images) image->SetColor(Color::FromHex(palette.images));
  particleGlow->SetStartColor(Color::FromHex(palette.glow));
  if (palette.particles) particle->SetStartColor(Color::FromHex(*palette.particles));
}

void DefenceEndTitleWinLose::Hide() {
  HudUtil::Restart(animator,
                   _win ? "PopupDefenceEndTitleWin_hide" : "PopupDefenceEndTitleLose_hide");
}

}  // namespace Lumaris
