// What "go to definition" costs through `pathlark lsp`, from the moment the
// request is written to the moment its answer is read, against a run of
// `pathlark open --at` on the same name:
//
// - the name the history keeps (the folder cache answers): REQUESTS
//   requests, median and 90th percentile;
// - the same name not cached: before each of UNCACHED requests another
//   command (`pathlark history --remove`, not timed) makes the history
//   forget it, so the server reads the changed store and the search walks
//   the three library folders of 200 units each to the last; and RUNS runs
//   of `pathlark open --at` on it, cached and not;
// - the server's resident memory every 1,000 requests over MEMORY requests
//   on the cached name, which should stay flat.
//
//     cmake --preset release && cmake --build --preset release
//     build/release/bin/lsp_definition      # the pathlark beside it
//     build/release/bin/lsp_definition --requests 1000 --uncached 200 --runs 30 --memory 10000

#include "support/LanguageClient.h"
#include "support/ProgramRun.h"
#include "support/TemporaryFolder.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

struct Figures {
    std::vector<double> milliseconds;
    double At(double share) const {
        std::vector<double> sorted = milliseconds;
        std::sort(sorted.begin(), sorted.end());
        return sorted.empty() ? 0
                              : sorted[std::min(sorted.size() - 1,
                                                static_cast<std::size_t>(share * sorted.size()))];
    }
};

double Since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

long ResidentKilobytes(pid_t process) {
    std::ifstream status("/proc/" + std::to_string(process) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::atol(line.c_str() + 6);
        }
    }
    return -1;
}

std::string UnitName(int index) {
    char name[16];
    std::snprintf(name, sizeof name, "Unit%04d", index);
    return name;
}

class Server {
public:
    // Started in the workspace folder, as editors start their servers.
    Server(const std::string& program, const fs::path& store, const fs::path& folder)
        : FClient(program, {"--registry", store.string(), "lsp"},
                  (store.parent_path() / "lsp.log").string(), [folder] {
                      if (chdir(folder.c_str()) != 0) {
                          _exit(126);
                      }
                  }) {}

    json Call(const std::string& method, const json& params) {
        FClient.Send(
            json{{"jsonrpc", "2.0"}, {"id", ++FId}, {"method", method}, {"params", params}}.dump());
        while (true) {
            const auto body = FClient.Receive(60);
            if (!body) {
                std::fprintf(stderr, "lsp_definition: the server stopped answering\n");
                std::exit(2);
            }
            json message = json::parse(*body);
            if (message.contains("id") && message["id"] == FId) {
                return message;
            }
        }
    }
    void Notify(const std::string& method, const json& params) {
        FClient.Send(json{{"jsonrpc", "2.0"}, {"method", method}, {"params", params}}.dump());
    }
    // Milliseconds from writing a definition request to reading its answer,
    // which must name `expected`.
    double Definition(const std::string& uri, int line, int character,
                      const std::string& expected) {
        const auto start = Clock::now();
        json answer = Call("textDocument/definition",
                           {{"textDocument", {{"uri", uri}}},
                            {"position", {{"line", line}, {"character", character}}}});
        const double took = Since(start);
        if (!answer.contains("result") || !answer["result"].is_array() ||
            answer["result"].empty() ||
            answer["result"][0]["uri"].get<std::string>().find(expected) == std::string::npos) {
            std::fprintf(stderr, "lsp_definition: unexpected answer %s\n", answer.dump().c_str());
            std::exit(2);
        }
        return took;
    }
    // Returns once the server did everything asked before (it writes the
    // store right after an answer): requests are handled in order.
    void Settle() { Call("pathlark/settle", json::object()); }
    void Stop() {
        Call("shutdown", json::object());
        Notify("exit", json::object());
        FClient.Wait();
    }
    pid_t Process() const { return FClient.Process(); }

private:
    support::LanguageClient FClient;
    int FId = 0;
};

} // namespace

