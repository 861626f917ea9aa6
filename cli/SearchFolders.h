#pragma once
// The folders the add-in's search walks, read as it reads them when its
// dialog opens: the library path as stored ("Search Path"), then the custom
// search path with %PROJECTDIR% standing for the current project's folder.
// The command uses them to tell whether a folder the history keeps is still
// one the search would reach.

#include "platform/rtl/SysTypes.h"

#include <vector>

namespace cli {

class Session;

struct SearchFolder {
    String Folder;        // as stored: a Windows path text, maybe relative
    bool Recurse = false; // its subfolders are searched too
};

std::vector<SearchFolder> ReadSearchFolders(Session& session);

// Whether the host folder lies on one of the search folders, or below one
// that is searched with its subfolders, through no hidden folder (the walk
// enters none).
bool ReachedBySearch(Session& session, const std::vector<SearchFolder>& folders,
                     const String& nativeFolder);

} // namespace cli
