// The change of push consent that `PopupPushAlert` confirms.
#pragma once

namespace Lumaris {

enum class PushStatus { PushOn, PushOff, NightOn, NightOff };

}  // namespace Lumaris
