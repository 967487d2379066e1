// Where the editor sends its AI requests: the service's own origin unless a setting or the
// environment names another (a company gateway, a test fake).
#pragma once

#include <string>

namespace vst::ai {

/// The environment variable that overrides the setting, as the CLI's --base-url does.
inline constexpr const char* kAiBaseUrlVariable = "VISTRELUNE_AI_BASE_URL";

/// The variable when set and not blank, else `setting` when not blank, else the service's
/// HTTPS origin. Surrounding blanks are dropped.
std::string aiServiceBaseUrl(const std::string& setting);

} // namespace vst::ai
