// vistrelune-cli: the engine from the command line.
#include "Commands.h"

#include "project/ProjectFormat.h"

#include <cstdio>
#include <exception>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

const char* kUsage = "usage: vistrelune-cli COMMAND ...\n"
                     "  info FILE [--page N]\n"
                     "  convert IN OUT [--page N] [--quality Q] [--resize WxH | --scale P%] "
                     "[--filter NAME] [--params FILE]\n"
                     "  project info P.vstl\n"
                     "  project from-images OUT.vstl [--layers] IMG...\n"
                     "  render P.vstl OUT [--variant NAME]\n"
                     "  export P.vstl --format EXT --out DIR [--name BASE] "
                     "[--variants default|other|all] [--size WxH | --scale P%]\n"
                     "  apply IN OUT --effect TEXT [--effect TEXT ...]\n"
                     "  effects\n"
                     "  proc IN OUT OPERATION [name=value ...]\n"
                     "  ai EDIT IN OUT [--prompt T] [--search T] [--select T] [--background T] "
                     "[--left N --up N --right N --down N] [--creativity X] "
                     "[--mode conservative|creative|fast] [--mask FILE] [--key-file F] "
                     "[--base-url URL]\n"
                     "  presets list|apply|variants ... (see presets)\n"
                     "  help, --help, -h: this text\n"
                     "Pages (--page) count from 0.\n";

bool asksForHelp(const std::string& command) {
    return command == "help" || command == "--help" || command == "-h";
}

} // namespace

int main(int argc, char** argv) {
    // Each command is looked up by the first argument and receives only the arguments that follow
    // it.
    const std::map<std::string, std::function<int(const std::vector<std::string>&)>> commands = {
        { "info", vst::cli::runInfo },
        { "convert", vst::cli::runConvert },
        { "project", vst::cli::runProject },
        { "render", vst::cli::runRender },
        { "export", vst::cli::runExport },
        { "apply", vst::cli::runApply },
        { "effects", vst::cli::runEffects },
        { "proc", vst::cli::runProc },
        { "ai", vst::cli::runAi },
        { "presets", vst::cli::runPresets },
    };
    // Registered before dispatch, so project format support is in place whichever command runs.
    vst::project::registerProjectFormat();
    // With no command, the usage goes to stderr with exit code 2, the same code as an unknown
    // command. Failures inside a command give 1.
    if (argc < 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // Help goes to stdout and exits with 0.
    if (asksForHelp(argv[1])) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    auto it = commands.find(argv[1]);
    if (it == commands.end()) {
        std::fprintf(stderr, "error: unknown command \"%s\"\n%s", argv[1], kUsage);
        return 2;
    }
    try {
        // argv[2] onward become the command's arguments, so "vistrelune-cli info a.png" passes
        // {"a.png"}.
        return it->second(std::vector<std::string>(argv + 2, argv + argc));
    } catch (const vst::cli::UsageError& e) {
        std::fprintf(stderr, "error: %s\n", e.what()); // kept on its lines
        return 1;
    } catch (const std::exception& e) {
        std::string msg = e.what();
        // Other messages are flattened to one line so each of these errors prints as a single line
        // on stderr.
        for (auto& c : msg)
            if (c == '\n' || c == '\r') c = ' ';
        std::fprintf(stderr, "error: %s\n", msg.c_str());
        return 1;
    }
}
