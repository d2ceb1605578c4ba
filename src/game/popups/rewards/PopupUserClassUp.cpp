/*
 * Fills the popup with the icon of the player's current level, reports that level and wires the
 * close button; closing the popup clears the icon.
 */
#include "game/popups/rewards/PopupUserClassUp.h"

#include "base/Text.h"
#include "engine/assets/Fields.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/framework/assets/SpriteManager.h"
#include "game/server/ServerModel.h"
#include "platform/analytics/Analytics.h"

namespace Lumaris {

void PopupUserClassUp::BindFields(Fields& fields) {
  PopupBase::BindFields(fields);
  BIND(imgClass, btnClose);
}

Task<> PopupUserClassUp::SetUp() {
  const int level = ServerModel::Instance()->UserInit.Attr.Currency.Lv();
  // Without an icon the image keeps its sprite, the event is still sent and the close button still
  // wired.
  if (const Sprite icon = co_await SpriteManager::LoadLevelIcon(level)) imgClass->SetSprite(icon);
  Attribution::SendEvent("af_level_achieved", {{"af_level", ToText(level)}});
  SetCloseButton(btnClose);
}

void PopupUserClassUp::PostClose() { imgClass->SetSprite(nullptr); }

}  // namespace Lumaris
