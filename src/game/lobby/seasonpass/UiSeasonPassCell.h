// One level of the season pass: the experience that it needs, its free reward and its premium one.
#pragma once

#include <optional>
#include <string>

#include "base/Geometry.h"
#include "engine/render/Sprite.h"
#include "engine/tasks/Task.h"
#include "game/data/rewards/RewardInfos.h"
#include "game/ui/ScrollViewBaseCell.h"

namespace Velmora {
class Button;
class Image;
class Text;
}  // namespace Velmora

namespace Lumaris {

struct UiSeasonPassCellData {
  /// The spacer before the first level.
  static constexpr int Empty = 99999;

  int id = Empty;
};

class UiSeasonPassCell : public ScrollViewBaseCell<UiSeasonPassCellData> {
 public:
  void BindFields(Fields& fields) override;
  void UpdateContent(const UiSeasonPassCellData& data) override;
  void UpdateExpSprite();

  int ItemId() const { return _itemId; }
  void ClaimFreeItem();
  void ClaimPaidItem();

 private:
  /// One of the two rewards, with its widgets.
  struct Track {
    void Bind(Fields& fields, const std::string& name);
    void ShowReward(const std::string& expression);

    bool IsPaid = false;
    Ref<Button> Face;
    Ref<Image> Icon, TowerIcon, Status, Claimable;
    Ref<Text> Value;
    std::optional<SimpleRewardInfo> Reward;
  };

  void OnAwake() override;
  void UpdateLook(const Track& track);
  void Press(const Track& track);
  void ShowPreview(const Track& track);
  /// The cell may show another level by the time of the answer, hence the copies.
  Task<> Claim(bool isPaid, int itemId, SimpleRewardInfo reward, Vec3 start);
  bool IsReached() const;
  bool IsClaimed(const Track& track) const;

  Track _free;
  Track _paid{.IsPaid = true};
  Ref<Image> imgRequiredExp;
  Ref<Text> txtRequiredExp;
  Sprite spriteCheck, spriteLock;

  int _itemId = UiSeasonPassCellData::Empty;
  int _itemExp = 0;
  bool _isClaiming = false;
};

}  // namespace Lumaris
