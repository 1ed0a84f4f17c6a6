#pragma once
// The friends scene's controller. The lobby hands it every room list it
// paints, so friends can be placed in their rooms.
#include "0.Common/Records.h"
#include "engine/Event.h"
#include "engine/Object.h"

class Multi_FriendManager : public engine::Component {
public:
    static inline engine::Event<const MurvaleCommon::NewRoomData&> ROOMDATA_RECEIVE;
};
