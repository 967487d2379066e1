/*
 * Chooses the base address for AI requests: a non-blank environment variable first, then a
 * non-blank setting, else the service's default origin.
 */
#include "AiServiceAddress.h"

#include "ApiKeyText.h"
#include "StabilityAI.API.h"

#include <cstdlib>

namespace vst::ai {

std::string aiServiceBaseUrl(const std::string& setting) {
    if (const char* value = std::getenv(kAiBaseUrlVariable)) {
        const std::string fromEnvironment = trimmedKey(value);
        if (!fromEnvironment.empty()) return fromEnvironment;
    }
    const std::string fromSetting = trimmedKey(setting);
    return fromSetting.empty() ? TStabilityAIAPI::kDefaultBaseUrl : fromSetting;
}

} // namespace vst::ai
