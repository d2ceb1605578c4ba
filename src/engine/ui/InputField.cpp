/*
 * Holds a line of UTF-8 text, a caret that is a byte offset into it, and the text an input method
 * is still composing, which stays apart until it is committed. Once the fields are bound, the text
 * changes only in Replace, which filters and cuts what comes in, stores it, redraws through Show
 * and then emits ValueChanged. At most one field has the focus, in a variable that all of them
 * share, and the host's text input starts and stops with it.
 */
#include "engine/ui/InputField.h"

#include <cmath>

#include "base/Text.h"
#include "engine/Time.h"
#include "engine/assets/Fields.h"
#include "engine/host/Host.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Ui.h"

namespace Velmora {
namespace {

constexpr float BlinkSeconds = 1;
constexpr float CaretWidth = 3;
constexpr Color CaretColor = Color::FromHex(0xffe066);
constexpr float PlaceholderAlpha = 0.4f;
constexpr Vec2 LabelMargin{22, 8};
/// For a field without a limit of its own, so that a paste cannot stall the game.
constexpr int LongestText = 1000;

Ref<InputField> focused;

// The bytes of a UTF-8 character after its first look like 10xxxxxx: é is 0xc3 0xa9, and only 0xa9
// passes.
bool IsContinuationByte(char byte) { return (byte & 0xc0) == 0x80; }

Ref<Text> AddLabel(const char* name, Ref<Node> parent, Vec2 margin) {
  const Ref<Text> label = Node::Create(name, parent)->AddComponent<Text>();
  label->GetRect()->Fill();
  label->GetRect()->SetOffsets(margin, -margin);
  return label;
}

}  // namespace

InputField::InputField() : Control(1) {}

Ref<InputField> InputField::Focused() { return focused; }
bool InputField::IsFocused() const { return focused == this; }

void InputField::BindFields(Fields& fields) {
  Control::BindFields(fields);
  BIND_OPTIONAL(_text, _limit, _digitsOnly);
  fields.Optional("placeholder", _placeholderKey);
}

void InputField::OnAttach() {
  Control::OnAttach();
  _label = OwnNode().GetComponentInChildren<Text>(true);
  if (!_label) _label = AddLabel("inputText", GetNode(), LabelMargin);
  // Made only after the search above, which could otherwise take this Text for the label.
  _placeholder = AddLabel("inputPlaceholder", _label->GetNode(), {0, 0});
  _placeholder->SetKey(_placeholderKey);
  _placeholder->SetAlignment(_label->Alignment());
  _placeholder->SetOutlineColor(Color::Clear());
  _placeholder->SetAlpha(PlaceholderAlpha);
  _caretImage = Node::Create("inputCaret", _label->GetNode())->AddComponent<Image>();
  _caretImage->SetColor(CaretColor);
  _caret = _text.size();
  Show();
}

void InputField::OnDisable() {
  Control::OnDisable();
  Unfocus();
}

void InputField::SetText(const std::string& text) {
  _composition.clear();
  Replace(0, _text.size(), text);
}

void InputField::SetCharacterLimit(int limit) {
  _limit = limit;
  SetText(std::string(_text));
}

void InputField::OnPointerDown(const PointerEvent& event) {
  if (!Interactable()) return;
  Focus();
  // Composed text goes in at the caret, so a press must not move it before then.
  if (!_composition.empty()) return;
  const float x = Ui::ScreenToLocal(*_label->GetNode(), event.position).x;
  const auto distance = [&](size_t offset) { return std::abs(_label->CaretAt(offset).x - x); };
  // Walks back from the end while the step before is no farther from the press. With stops at x 0,
  // 10 and 20 and a press at 12 it goes from 20 to 10 and stays, since 0 is farther.
  _caret = _text.size();
  while (_caret > 0 && distance(StepBack(_caret)) <= distance(_caret)) _caret = StepBack(_caret);
  Show();
}

void InputField::Focus() {
  if (IsFocused() || !Interactable() || !IsActiveAndEnabled()) return;
  // Comes first, because the other field's Unfocus clears the shared reference and stops text
  // input, which would undo what follows.
  if (focused) focused->Unfocus();
  focused = this;
  _caret = _text.size();
  Host::Current().StartTextInput(Ui::ScreenRect(OwnNode()).value_or(Rect{}));
  Show();
}

void InputField::Unfocus() {
  if (!IsFocused()) return;
  // Cleared before anything is redrawn or emitted, so that Show hides the caret and a listener
  // that calls Unfocus again finds nothing to do.
  focused = nullptr;
  Host::Current().StopTextInput();
  Replace(_caret, _caret, std::exchange(_composition, {}));
  EditEnded.Emit(std::string(_text));
}

void InputField::HandleEvent(const HostEvent& event) {
  if (!Interactable()) return;
  if (event.type == EHostEvent::Text) {
    _composition.clear();
    Replace(_caret, _caret, event.text);
  } else if (event.type == EHostEvent::Composition) {
    _composition = event.text;
    Show();
  } else if (event.type == EHostEvent::KeyDown && _composition.empty()) {
    // While it composes, the keys are the input method's.
    HandleKey(event.key);
  }
}

void InputField::HandleKey(EKey key) {
  if (key == EKey::Backspace) return Replace(StepBack(_caret), _caret, {});
  if (key == EKey::Delete) return Replace(_caret, StepForward(_caret), {});
  if (key == EKey::Paste) return Replace(_caret, _caret, Host::Current().Clipboard());
  if (key == EKey::Enter) return Unfocus();
  if (key == EKey::Left) _caret = StepBack(_caret);
  if (key == EKey::Right) _caret = StepForward(_caret);
  if (key == EKey::Home) _caret = 0;
  if (key == EKey::End) _caret = _text.size();
  Show();
}

void InputField::Replace(size_t begin, size_t end, const std::string& typed) {
  std::u32string letters = ToUtf32(typed);
  std::erase_if(letters, [this](char32_t letter) {
    return IsControl(letter) || (_digitsOnly && (letter < U'0' || letter > U'9'));
  });
  std::string text = _text.substr(0, begin) + _text.substr(end);
  // Counted in UTF-16 units once the old range is gone: a limit of 5 with abcd left has room for
  // 1, so xy adds only x. The room is negative if the text already exceeds the limit; deleting
  // still works then.
  const int room = (_limit > 0 ? _limit : LongestText) - Utf16Length(text);
  const std::string accepted = TruncateUtf16(ToUtf8(letters), std::max(room, 0));
  text.insert(begin, accepted);
  _caret = begin + accepted.size();
  const bool hasChanged = std::exchange(_text, text) != text;
  Show();
  if (hasChanged) ValueChanged.Emit(text);
}

size_t InputField::StepBack(size_t offset) const {
  while (offset > 0 && IsContinuationByte(_text[--offset])) continue;
  return offset;
}

// At the end it reads the terminating zero that std::string keeps there, which is no continuation
// byte.
size_t InputField::StepForward(size_t offset) const {
  while (offset < _text.size() && IsContinuationByte(_text[++offset])) continue;
  return offset;
}

void InputField::Show() {
  if (!_label || !_placeholder || !_caretImage) return;
  _label->SetText(std::string(_text).insert(_caret, _composition));
  _placeholder->SetEnabled(_label->GetText().empty() && !IsFocused());
  _caretImage->SetEnabled(IsFocused());
  _blinkTime = 0;
  if (!IsFocused()) return;
  // The label also holds the composition, so the caret stands after it: caret 3 and 6 composed
  // bytes ask for offset 9.
  const Rect caret = _label->CaretAt(_caret + _composition.size());
  _caretImage->GetRect()->SetSize({CaretWidth, caret.height});
  _caretImage->GetNode()->SetLocalXY(caret.Center());
}

void InputField::OnUpdate() {
  if (!IsFocused()) return;
  _blinkTime = std::fmod(_blinkTime + Time::UnscaledDelta(), BlinkSeconds);
  _caretImage->SetEnabled(_blinkTime < BlinkSeconds / 2);
}

}  // namespace Velmora
