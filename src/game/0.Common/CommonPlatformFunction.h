#pragma once
// Pages of the platform's promotion service that several screens open: the
// players' forum, the invitation to the chat server and the notice on
// cancelling a purchase. The content ids are build values (GameSettings).
#include "engine/sdk/Platform.h"

namespace MurvaleCommon {

class CommonPlatformFunction {
public:
    // The kind of every page opened here.
    static inline engine::sdk::CustomContentType customType = engine::sdk::CustomContentType::View;

    // Each shows its page; what the platform answers is not read.
    static void OpenForum();
    static void OpenChatServer();
    // The global or the Korean notice, by the server in use.
    static void ShowCancelContract();
};

}  // namespace MurvaleCommon
