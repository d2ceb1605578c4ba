// How the server client tells the player about a failure. The texts are localised already.
#pragma once

#include <string>

#include "engine/tasks/Task.h"
#include "game/Namespace.h"

namespace Lumaris {

/// Shows the game's popups. A test derives from it to see what would be shown.
class ServerPrompts {
 public:
  virtual ~ServerPrompts() = default;

  /// Ends when the player has pressed the button.
  virtual Task<> ShowError(std::string text, std::string buttonKey);
  /// Closing this alert resets the app.
  virtual void ShowFatalError(std::string text);
  virtual void ShowNotification(std::string text);
  /// Gives true if the player wants another try.
  virtual Task<bool> OfferRetry(std::string text);
};

}  // namespace Lumaris
