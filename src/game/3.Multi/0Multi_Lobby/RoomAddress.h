#pragma once
// The address of a room's socket and its connection, shared by joining and
// creating a room.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "0.Common/Records.h"

class WebDispatcher;

namespace room {

// socketURL + ":8080/hub/free/room/<id>/ws?userId=..&userNickname=..&lp=.."
// then "&title=" on the development server only, and "&password=" when a
// password is given (even an empty one). Every value is percent-encoded
// (UTF-8), so a nickname or password cannot add or change a query field.
std::string SocketAddress(const WebDispatcher& web, const MurvaleCommon::AccountInfo& account,
                          std::string_view roomId, const std::optional<std::string>& password);

// Puts a new socket, connecting to address, in the dispatcher's room slot; the
// one there before is closed with its handlers detached, so it calls no one.
void ConnectRoomSocket(WebDispatcher& web, const std::string& address, std::function<void()> onOpen,
                       std::function<void(const std::string& error, long status)> onError);

}  // namespace room
