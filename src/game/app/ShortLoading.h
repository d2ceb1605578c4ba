// A small animated busy mark.
#pragma once

#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "game/Namespace.h"

namespace Lumaris {

class ShortLoading : public Component {
 public:
  void BindFields(Fields& fields) override { BIND(animator); }

  /// Starts the animation over if the mark is shown already.
  void Display() {
    SetActive(true);
    animator->Rebind();
    animator->Play("ShortLoading_idle");
  }

  void Hide() { SetActive(false); }

 private:
  Ref<Animator> animator;
};

}  // namespace Lumaris
