/*
 * Reads the search folders from the registry and tells whether a host folder is covered by them.
 * ReadSearchFolders lists the library path first, without recursion, then the custom folders with
 * their stored flag. ReachedBySearch turns the entries into native paths and compares them as
 * text.
 */
#include "cli/SearchFolders.h"

#include "cli/Session.h"
#include "cli/StoreKeys.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Registry.h"

namespace cli {
namespace {

const String ProjectFolderToken = "%PROJECTDIR%";

// "/src//" becomes "/src", but a lone "/" stays, as the root has no shorter name.
String WithoutTrailingSlash(String path) {
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

} // namespace

std::vector<SearchFolder> ReadSearchFolders(Session& session) {
    std::vector<SearchFolder> folders;
    {
        TRegIniFile settings(ide::BaseRegistryKey);
        String rest = settings.ReadString("Library", "Search Path", String());
        for (auto end = rest.find(';'); end != String::npos; end = rest.find(';')) {
            folders.push_back({rest.substr(0, end), false});
            rest.erase(0, end + 1);
        }
        // The piece after the last ';' is added even when empty; ReachedBySearch takes an empty
        // folder as the current directory.
        folders.push_back({rest, false});
    }
    TRegistry registry;
    if (registry.OpenKey(ide::BaseRegistryKey + "\\" + SettingsSection + "\\CustomPaths", false)) {
        TStringList names;
        registry.GetValueNames(names);
        for (Integer i = 0; i < names.Count(); ++i) {
            String folder = names.Strings(i);
            bool recurse = false;
            try {
                // The value's name is the folder and its data says whether subfolders are
                // searched.
                recurse = registry.ReadBool(folder);
            } catch (const ERegistryException&) {
                continue; // the add-in fails on it and says so itself
            }
            if (folder == ProjectFolderToken) {
                const String project = session.Ide().ProjectName();
                if (project.empty()) {
                    continue;
                }
                folder = ExtractFilePath(project);
            }
            folders.push_back({folder, recurse});
        }
    }
    return folders;
}

bool ReachedBySearch(Session& session, const std::vector<SearchFolder>& folders,
                     const String& nativeFolder) {
    const String target = WithoutTrailingSlash(nativeFolder);
    for (const SearchFolder& folder : folders) {
        const String native = WithoutTrailingSlash(
            session.ToNativePath(ExpandFileName(folder.Folder.empty() ? "." : folder.Folder)));
        // An empty path must not go on: it would give the start "/" below, and a recursing entry
        // would seem to cover the whole disk.
        if (native.empty()) {
            continue;
        }
        if (native == target) {
            return true;
        }
        // The closing slash keeps "/src" from covering "/srcold".
        const String start = native == "/" ? native : native + "/";
        if (!folder.Recurse || target.compare(0, start.size(), start) != 0) {
            continue;
        }
        // Below it, through no hidden folder.
        const String rest = target.substr(start.size());
        // Only the part below the search folder counts: from "/src", "a/.git" is refused, while a
        // search folder that is itself hidden still covers its subfolders.
        if (rest.empty() || (rest[0] != '.' && rest.find("/.") == String::npos)) {
            return true;
        }
    }
    return false;
}

} // namespace cli
