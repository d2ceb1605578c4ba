// The solo events' button that lets the player exchange any two blocks for points.
#pragma once

#include "game/framework/events/ObserverManager.h"
#include "game/match/Match3Config.h"
#include "game/presentation/hud/Match3UiBase.h"
#include "game/presentation/hud/PriceTag.h"

namespace Velmora {
class Button;
}  // namespace Velmora

namespace Lumaris {

// Belongs to the local group in every mode, as GetGroupId is fixed.
class Match3SwitchBlockUi : public Match3UiBase,
                            public ObserverManager::IReceiver,
                            public IGroupable {
 public:
  void Init() override;
  void Clear() override;
  // Takes back the registrations made in Init.
  void Dispose() override { ObserverManager::Instance()->Unregister(this); }
  void BindFields(Fields& fields) override;
  void OnReceive(EObserverKey key, Hashtable& param) override;
  int GetGroupId() const override { return Match3Config::LocalUserGroupId; }

  // Toggles the mode. Does nothing while points are short, touch is off or the board is not
  // stable.
  void SwitchBlock();
  // Sets the touch controller and the display together, so the two agree.
  void SetSwitchMode(bool on);
  Vec3 Position() const;
  void AddDrawnRects(std::vector<Rect>& rects) const override;

 private:
  void ShowSwitchMode(bool on);

  Ref<Button> btnSwitch;
  PriceTag _tag;
};

}  // namespace Lumaris
