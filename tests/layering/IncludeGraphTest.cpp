// The include graph of the program's sources (the platform, the add-in, the
// command and its front ends, not the tests) has no circle: neither between
// files nor between the folders that are its layers and subsystems.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Graph = std::map<std::string, std::set<std::string>>;

fs::path SourceRoot() {
    return PATHLARK_SOURCE_ROOT;
}

// Each file of the program's sources (relative to the root) with the files it
// includes with quotes; an include is looked up from the root, then beside
// the including file.
Graph FileIncludes() {
    const fs::path root = SourceRoot();
    std::vector<fs::path> files;
    for (const char* folder :
         {"platform", "expert", "search", "config", "environment", "cli", "lsp", "ui"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            if (entry.is_regular_file() &&
                (entry.path().extension() == ".h" || entry.path().extension() == ".cpp")) {
                files.push_back(entry.path());
            }
        }
    }
    for (const auto& entry : fs::directory_iterator(root)) {
        if (entry.is_regular_file() &&
            (entry.path().extension() == ".h" || entry.path().extension() == ".cpp")) {
            files.push_back(entry.path());
        }
    }
    const std::regex include(R"re(^\s*#\s*include\s+"([^"]+)")re");
    Graph graph;
    for (const fs::path& file : files) {
        const std::string name = file.lexically_relative(root).generic_string();
        graph[name];
        std::ifstream in(file);
        std::string line;
        std::smatch match;
        while (std::getline(in, line)) {
            if (!std::regex_search(line, match, include)) {
                continue;
            }
            fs::path target = match[1].str();
            if (!fs::exists(root / target)) {
                target = (file.parent_path() / target).lexically_relative(root);
            }
            if (fs::exists(root / target)) {
                graph[name].insert(target.lexically_normal().generic_string());
            }
        }
    }
    return graph;
}

// The folder a file belongs to as a part of the design: a platform layer (the
// IDE's published interface apart from the IDE), a subsystem of the add-in,
// the command, or the package at the top.
std::string PartOf(const std::string& file) {
    const auto first = file.find('/');
    if (first == std::string::npos) {
        return "package";
    }
    const std::string top = file.substr(0, first);
    if (top != "platform") {
        return top;
    }
    const auto second = file.find('/', first + 1);
    const std::string layer = file.substr(0, second);
    return file.starts_with("platform/ide/toolsapi/") ? "platform/ide/toolsapi" : layer;
}

Graph PartIncludes(const Graph& files) {
    Graph parts;
    for (const auto& [file, includes] : files) {
        for (const std::string& included : includes) {
            if (PartOf(file) != PartOf(included)) {
                parts[PartOf(file)].insert(PartOf(included));
            }
        }
    }
    return parts;
}

// A circle of the graph as "a -> b -> a", or empty when there is none.
std::string FindCircle(const Graph& graph) {
    std::map<std::string, int> state; // 1 on the current path, 2 done
    std::vector<std::string> path;
    std::string circle;
    auto visit = [&](auto& self, const std::string& node) -> void {
        state[node] = 1;
        path.push_back(node);
        if (auto found = graph.find(node); found != graph.end()) {
            for (const std::string& next : found->second) {
                if (!circle.empty()) {
                    break;
                }
                if (state[next] == 1) {
                    for (auto it = std::find(path.begin(), path.end(), next); it != path.end();
                         ++it) {
                        circle += *it + " -> ";
                    }
                    circle += next;
                } else if (state[next] == 0) {
                    self(self, next);
                }
            }
        }
        path.pop_back();
        state[node] = 2;
    };
    for (const auto& entry : graph) {
        if (circle.empty() && state[entry.first] == 0) {
            visit(visit, entry.first);
        }
    }
    return circle;
}

TEST(IncludeGraph, FindsACircleWhereThereIsOne) {
    const Graph withCircle{{"a", {"b"}}, {"b", {"c"}}, {"c", {"a"}}, {"d", {"a"}}};
    EXPECT_EQ(FindCircle(withCircle), "a -> b -> c -> a");
    const Graph diamond{{"a", {"b", "c"}}, {"b", {"d"}}, {"c", {"d"}}};
    EXPECT_EQ(FindCircle(diamond), "");
}

TEST(IncludeGraph, NoFileIncludesItselfThroughOthers) {
    const Graph files = FileIncludes();
    ASSERT_TRUE(files.contains("platform/win32/Windows.h")) << "sources not found";
    EXPECT_EQ(FindCircle(files), "");
}

TEST(IncludeGraph, LayersAndSubsystemsIncludeOneWay) {
    const Graph parts = PartIncludes(FileIncludes());
    ASSERT_TRUE(parts.contains("platform/vcl") && parts.contains("expert")) << "sources not found";
    EXPECT_EQ(FindCircle(parts), "");
}

} // namespace
