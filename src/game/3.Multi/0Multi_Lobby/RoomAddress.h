#pragma once
// The address of a room's socket, shared by joining and creating a room.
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

}  // namespace room