int main(int argc, char** argv) {
    int requests = 1000;
    int runs = 30;
    int uncachedRequests = 200;
    int memoryRequests = 10000;
    std::string program = (fs::canonical("/proc/self/exe").parent_path() / "pathlark").string();
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--requests") == 0) {
            requests = std::max(1, std::atoi(argv[i + 1]));
        } else if (std::strcmp(argv[i], "--uncached") == 0) {
            uncachedRequests = std::max(1, std::atoi(argv[i + 1]));
        } else if (std::strcmp(argv[i], "--runs") == 0) {
            runs = std::max(1, std::atoi(argv[i + 1]));
        } else if (std::strcmp(argv[i], "--memory") == 0) {
            memoryRequests = std::max(1000, std::atoi(argv[i + 1]));
        } else if (std::strcmp(argv[i], "--program") == 0) {
            program = argv[i + 1];
        }
    }
    if (access(program.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "lsp_definition: no program %s (--program PATH)\n", program.c_str());
        return 2;
    }

    // Three library folders of 200 units each; Greeter and the units
    // searched once lie in the last. The document names each of them.
    TemporaryFolder temporary("pathlark-lsp-bench");
    const fs::path folder = temporary.Root();
    // The store lies apart, as in a user's configuration folder: each save
    // changes its folder, whose listing the listings cache then reads again
    // for a moment, and it is to be no folder the search passes through.
    TemporaryFolder storeFolder("pathlark-lsp-bench-store");
    const fs::path store = storeFolder.Root() / "registry.reg";
    std::string text = "program App;\nuses Greeter;\n";
    for (const char* library : {"lib1", "lib2", "lib3"}) {
        fs::create_directories(folder / library);
        for (int index = 0; index < 200; ++index) {
            std::ofstream(folder / library /
                          (std::string(library) + "_" + UnitName(index) + ".pas"))
                << "unit X;\n";
        }
    }
    std::ofstream(folder / "lib3" / "Greeter.pas") << "unit Greeter;\n";
    const fs::path app = folder / "App.dpr";
    std::ofstream(app) << text;
    // A code base that was not changed this very moment: the listings cache
    // reuses a folder's listing only once its change time is older than
    // the file system's timestamp granularity (2 s).
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    const auto pathlark = [&](std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"--registry", store.string()});
        return support::RunProgram(program, arguments, storeFolder.Root(), [&folder] {
            if (chdir(folder.c_str()) != 0) {
                _exit(126);
            }
        });
    };
    if (pathlark({"library-path", "lib1", "lib2", "lib3"}).status != 0) {
        std::fprintf(stderr, "lsp_definition: cannot set the library path\n");
        return 2;
    }

    Server server(program, store, folder);
    const std::string uri = "file://" + app.string();
    server.Call("initialize", {{"processId", nullptr},
                               {"rootUri", "file://" + folder.string()},
                               {"capabilities", json::object()}});
    server.Notify("initialized", json::object());
    server.Notify("textDocument/didOpen",
                  {{"textDocument",
                    {{"uri", uri}, {"languageId", "pascal"}, {"version", 1}, {"text", text}}}});

    // The first search of Greeter fills the history; then the cache answers.
    server.Definition(uri, 1, 8, "Greeter.pas");
    Figures cached;
    for (int index = 0; index < requests; ++index) {
        cached.milliseconds.push_back(server.Definition(uri, 1, 8, "Greeter.pas"));
    }
    const auto forget = [&pathlark, &server](bool serverRunning) {
        if (serverRunning) {
            server.Settle();
        }
        if (pathlark({"history", "--remove", "Greeter"}).status != 0) {
            std::fprintf(stderr, "lsp_definition: history --remove failed\n");
            std::exit(2);
        }
    };
    Figures uncached;
    for (int index = 0; index < uncachedRequests; ++index) {
        forget(true);
        uncached.milliseconds.push_back(server.Definition(uri, 1, 8, "Greeter.pas"));
    }

    // Memory over many requests on the cached name.
    std::vector<long> resident;
    for (int index = 1; index <= memoryRequests; ++index) {
        server.Definition(uri, 1, 8, "Greeter.pas");
        if (index % 1000 == 0) {
            resident.push_back(ResidentKilobytes(server.Process()));
        }
    }
    server.Stop();

    // `pathlark open` on the same name, not cached and cached.
    Figures openUncached;
    Figures openCached;
    for (int index = 0; index < runs; ++index) {
        forget(false);
        auto start = Clock::now();
        const auto found = pathlark({"open", "--at", app.string() + ":2:8"});
        openUncached.milliseconds.push_back(Since(start));
        start = Clock::now();
        const auto again = pathlark({"open", "--at", app.string() + ":2:8"});
        openCached.milliseconds.push_back(Since(start));
        if (found.status != 0 || again.status != 0) {
            std::fprintf(stderr, "lsp_definition: open failed: %s%s\n", found.err.c_str(),
                         again.err.c_str());
            return 2;
        }
    }

    std::printf("go to definition through pathlark lsp, request to answer (ms)\n");
    std::printf("  cached name (folder cache), %d requests: median %.3f, 90%% %.3f  (target: "
                "median at most 1 ms)\n",
                requests, cached.At(0.5), cached.At(0.9));
    std::printf("  the same name not cached, %d requests:    median %.3f, 90%% %.3f\n",
                uncachedRequests, uncached.At(0.5), uncached.At(0.9));
    std::printf("pathlark open --at on the same name, a process per run (ms), %d runs\n", runs);
    std::printf("  not cached:  median %.3f\n", openUncached.At(0.5));
    std::printf("  cached:      median %.3f\n", openCached.At(0.5));
    std::printf("  cached:   pathlark open / lsp = %.1f\n",
                openCached.At(0.5) / std::max(cached.At(0.5), 1e-6));
    std::printf("  not cached: pathlark open / lsp = %.1f\n",
                openUncached.At(0.5) / std::max(uncached.At(0.5), 1e-6));
    std::printf("server's resident memory (KiB) after each 1,000 of %d requests on the cached "
                "name:\n ",
                memoryRequests);
    for (long kilobytes : resident) {
        std::printf(" %ld", kilobytes);
    }
    std::printf("\n  growth from the first to the last figure: %ld KiB (target: flat)\n",
                resident.empty() ? 0 : resident.back() - resident.front());
    return 0;
}
