// One line that the player types, composes or pastes into. It shows in its first text child.
#pragma once

#include <string>

#include "engine/ui/Button.h"

namespace Velmora {

class Text;
struct HostEvent;
enum class EKey;

class InputField : public Control {
 public:
  InputField();

  /// Also when code sets it.
  Signal<const std::string&> ValueChanged;
  /// By Enter, or by a press elsewhere.
  Signal<const std::string&> EditEnded;

  const std::string& GetText() const { return _text; }
  /// Drops what the field would not accept from the player either.
  void SetText(const std::string& text);
  /// In characters; zero for none.
  int CharacterLimit() const { return _limit; }
  void SetCharacterLimit(int limit);

  bool IsFocused() const;
  void Focus();
  /// Keeps what was being composed.
  void Unfocus();

  void BindFields(Fields& fields) override;
  void OnPointerDown(const PointerEvent& event) override;

  // For the engine.
  static Ref<InputField> Focused();
  void HandleEvent(const HostEvent& event);

 private:
  void OnAttach() override;
  void OnDisable() override;
  void OnUpdate() override;

  void HandleKey(EKey key);
  /// Replaces the bytes from `begin` to `end` by as much of `typed` as is allowed.
  void Replace(size_t begin, size_t end, const std::string& typed);
  size_t StepBack(size_t offset) const;
  size_t StepForward(size_t offset) const;
  void Show();

  Ref<Text> _label, _placeholder;
  Ref<Image> _caretImage;
  std::string _text, _composition, _placeholderKey;
  size_t _caret = 0;
  float _blinkTime = 0;
  int _limit = 0;
  bool _digitsOnly = false;
};

}  // namespace Velmora
