// What a picture costs: `pathlark` run with and without --picture on the
// same command, the Open File dialog (open NAME) and the configuration form
// (paths, on its custom page and on its library page), each run RUNS times;
// the difference of the medians is the painting of the whole dialog, its
// composition and the writing of the SVG document (and, with a converter on
// the machine, of a PNG).
//
//     cmake --preset release && cmake --build --preset release
//     build/release/bin/picture_command            # the pathlark beside it
//     build/release/bin/picture_command --runs 50 --program PATH

#include "support/ProgramRun.h"
#include "support/TemporaryFolder.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string WindowsPath(const fs::path& path) {
    std::string text = "Z:" + path.string();
    std::replace(text.begin(), text.end(), '/', '\\');
    return text;
}

// Doubles each backslash, as a quoted string of the REGEDIT4 text needs: Z:\tmp becomes Z:\\tmp.
// Nothing else is changed, so the text must not hold a double quote. Apply it once per text; a
// second pass would double the backslashes again.
std::string Escaped(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
    }
    return escaped;
}

// The runs of one variant of a command: a time in milliseconds for each run, but the status of the
// latest run alone.
struct Timing {
    std::vector<double> times;
    int status = 0;
    // Sorts a copy, so the times stay in the order of the runs. With an even count it takes the
    // upper of the two middle values: for 20 runs that is index 10, the eleventh smallest.
    double Median() const {
        std::vector<double> sorted = times;
        std::sort(sorted.begin(), sorted.end());
        return sorted.empty() ? 0 : sorted[sorted.size() / 2];
    }
};

// Times the program from start to end as a caller sees it, so process start and loading the store
// count too. They occur in every variant and largely cancel out when two medians are subtracted.
void Run(const std::string& program, const std::vector<std::string>& arguments,
         const fs::path& folder, Timing& timing) {
    const auto start = std::chrono::steady_clock::now();
    const support::RunResult result = support::RunProgram(program, arguments, folder, [] {});
    const auto stop = std::chrono::steady_clock::now();
    timing.times.push_back(std::chrono::duration<double, std::milli>(stop - start).count());
    timing.status = result.status;
}

} // namespace

int main(int argc, char** argv) {
    int runs = 20;
    // Resolved through the running executable, not the current folder, so the default works from
    // wherever the benchmark is started.
    std::string program = (fs::canonical("/proc/self/exe").parent_path() / "pathlark").string();
    // Options are read as pairs of name and value. A last name without a value ends the loop
    // unread, and a pair with an unknown name is passed over.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--runs") == 0) {
            // Text that is no number gives 0 from atoi and is raised to 1, so there is at least
            // one time to take a median of.
            runs = std::max(1, std::atoi(argv[i + 1]));
        } else if (std::strcmp(argv[i], "--program") == 0) {
            program = argv[i + 1];
        }
    }
    if (access(program.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "picture_command: no program %s (--program PATH)\n", program.c_str());
        return 2;
    }

    // Two lists of folders, some of them missing, and a history.
    TemporaryFolder temporary("pathlark-picture-bench");
    const fs::path root = temporary.Root();
    std::string library;
    std::string custom;
    for (int i = 0; i < 12; ++i) {
        const fs::path folder = root / ("units" + std::to_string(i));
        // Folders 0, 3, 6 and 9 are listed but not created, so four of the twelve are missing.
        // units1 must be among the created ones, as Greeter.pas is written into it below.
        if (i % 3 != 0) {
            fs::create_directories(folder);
        }
        library += (library.empty() ? "" : ";") + WindowsPath(folder);
        // Here the folder is the value's name and the data alternates between 0 and 1. The path is
        // escaped at once, while the library list is kept plain and escaped as a whole when the
        // store is written.
        custom +=
            "\"" + Escaped(WindowsPath(folder)) + "\"=dword:0000000" + std::to_string(i % 2) + "\n";
    }
    support::WriteFile(root / "units1" / "Greeter.pas", "unit Greeter;\n");
    const fs::path store = root / "registry.reg";
    support::WriteFile(store, "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Delphi\\4.0\\Library]\n"
                              "\"Search Path\"=\"" +
                                  Escaped(library) +
                                  "\"\n\n[HKEY_CURRENT_USER\\Software\\Delphi\\4.0\\Pathlark "
                                  "Expert]\n\"AutoLoad\"=\"0\"\n\n"
                                  "[HKEY_CURRENT_USER\\Software\\Delphi\\4.0\\Pathlark "
                                  "Expert\\CustomPaths]\n" +
                                  custom +
                                  "\n[HKEY_CURRENT_USER\\Software\\Delphi\\4.0\\Pathlark "
                                  "Expert\\OpenHistory]\n\"Greeter\"=\"" +
                                  Escaped(WindowsPath(root / "units1")) + "\\\\\"\n");
    const std::vector<std::string> base = {"--registry", store.string()};

    struct Case {
        const char* name;
        std::vector<std::string> command;
    };
    const Case cases[] = {
        {"Open File dialog (open Greeter)", {"open", "Greeter"}},
        {"configuration form, custom page (paths)", {"paths"}},
        {"configuration form, library page (paths)", {"--picture-page", "Library path", "paths"}},
    };
    std::printf("pathlark with and without --picture, median of %d runs each\n\n", runs);
    std::printf("%-44s %10s %10s %10s %10s\n", "", "without", "svg", "png", "svg cost");
    for (const Case& c : cases) {
        // The page option belongs to --picture, so the plain run leaves out the option and its
        // value, the first two words. The library page case is thus measured against a bare
        // "paths", just like the custom page case.
        const bool pageOnly = c.command.front() == "--picture-page";
        std::vector<std::string> plain = base;
        plain.insert(plain.end(), c.command.begin() + (pageOnly ? 2 : 0), c.command.end());
        std::vector<std::string> svg = base;
        svg.insert(svg.end(), {"--picture", (root / "dialog.svg").string()});
        svg.insert(svg.end(), c.command.begin(), c.command.end());
        std::vector<std::string> png = base;
        png.insert(png.end(), {"--picture", (root / "dialog.png").string()});
        png.insert(png.end(), c.command.begin(), c.command.end());
        // Taken in turns, so that a drift of the machine touches all three.
        Timing without;
        Timing withSvg;
        Timing withPng;
        for (int run = 0; run < runs; ++run) {
            Run(program, plain, root, without);
            Run(program, svg, root, withSvg);
            Run(program, png, root, withPng);
        }
        char pngText[32] = "no converter";
        // A failed PNG run leaves the placeholder in the column and does not fail the benchmark;
        // the check after the row looks at the other two variants only.
        if (withPng.status == 0) {
            std::snprintf(pngText, sizeof pngText, "%.1f ms", withPng.Median());
        }
        std::printf("%-44s %7.1f ms %7.1f ms %10s %7.1f ms\n", c.name, without.Median(),
                    withSvg.Median(), pngText, withSvg.Median() - without.Median());
        if (without.status != 0 || withSvg.status != 0) {
            std::fprintf(stderr, "picture_command: %s ended with status %d / %d\n", c.name,
                         without.status, withSvg.status);
            return 1;
        }
    }
    // Every case writes to the same dialog.svg, so what remains here is the picture of the last
    // case.
    std::printf("\nsvg size of the last: %zu bytes\n",
                static_cast<std::size_t>(fs::file_size(root / "dialog.svg")));
    return 0;
}
