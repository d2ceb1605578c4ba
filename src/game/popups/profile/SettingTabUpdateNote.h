// The update notes of the sheet, in the playing language, each cell as tall as its lines need.
#pragma once

#include "game/ui/ScrollViewController.h"

namespace Velmora {
class Image;
class Text;
}  // namespace Velmora

namespace Lumaris {

struct SettingTabUpdateNoteItem {
  std::string date;
  std::string title;
  std::string contents;
  int cellHeight = 0;
};

class SettingTabUpdateNote : public ScrollViewController<SettingTabUpdateNoteItem> {
 public:
  static constexpr int DateHeight = 32;
  static constexpr int TitleHeight = 50;
  static constexpr int ContentsHeightByLine = 31;
  /// The height of a note without line breaks.
  static constexpr int BaseHeight = 173;

  void SetUp();
  void Dispose() {}
  void UpdateList();
  float GetCellSize(int index) const override;

  /// A note's entry in `language`, else in English, as plain text.
  static std::string TextIn(const std::string& json, const std::string& language);

 private:
  void OnEnable() override;
};

class SettingTabUpdateNoteCell : public ScrollViewBaseCell<SettingTabUpdateNoteItem> {
 public:
  void BindFields(Fields& fields) override;
  void UpdateContent(const SettingTabUpdateNoteItem& item) override;
  float GetCellSize() const override { return static_cast<float>(_item.cellHeight); }

 private:
  Ref<Image> imgBg;
  Ref<Text> txtDate, txtTitle, txtContents;
  SettingTabUpdateNoteItem _item;
};

}  // namespace Lumaris
