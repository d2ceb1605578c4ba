/*
 * Registers the UI components with the component table, then defines tags that each stand for a
 * list of those component names.
 */
#include "engine/assets/ComponentTable.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/Ui.h"

namespace Velmora::Ui {
namespace {

void AddWidgetTag(std::string tag, std::vector<std::string> components) {
  // Every tag gets a rectangle ahead of its own components, so Row becomes RectTransform, Image,
  // RowLayout.
  components.insert(components.begin(), "RectTransform");
  ComponentTable::AddTag(std::move(tag), std::move(components));
}

}  // namespace

void RegisterComponents() {
  // The names used in the tags below all appear among these registrations, so a tag for a new
  // component needs an entry here too. LayoutElement and ToggleGroup are registered without being
  // part of a tag.
  REGISTER_COMPONENT(Button);
  REGISTER_COMPONENT(Canvas);
  REGISTER_COMPONENT(CanvasGroup);
  REGISTER_COMPONENT(CanvasScaler);
  REGISTER_COMPONENT(Clip);
  REGISTER_COMPONENT(ColumnLayout);
  REGISTER_COMPONENT(GraphicRaycaster);
  REGISTER_COMPONENT(GridLayout);
  REGISTER_COMPONENT(Image);
  REGISTER_COMPONENT(InputField);
  REGISTER_COMPONENT(LayoutElement);
  REGISTER_COMPONENT(RectTransform);
  REGISTER_COMPONENT(RowLayout);
  REGISTER_COMPONENT(ScrollView);
  REGISTER_COMPONENT(Slider);
  REGISTER_COMPONENT(Text);
  REGISTER_COMPONENT(Toggle);
  REGISTER_COMPONENT(ToggleGroup);

  AddWidgetTag("Rect", {});
  // Fitting the canvas looks for the scaler on the same node. Without the raycaster, TakesPointer
  // gives false and the widgets get no pointer.
  AddWidgetTag("Canvas", {"CanvasScaler", "Canvas", "GraphicRaycaster"});
  AddWidgetTag("Group", {"CanvasGroup"});
  AddWidgetTag("Clip", {"Clip"});
  AddWidgetTag("Text", {"Text"});
  AddWidgetTag("Image", {"Image"});
  AddWidgetTag("Panel", {"Image"});
  AddWidgetTag("Row", {"Image", "RowLayout"});
  AddWidgetTag("Column", {"Image", "ColumnLayout"});
  AddWidgetTag("Grid", {"Image", "GridLayout"});
  AddWidgetTag("Button", {"Image", "Button"});
  AddWidgetTag("Toggle", {"Image", "Toggle"});
  AddWidgetTag("Slider", {"Image", "Slider"});
  AddWidgetTag("InputField", {"Image", "InputField"});
  // The clip keeps content that is scrolled outside the rectangle from showing or taking the
  // pointer.
  AddWidgetTag("ScrollView", {"Image", "Clip", "ScrollView"});
}

}  // namespace Velmora::Ui
