// The vistrelune-cli commands; each returns the process exit code and throws on failure.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace vst::cli {

/// A usage text thrown by a command: printed on its own lines, unlike other errors.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

int runInfo(const std::vector<std::string>& args);
int runConvert(const std::vector<std::string>& args);
int runProject(const std::vector<std::string>& args);
int runRender(const std::vector<std::string>& args);
int runExport(const std::vector<std::string>& args);
int runApply(const std::vector<std::string>& args);
int runEffects(const std::vector<std::string>& args);
int runProc(const std::vector<std::string>& args);
int runAi(const std::vector<std::string>& args);
int runPresets(const std::vector<std::string>& args);

/// Starts an offscreen QGuiApplication when none runs, so text layers can be drawn.
void ensureTextRendering();

} // namespace vst::cli
