// Gives the text on its node the text of a locale key, once.
#pragma once

#include <string>

#include "engine/scene/Component.h"

namespace Velmora {

class LocaleText : public Component {
 public:
  void BindFields(Fields& fields) override;

 private:
  void OnAwake() override;

  std::string txtLocaleKey;
};

}  // namespace Velmora
