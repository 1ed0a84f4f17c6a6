#include "engine/sdk/Platform.h"

#include "engine/Scheduler.h"
#include "engine/sdk/LocalPlatform.h"

namespace engine::sdk {
namespace {

std::unique_ptr<Platform>& Slot() {
    // The scheduler is made first so it outlives the platform at exit: a
    // platform's pending callbacks are unhooked from it when it goes.
    Scheduler::Get();
    static std::unique_ptr<Platform> platform;
    return platform;
}

}  // namespace

Result Result::Ok() { return {}; }

Result Result::Failure(Code error, Code result, std::string errorMessage, std::string resultMessage) {
    Result r;
    r.success = false;
    r.errorCode = error.value;
    r.errorName = error.name;
    r.resultCode = result.value;
    r.resultName = result.name;
    r.errorMessage = std::move(errorMessage);
    r.resultMessage = std::move(resultMessage);
    return r;
}

const char* AdKindName(AdKind kind) {
    switch (kind) {
        case AdKind::Banner: return "banner";
        case AdKind::Interstitial: return "interstitial";
        case AdKind::RewardedVideo: return "rewarded video";
    }
    return "ad";
}

Platform& Sdk() {
    auto& platform = Slot();
    if (!platform) platform = std::make_unique<LocalPlatform>();
    return *platform;
}

std::unique_ptr<Platform> SetPlatform(std::unique_ptr<Platform> platform) {
    auto previous = std::move(Slot());
    Slot() = std::move(platform);
    return previous;
}

}  // namespace engine::sdk
