/*
 * Reads a numeric result code out of an error text and sorts it into leaving the room, marking the
 * join as refused, or doing nothing more. The first two also raise an alert that shows the code.
 */
#include "game/realtime/RelayErrorProcessor.h"

#include "base/Log.h"
#include "base/Text.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/realtime/RelayNotices.h"
#include "game/realtime/RelayServer.h"
#include "game/server/Server.h"

namespace Lumaris {

void RelayErrorProcessor::OnError(std::string_view errorInfo) {
  const int code = GetErrorCode(errorInfo);
  // A text without a usable code changes nothing, so ErrorCode keeps the last real one.
  if (code < 0) return;
  Log::Info("[RelayServer] OnErrorInfo - code : {}", code);
  ErrorCode = code;

  switch (code) {
    case MatchTypeOrIDOrUserIDError:
    case LobbyIdError:
    case CreateRoomFailByMatchId:
    case NotMatchWithServer:
    case NotDefinedErrorOnCreate: Server::Instance()->Relay->LeaveRoom(true); break;
    case JoinMatchTypeOrIDOrUserIDError:
    case JoinRoomFailByMatchId:
    case NotDefinedErrorOnJoin:
    case NotEnoughTicketByHost:
    case NotEnoughTicketByGuest: JoinError = true; break;
    // Other codes are logged and kept in ErrorCode, but return before the alert.
    default: return;
  }
  // The key is spelled this way in the locale sheet too.
  RelayNotices::AlertAlone(
      Format("{0}\n[CODE_{1}]", LocaleUtil::ToLocale("UNKNOWN_ERROR_RERTY"), code));
}

int RelayErrorProcessor::GetErrorCode(std::string_view errorInfo) {
  if (errorInfo.empty()) {
    Log::Warning("[RelayServer] OnErrorInfo - error info is null");
    return -1;
  }
  constexpr std::string_view Marker = "ResultCode='";
  std::string_view rest = errorInfo;
  // A marker without digits and a closing quote is passed over and the search goes on:
  // ResultCode='x' ResultCode='12' gives 12.
  for (size_t at = rest.find(Marker); at != rest.npos; at = rest.find(Marker)) {
    rest.remove_prefix(at + Marker.size());
    const size_t end = rest.find_first_not_of("0123456789");
    if (end != rest.npos && rest[end] == '\'') return ParseInt(rest.substr(0, end)).value_or(-1);
  }
  Log::Warning("[RelayServer] OnErrorInfo - 'ResultCode' is not exist. code : {}", errorInfo);
  return -1;
}

}  // namespace Lumaris
