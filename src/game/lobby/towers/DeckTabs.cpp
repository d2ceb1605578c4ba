/*
 * Repaints a row of tab buttons so that the one at the selected index looks active and the others
 * resting; an index outside the row leaves them all resting.
 */
#include "game/lobby/towers/DeckTabs.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/framework/assets/SpriteManager.h"

namespace Lumaris {
namespace {

constexpr Color RestingLabelColor = Color::FromHex(0x8091B8);

}  // namespace

void DeckTabs::MarkSelected(const std::vector<Ref<Button>>& buttons,
                            const std::vector<Ref<Text>>& labels, int selectedIndex) {
  for (int i = 0; i < std::ssize(buttons); ++i) {
    const bool isSelected = i == selectedIndex;
    const Ref<Image> image = buttons[i]->GetImage();
    image->SetSprite(SpriteManager::Instance()->Get(
        isSelected ? "ui_lobby_user_tower_btn_active" : "ui_lobby_user_tower_btn_inactive"));
    // Comes after the sprite, whose own size it takes.
    image->SetNativeSize();
    // Needs a label for each button, since at() throws past the end.
    labels.at(i)->SetColor(isSelected ? Color::White() : RestingLabelColor);
  }
}

}  // namespace Lumaris
