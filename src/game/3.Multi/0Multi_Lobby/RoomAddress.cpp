/*
 * Builds the address of a room's WebSocket from the account and room id, and swaps the
 * dispatcher's room socket for a new one. The caller passes the address from the first step to the
 * second, with its own handlers for open and error.
 */
#include "3.Multi/0Multi_Lobby/RoomAddress.h"

#include <memory>
#include <utility>

#include "0.Common/WebDispatcher.h"
#include "net/Net.h"
#include "net/WebSocket.h"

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

void ConnectRoomSocket(WebDispatcher& web, const std::string& address, std::function<void()> onOpen,
                       std::function<void(const std::string& error, long status)> onError) {
    if (web.ingameWebSocket) {
        web.ingameWebSocket->DetachHandlers();
        web.ingameWebSocket->Close();
    }
    auto socket = std::make_shared<net::WebSocket>();
    socket->OnOpen = std::move(onOpen);
    socket->OnError = std::move(onError);
    // The handlers and the slot are set before connecting, so a callback finds the new socket in
    // place.
    web.ingameWebSocket = socket;
    web.ConnectSocket(*socket, address);
}

}  // namespace room
