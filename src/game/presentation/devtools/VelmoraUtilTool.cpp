/*
 * Gives developers two jobs in one panel: asking the server to parse and release the statics, and
 * turning a JSON file into two compact forms. Both report in the same log text, so the latest
 * message replaces the one before.
 */
#include "game/presentation/devtools/VelmoraUtilTool.h"

#include <stdexcept>

#include "base/CompactJson.h"
#include "base/Files.h"
#include "engine/assets/Fields.h"
#include "engine/assets/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/framework/config/VmGameConfig.h"
#include "game/presentation/devtools/FileDialog.h"
#include "game/server/ApiConfig.h"
#include "game/server/ServerRequester.h"
#include "platform/http/Http.h"

namespace Lumaris {

void VelmoraUtilTool::Open() {
  // Thrown before the template is loaded, so on the live service no panel is created.
  if (VmGameConfig::IsLive()) throw std::logic_error("The live service has no stage tool");
  Template::Load("Tools/VelmoraUtilTool").Instantiate();
}

void VelmoraUtilTool::BindFields(Fields& fields) {
  BIND(btnStaticRelease, btnJsonCompressor, txtLog, fileDialog);
}

void VelmoraUtilTool::OnAwake() {
  btnStaticRelease->Clicked.Subscribe(this, [this] { ReleaseStatics(); });
  btnJsonCompressor->Clicked.Subscribe(this, [this] {
    fileDialog->ShowLoadDialog("Load", "Select", [this](const auto& path) { Compress(path); });
  });
}

Routine VelmoraUtilTool::ReleaseStatics() {
  // Disabled until the response arrives, so that a second click cannot start another release. It
  // is enabled again whether the request failed or not.
  btnStaticRelease->SetInteractable(false);
  txtLog->SetText("스태틱 배포중");
  const HttpResponse response = co_await Http::Send(ServerRequester::CreateRequest(
      ApiConfig::Instance()->GetUrl(), EServerApi::TestStatikParse, {}));
  btnStaticRelease->SetInteractable(true);
  txtLog->SetText(response.Failed() ? "스태틱 오류 : " + response.Error : "스태틱 배포 완료");
}

void VelmoraUtilTool::Compress(const std::string& path) {
  const std::optional<std::string> text = Files::Read(path);
  if (!text) return txtLog->SetText("Cannot read " + path);
  std::string cause;
  const std::optional<Json> tree = Json::TryParse(*text, &cause);
  if (!tree) return txtLog->SetText(cause);

  // The results lie beside the source: stage.json gives stage.json_compressed and
  // stage.json_binary_compressed.
  std::error_code error = Files::Write(path + "_compressed", CompactJson::ToCompressedForm(*tree));
  // The binary form is written only if the first write succeeded, so the message below tells of
  // the first failure.
  if (!error) error = Files::Write(path + "_binary_compressed", CompactJson::ToBinaryForm(*tree));
  txtLog->SetText(error ? error.message() : "Compressed " + path);
}

}  // namespace Lumaris
