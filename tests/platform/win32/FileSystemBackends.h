#pragma once
// The two file systems behind one small fixture interface, so that the same
// cases run on both.

#include "platform/rtl/SysTypes.h"
#include "platform/win32/HostFileSystem.h"
#include "platform/win32/MemoryVolume.h"

#include "support/TemporaryFolder.h"

#include <algorithm>
#include <vector>

// An in-memory volume below C:\Work. Names beginning with a dot get the
// hidden attribute, as the host's do; one folder gets a listing order of
// its own.
class MemoryBackend {
public:
    rtl::FileSystem& System() { return volume; }
    String Root() const { return "C:\\Work"; }
    void Folder(const String& path) { volume.AddFolder(Root() + "\\" + path, HiddenBit(path)); }
    void File(const String& path) {
        volume.AddFile(Root() + "\\" + path, faArchive | HiddenBit(path));
    }
    void Finish() {
        volume.SetListingOrder(Root() + "\\Src", {"zeta.TXT", "Sub", ".Hidden", "Unit1.pas"});
        volume.AddDrive('D');
    }
    std::vector<String> RawOrder(const String& folder) {
        if (folder == "Src") {
            return {"zeta.TXT", "Sub", ".Hidden", "Unit1.pas", ".secret.pas", "Alpha.txt"};
        }
        if (folder == "Lib") {
            return {"SysUtils.pas", "readme.TXT"};
        }
        return {};
    }

    win32::MemoryVolume volume;

private:
    static Integer HiddenBit(const String& path) {
        const auto slash = path.find_last_of('\\');
        const String name = slash == String::npos ? path : path.substr(slash + 1);
        return !name.empty() && name[0] == '.' ? faHidden : 0;
    }
};

// Creates a host folder or file (with missing parents); '\' separates.
void MakeHostFolder(const String& nativePath);
void MakeHostFile(const String& nativePath);
// The names of a host folder in readdir order, without "." and "..".
std::vector<String> HostOrder(const String& nativeFolder);

// The host file system with drive T: mapped to a temporary folder; the
// cases run below T:\Work.
class HostBackend {
public:
    HostBackend();
    rtl::FileSystem& System() { return system; }
    String Root() const { return "T:\\Work"; }
    void Folder(const String& path) { MakeHostFolder(Native(path)); }
    void File(const String& path) { MakeHostFile(Native(path)); }
    void Finish() {}
    // Whatever order the host keeps, its folders list sorted by the names
    // upper-cased, as NTFS lists them ('.' before the letters).
    std::vector<String> RawOrder(const String& folder) {
        if (folder == "Src") {
            return {".Hidden", ".secret.pas", "Alpha.txt", "Sub", "Unit1.pas", "zeta.TXT"};
        }
        if (folder == "Lib") {
            return {"readme.TXT", "SysUtils.pas"};
        }
        return {};
    }
    String Native(const String& path) const;

    TemporaryFolder temporary;
    win32::HostFileSystem system;
};
