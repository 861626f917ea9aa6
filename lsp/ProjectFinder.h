#pragma once
// The project of a workspace folder, for %PROJECTDIR%: the nearest project
// file (.dpr or .dpk) in it, looked for level by level (the folder itself,
// then its subfolders, each level in name order, hidden folders and links
// passed over, a bounded number of folders), else the folder itself.

#include "platform/rtl/SysTypes.h"

#include <optional>

namespace lsp {

struct Project {
    String Path;
    bool IsFolder = false;
};

// Nothing when the workspace is no folder.
std::optional<Project> FindProject(const String& workspaceFolder);

} // namespace lsp
