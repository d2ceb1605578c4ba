// The stage tool's utility screen: it has the server deploy its sheets, and packs JSON files.
#pragma once

#include <string>

#include "engine/scene/Node.h"
#include "engine/tasks/Task.h"
#include "game/Namespace.h"

namespace Velmora {
class Button;
class Text;
}  // namespace Velmora

namespace Lumaris {

class FileDialog;

class VelmoraUtilTool : public Component {
 public:
  /// In place of the game. Throws in the live service.
  static void Open();

  void BindFields(Fields& fields) override;

 private:
  void OnAwake() override;
  Routine ReleaseStatics();
  /// Writes the two compact forms beside the file.
  void Compress(const std::string& path);

  Ref<Button> btnStaticRelease, btnJsonCompressor;
  Ref<Text> txtLog;
  Ref<FileDialog> fileDialog;
};

}  // namespace Lumaris
