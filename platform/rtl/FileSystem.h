#pragma once
// The file system behind the file functions: Windows semantics over Windows
// path texts. Drive letters, '\' or '/' between names, names that compare
// without regard to case but keep their stored spelling, attribute bits, a
// current directory against which relative names resolve, and listings in
// the file system's own order. One file system is current for the process;
// tests install an in-memory volume, the program the host's.

#include "platform/rtl/FileAttributes.h"
#include "platform/rtl/SysTypes.h"

#include <memory>
#include <vector>

namespace rtl {

// An absolute path: a drive and the names below its root, as written (the
// stored spelling is what a lookup answers).
struct WindowsPath {
    char drive = 'C'; // 'A' to 'Z'
    std::vector<String> names;
    bool IsRoot() const { return names.empty(); }
    WindowsPath Parent() const; // the root's parent is the root
    WindowsPath Child(const String& name) const;
    String Text() const; // "C:\Src\Lib", "C:\" for a root
};

// One entry of a folder: its stored name and attributes.
struct FileEntry {
    String name;
    Integer attributes = 0; // fa* bits; faDirectory for folders
    Int64 size = 0;
};

enum class ListResult { Listed, NotFound, NotAFolder, Unreadable };

// How much a listing tells of each entry. Full: every attribute and the
// size. Kinds: whether it is a folder and whether it is hidden or a system
// entry, for certain; a file's read-only bit and size only where the file
// system knows them without asking for each file.
enum class ListDetail { Full, Kinds };

// A folder that a listing keeps open while its enumeration lasts, so that
// its subfolders can be listed relative to it. The file system that made it
// is the only one that looks inside.
class OpenFolder {
public:
    OpenFolder() = default;
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;
    virtual ~OpenFolder();
};

class FileSystem {
public:
    FileSystem();
    FileSystem(const FileSystem&) = delete;
    FileSystem& operator=(const FileSystem&) = delete;
    virtual ~FileSystem();

    // The full path of a path text: drive-qualified, relative to the current
    // directory or rooted on its drive; "." and ".." folded, trailing dots
    // and blanks of names dropped as Windows does. False for texts that name
    // no path here: network names, characters not allowed in names.
    // mustBeFolder is set when the text ends with a separator.
    bool Resolve(const String& text, WindowsPath& path, bool* mustBeFolder = nullptr) const;

    // The entry that a path names, with the stored spelling of its last
    // name. A drive's root is a folder named by the drive ("C:").
    virtual bool Lookup(const WindowsPath& path, FileEntry& entry) = 0;
    // The entries of a folder in listing order, without "." and "..".
    virtual ListResult List(const WindowsPath& folder, std::vector<FileEntry>& entries) = 0;
    // The same with a choice of detail. `parent`, when not null, is the open
    // folder of the listing of `folder`'s parent; `opened`, when not null,
    // receives this folder held open (or null). The base calls List.
    virtual ListResult ListFolder(const WindowsPath& folder, const OpenFolder* parent,
                                  ListDetail detail, std::vector<FileEntry>& entries,
                                  std::unique_ptr<OpenFolder>* opened);
    // Case folding of one character, as the file system compares names.
    virtual char FoldCharacter(char c) const;
    bool SameName(const String& left, const String& right) const;

    // The current directory as it was set ("C:\Src", "C:\" for a root).
    String CurrentDirectory() const { return FCurrentDirectory.Text(); }
    const WindowsPath& CurrentPath() const { return FCurrentDirectory; }
    // Makes an existing folder current; false otherwise.
    bool SetCurrentDirectory(const String& text);

    // A text naming the entry itself, the same for every path that leads to
    // it (a file system with links answers the linked-to entry); empty when
    // it does not exist. The base answers the path with its names folded.
    virtual String Identity(const WindowsPath& path);
    // The same, with the open folder of the listing of the path's parent
    // (not null). The base calls Identity.
    virtual String IdentityIn(const OpenFolder& parent, const WindowsPath& path);

protected:
    // For file systems that start elsewhere (the host's working folder).
    void SetCurrentPath(const WindowsPath& path) { FCurrentDirectory = path; }

private:
    WindowsPath FCurrentDirectory;
};

// The process's file system. Raises EInvalidOperation when none is installed.
FileSystem& CurrentFileSystem();
bool HasFileSystem();
// Installs a file system (not owned; null removes it) and returns the one
// installed before.
FileSystem* InstallFileSystem(FileSystem* fileSystem);

// Installs a file system for the lifetime of the object, then restores the
// previous one.
class ScopedFileSystem {
public:
    explicit ScopedFileSystem(FileSystem& fileSystem) : FPrevious(InstallFileSystem(&fileSystem)) {}
    ~ScopedFileSystem() { InstallFileSystem(FPrevious); }
    ScopedFileSystem(const ScopedFileSystem&) = delete;
    ScopedFileSystem& operator=(const ScopedFileSystem&) = delete;

private:
    FileSystem* FPrevious;
};

// Windows wildcard matching of a name against a mask: '*' any run, '?' one
// character; "*.*" matches every name, a mask ending in ".*" also the name
// without extension, a mask ending in '.' only names without one.
bool MatchesMask(const String& name, const String& mask, const FileSystem& fileSystem);
bool HasWildcards(const String& text);

} // namespace rtl
