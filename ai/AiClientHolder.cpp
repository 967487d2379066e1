/*
 * Holds one process-wide AI client behind a mutex. Readers get a copy of the shared_ptr, so a
 * client that is replaced stays alive until the last copy is dropped.
 */
#include "AiClientHolder.h"

#include "ApiKeyText.h"

#include <mutex>

namespace vst::ai {
namespace {
std::mutex& holderMutex() {
    // Function-local statics are initialised once, on first use, even when threads race.
    static std::mutex mutex;
    return mutex;
}
std::shared_ptr<IStabilityAI>& holder() {
    static std::shared_ptr<IStabilityAI> client;
    return client;
}
} // namespace

std::shared_ptr<IStabilityAI> currentAiClient() {
    std::lock_guard lock(holderMutex());
    return holder();
}

void setCurrentAiClient(std::shared_ptr<IStabilityAI> client) {
    std::shared_ptr<IStabilityAI> old;
    {
        std::lock_guard lock(holderMutex());
        old = std::exchange(holder(), std::move(client));
    }
    // `old` goes here, outside the lock; a running request may still hold it.
}

bool replaceAiClientForKey(const std::string& key, const std::string& baseUrl) {
    const std::string trimmed = trimmedKey(key);
    // A key that is blank after trimming changes nothing and reports false.
    if (trimmed.empty()) return false;
    auto client = TStabilityAIFactory::CreateInstance(trimmed);
    // An empty baseUrl leaves the client's own default address.
    if (!baseUrl.empty()) client->setBaseURL(baseUrl);
    setCurrentAiClient(std::move(client));
    return true;
}

} // namespace vst::ai
