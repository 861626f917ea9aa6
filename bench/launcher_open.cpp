// A cached `open` through the `./pathlark` launcher against Vim's start-up
// (`vim -u NONE -es +q`), and what the launcher's up-to-date check costs, each
// command run in turns with the others, RUNS times (default 40):
//
// - `vim -u NONE -es +q`;
// - `open --at examples/demo/App.dpr:3:8` of the built program and of the
//   launcher, the name's folder already in the history (a cached open);
// - `--version` of both, whose difference is the launcher: its shell and the
//   program's walk of the clone for a changed source.
//
//     scripts/setup bench      # vim
//     cmake --preset release && cmake --build --preset release
//     build/release/bin/launcher_open [--runs N]
//
// The launcher must find the clone built: a first run outside the figures
// builds it when a source changed.

#include "support/QuietRun.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs the command with its output thrown away; its time in milliseconds, or
// a negative one when it failed.
double Run(const std::vector<std::string>& command) {
    const support::QuietRun run = support::RunQuietly(command);
    return run.status == 0 ? run.milliseconds : -1;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    int runs = 40;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: launcher_open [--runs N]\n");
            return 2;
        }
    }
    const fs::path root = PATHLARK_SOURCE_DIR;
    const std::string launcher = (root / "pathlark").string();
    const std::string program =
        (fs::canonical("/proc/self/exe").parent_path() / "pathlark").string();
    char pattern[] = "/tmp/launcher_open.XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        std::fprintf(stderr, "launcher_open: no temporary folder\n");
        return 2;
    }
    const std::string store = std::string(pattern) + "/registry.reg";
    fs::current_path(root);
    const std::vector<std::string> vim = {"vim", "-u", "NONE", "-es", "+q"};
    const std::vector<std::string> open = {"--registry", store, "open", "--at",
                                           "examples/demo/App.dpr:3:8"};
    const auto with = [](std::string first, const std::vector<std::string>& rest) {
        std::vector<std::string> command{std::move(first)};
        command.insert(command.end(), rest.begin(), rest.end());
        return command;
    };
    // The library path, the first open (which fills the history) and a run
    // that builds the clone when needed.
    if (Run(with(launcher, {"--registry", store, "library-path", "examples/demo/lib"})) < 0 ||
        Run(with(launcher, open)) < 0) {
        std::fprintf(stderr, "launcher_open: the launcher could not open the demo's unit\n");
        return 1;
    }
    const bool withVim = Run(vim) >= 0;
    if (!withVim) {
        std::printf("vim is not installed (scripts/setup bench): no figures for it\n");
    }
    struct Measured {
        const char* label;
        std::vector<std::string> command;
        std::vector<double> times;
    };
    std::vector<Measured> measured = {
        {"vim -u NONE -es +q", vim, {}},
        {"open, the built program", with(program, open), {}},
        {"open, through the launcher", with(launcher, open), {}},
        {"--version, the built program", {program, "--version"}, {}},
        {"--version, through the launcher", {launcher, "--version"}, {}},
    };
    if (!withVim) {
        measured.erase(measured.begin());
    }
    bool failed = false;
    for (int run = 0; run < runs; ++run) {
        for (Measured& each : measured) {
            const double time = Run(each.command);
            failed = failed || time < 0;
            each.times.push_back(std::max(time, 0.0));
        }
    }
    std::printf("%d runs each, medians in milliseconds\n", runs);
    for (const Measured& each : measured) {
        std::printf("%-36s %7.2f\n", each.label, Median(each.times));
    }
    const auto median = [&measured](const char* label) {
        for (const Measured& each : measured) {
            if (std::strcmp(each.label, label) == 0) {
                return Median(each.times);
            }
        }
        return 0.0;
    };
    std::printf("the launcher's shell and check      %7.2f   (target 2.00 or less)\n",
                median("--version, through the launcher") - median("--version, the built program"));
    if (withVim) {
        std::printf("open through the launcher / vim     %7.2f   (target 1.50 or less)\n",
                    median("open, through the launcher") / median("vim -u NONE -es +q"));
        std::printf("open of the built program / vim     %7.2f\n",
                    median("open, the built program") / median("vim -u NONE -es +q"));
    }
    fs::remove_all(pattern);
    if (failed) {
        std::fprintf(stderr, "launcher_open: a command failed\n");
    }
    return failed ? 1 : 0;
}
