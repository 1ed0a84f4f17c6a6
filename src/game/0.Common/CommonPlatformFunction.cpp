/*
 * Opens the platform's content pages by passing a content id from the settings to the SDK, all
 * with the same content type.
 */
#include "0.Common/CommonPlatformFunction.h"

#include <string>

#include "0.Common/GameSettings.h"
#include "0.Common/WebDispatcher.h"

namespace MurvaleCommon {
namespace {

void ShowContent(const std::string& contentId) {
    engine::sdk::Sdk().ShowCustomContent(CommonPlatformFunction::customType, contentId, {});
}

}  // namespace

void CommonPlatformFunction::OpenForum() { ShowContent(GameSettings::Get().forumContentId); }

void CommonPlatformFunction::OpenChatServer() { ShowContent(GameSettings::Get().chatServerContentId); }

void CommonPlatformFunction::ShowCancelContract() {
    const auto* dispatcher = WebDispatcher::Instance();
    // Without a dispatcher the server counts as not foreign, so the Korean notice is the fallback.
    const bool isForeign = dispatcher && dispatcher->isForeign;
    const auto& settings = GameSettings::Get();
    ShowContent(isForeign ? settings.cancelContractGlobalContentId : settings.cancelContractKoreanContentId);
}

}  // namespace MurvaleCommon
