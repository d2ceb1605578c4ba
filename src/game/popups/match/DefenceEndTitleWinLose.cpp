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

/// A draw's, by whether it is the player's own: the blue that the record of matches gives a draw,
/// and for the opponent's a duller one.
constexpr Palette DrawPalettes[2] = {{0x8C9DB8, 0x000000, {}}, {0xFFFFFF, 0x1C61A4, {}}};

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

void DefenceEndTitleWinLose::ShowDraw(bool isMine) {
  _isDraw = true;
  HudUtil::Restart(animator, "PopupDefenceEndTitleDraw_show");
  const Palette& palette = DrawPalettes[isMine];
  for (const Ref<Graphic>& image : images) image->SetColor(Color::FromHex(palette.images));
  particleGlow->SetStartColor(Color::FromHex(palette.glow));
}

void DefenceEndTitleWinLose::Hide() {
  HudUtil::Restart(animator, _isDraw ? "PopupDefenceEndTitleDraw_hide"
                             : _win  ? "PopupDefenceEndTitleWin_hide"
                                     : "PopupDefenceEndTitleLose_hide");
}

}  // namespace Lumaris
