/*
 * Looks for a project file breadth first, so one nearer the workspace folder wins over a deeper
 * one. FindProject holds the folders of one level at a time and gathers their subfolders as the
 * next level. The first folder that has a project file ends the search. When the levels or the
 * folder budget run out, the workspace folder itself is the answer.
 */
#include "lsp/ProjectFinder.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace lsp {
namespace {

namespace fs = std::filesystem;

// How deep below the workspace folder, and how many folders, are looked at.
constexpr int DeepestLevel = 3;
constexpr std::size_t MostFolders = 2000;

// Only ASCII letters are folded, so App.DPR matches. A file named just ".dpr" has no extension to
// the library and does not.
bool IsProjectFile(const fs::path& path) {
    String extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
    return extension == ".dpr" || extension == ".dpk";
}

} // namespace

std::optional<Project> FindProject(const String& workspaceFolder) {
    std::error_code error;
    if (!fs::is_directory(fs::path(workspaceFolder), error)) {
        return std::nullopt;
    }
    std::vector<fs::path> level{fs::path(workspaceFolder)};
    std::size_t visited = 0;
    for (int depth = 0; depth <= DeepestLevel && !level.empty(); ++depth) {
        std::vector<fs::path> next;
        for (const fs::path& folder : level) {
            // The count runs over all levels together: the 2001st folder is not opened and the
            // search ends with the workspace folder.
            if (++visited > MostFolders) {
                return Project{workspaceFolder, true};
            }
            std::vector<fs::path> files;
            std::vector<fs::path> folders;
            for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
                 entry.increment(error)) {
                const fs::path& path = entry->path();
                std::error_code kindError;
                // The link itself is examined, not its target, so a link is neither file nor
                // folder here and cannot lead the search in a circle.
                const fs::file_status status = entry->symlink_status(kindError);
                if (fs::is_regular_file(status) && IsProjectFile(path)) {
                    files.push_back(path);
                } else if (fs::is_directory(status) && !path.filename().string().starts_with('.')) {
                    folders.push_back(path);
                }
            }
            // A folder that cannot be read, or fails midway, does not stop the search; files
            // listed before the failure still count.
            error.clear();
            if (!files.empty()) {
                return Project{std::min_element(files.begin(), files.end())->string(), false};
            }
            std::sort(folders.begin(), folders.end());
            next.insert(next.end(), folders.begin(), folders.end());
        }
        level = std::move(next);
    }
    return Project{workspaceFolder, true};
}

} // namespace lsp
