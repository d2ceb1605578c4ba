// Which deck this device plays with: kept in the local store, and told to the server.
#include "base/Numbers.h"
#include "game/data/store/DataSaver.h"
#include "game/data/store/DataSaverKey.h"
#include "game/framework/tasks/TaskExtension.h"
#include "game/server/Server.h"
#include "game/server/ServerModel.h"

namespace Lumaris::Models {
namespace {

constexpr int DebounceMs = 1000;

// The token is read when the send begins, so a send that was delayed uses the session of that
// moment.
Task<> SendSelection(int index) {
  co_await Server::Instance()->TowerDecksActiveUpdate(ServerModel::Instance()->Token(),
                                                      Decks::NameOf(index));
}

}  // namespace

Task<> Decks::UpdatePlayingDeckIndex() {
  // A choice stored on this device wins over the server's, and the server is told only if its
  // Active names another deck.
  if (DataSaver::Exists(DataSaverKey::LobbyPlayingDeckIndex)) {
    PlayingDeckIndex = CheckedIndex(DataSaver::Load(DataSaverKey::LobbyPlayingDeckIndex, 0));
    return Active == NameOf(PlayingDeckIndex) ? Task<>() : SendSelection(PlayingDeckIndex);
  }
  // Takes the one character after the first underscore and makes it zero-based: a 3 there gives
  // index 2. Without an underscore, npos + 1 wraps to 0 and the first character is read, so substr
  // stays in range.
  PlayingDeckIndex = CheckedIndex(ToInt(Active.substr(Active.find('_') + 1, 1)) - 1);
  DataSaver::Save(DataSaverKey::LobbyPlayingDeckIndex, PlayingDeckIndex);
  return {};
}

// Stores the choice at once but delays the request, so that quick changes send only the last one.
// If the app closes during the wait, the overload without arguments finds the stored index at its
// next call and tells the server.
void Decks::UpdatePlayingDeckIndex(int index) {
  if (_ctsId > 0) TaskExtension::Cancel(_ctsId);
  PlayingDeckIndex = CheckedIndex(index);
  DataSaver::Save(DataSaverKey::LobbyPlayingDeckIndex, PlayingDeckIndex);
  _ctsId = TaskExtension::GenerateCancellationTokenId();
  // The wait must outlive the screen whose tab was touched.
  Spawn(*ServerModel::Instance(), [&] { return SendSelectionLater(PlayingDeckIndex, _ctsId); });
}

Task<> Decks::SendSelectionLater(int index, int ctsId) {
  const bool isCancelled = co_await TaskExtension::Delay(DebounceMs, ctsId);
  int& pendingId = ServerModel::Instance()->UserInit.Tower.Decks._ctsId;
  // Clears the id only if it is still this wait's own. If wait 7 was cancelled by a touch that
  // started wait 8, clearing it would leave 8 impossible to cancel.
  if (pendingId == ctsId) pendingId = 0;
  if (!isCancelled) co_await SendSelection(index);
}

}  // namespace Lumaris::Models
