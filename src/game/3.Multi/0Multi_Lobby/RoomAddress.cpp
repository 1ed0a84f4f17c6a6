#include "3.Multi/0Multi_Lobby/RoomAddress.h"

#include "0.Common/WebDispatcher.h"
#include "net/Net.h"

namespace room {

std::string SocketAddress(const WebDispatcher& web, const MurvaleCommon::AccountInfo& account,
                          std::string_view roomId, const std::optional<std::string>& password) {
    std::string address = web.socketURL + ":8080/hub/free/room/" + net::UrlEncode(roomId);
    address += "/ws?userId=" + std::to_string(account.Id);
    address += "&userNickname=" + net::UrlEncode(account.NickName);
    address += "&lp=" + std::to_string(account.Lpoints);
    if (web.urlIndex == 0) address += "&title=" + std::to_string(account.Title);
    if (password) address += "&password=" + net::UrlEncode(*password);
    return address;
}

}  // namespace room
