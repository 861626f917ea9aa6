#include "platform/ide/SharedLibrary.h"

#include "platform/rtl/Exceptions.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace ide {
namespace {

// An open file, read by offset; closed when it goes.
class FileReader {
public:
    explicit FileReader(const String& path)
        : FDescriptor(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {}
    ~FileReader() {
        if (FDescriptor >= 0) {
            close(FDescriptor);
        }
    }
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    // The size of a regular file; none for anything else.
    std::optional<std::uint64_t> RegularFileSize() const {
        struct stat status {};
        if (FDescriptor < 0 || fstat(FDescriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
            return std::nullopt;
        }
        return static_cast<std::uint64_t>(status.st_size);
    }
    // What the file opened is when it is no regular file ("a FIFO"); empty
    // for a regular file and when nothing could be opened, which the loader
    // reports in its own words.
    String OtherKind() const {
        struct stat status {};
        if (FDescriptor < 0 || fstat(FDescriptor, &status) != 0 || S_ISREG(status.st_mode)) {
            return String();
        }
        if (S_ISDIR(status.st_mode)) {
            return "a folder";
        }
        if (S_ISFIFO(status.st_mode)) {
            return "a FIFO";
        }
        if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) {
            return "a device";
        }
        if (S_ISSOCK(status.st_mode)) {
            return "a socket";
        }
        return "no file";
    }
    // Exactly `size` bytes at `offset`, or false.
    bool Read(std::uint64_t offset, void* buffer, std::size_t size) const {
        auto* bytes = static_cast<char*>(buffer);
        while (size > 0) {
            const ssize_t got = pread(FDescriptor, bytes, size, static_cast<off_t>(offset));
            if (got <= 0) {
                return false;
            }
            bytes += got;
            offset += static_cast<std::uint64_t>(got);
            size -= static_cast<std::size_t>(got);
        }
        return true;
    }

private:
    int FDescriptor;
};

// Bounds on what is read of a file that may be anything.
constexpr std::size_t MaximumProgramHeaders = 4096;
constexpr std::size_t MaximumDynamicEntries = 65536;
constexpr std::size_t MaximumLibraryNameLength = 4096;

// Only a file in this machine's byte order is read.
constexpr unsigned char HostByteOrder =
    std::endian::native == std::endian::little ? ELFDATA2LSB : ELFDATA2MSB;

// What is read of a shared library's file before it is loaded.
struct LibraryFileFacts {
    // Set when the file is no regular file: what it is instead. The loader
    // would block opening a FIFO or read a device without end.
    String OtherKind;
    // The library name (DT_SONAME) it declares, when it is a library of this
    // machine's kind and declares one.
    std::optional<String> LibraryName;
    // A loadable segment lies beyond the file's end: the loader would map
    // it and fault on touching it.
    bool CutShort = false;
};

// The name at `offset` of the string table at address `tableAddress`, found
// through the loadable segment holding that address.
std::optional<String> ReadDynamicString(const FileReader& file,
                                        const std::vector<Elf64_Phdr>& segments,
                                        std::uint64_t tableAddress, std::uint64_t offset) {
    for (const Elf64_Phdr& segment : segments) {
        if (segment.p_type != PT_LOAD || tableAddress < segment.p_vaddr ||
            tableAddress - segment.p_vaddr >= segment.p_filesz) {
            continue;
        }
        const std::uint64_t inSegment = tableAddress - segment.p_vaddr + offset;
        if (inSegment < offset || inSegment >= segment.p_filesz) {
            return std::nullopt;
        }
        String name(std::min<std::uint64_t>(segment.p_filesz - inSegment, MaximumLibraryNameLength),
                    '\0');
        if (!file.Read(segment.p_offset + inSegment, name.data(), name.size())) {
            return std::nullopt;
        }
        const std::size_t end = name.find('\0');
        if (end == String::npos || end == 0) {
            return std::nullopt;
        }
        name.resize(end);
        return name;
    }
    return std::nullopt;
}

LibraryFileFacts InspectLibraryFile(const String& path) {
    LibraryFileFacts facts;
    const FileReader file(path);
    const std::optional<std::uint64_t> fileSize = file.RegularFileSize();
    if (!fileSize) {
        facts.OtherKind = file.OtherKind();
        return facts;
    }
    Elf64_Ehdr header{};
    if (!file.Read(0, &header, sizeof header) ||
        std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != HostByteOrder ||
        header.e_phentsize != sizeof(Elf64_Phdr) || header.e_phnum > MaximumProgramHeaders) {
        return facts;
    }
    std::vector<Elf64_Phdr> segments(header.e_phnum);
    if (!file.Read(header.e_phoff, segments.data(), segments.size() * sizeof(Elf64_Phdr))) {
        return facts;
    }
    for (const Elf64_Phdr& segment : segments) {
        if (segment.p_type == PT_LOAD &&
            (segment.p_offset > *fileSize || segment.p_filesz > *fileSize - segment.p_offset)) {
            facts.CutShort = true;
            return facts;
        }
    }
    std::vector<Elf64_Dyn> dynamic;
    for (const Elf64_Phdr& segment : segments) {
        if (segment.p_type == PT_DYNAMIC) {
            dynamic.resize(
                std::min<std::size_t>(segment.p_filesz / sizeof(Elf64_Dyn), MaximumDynamicEntries));
            if (!file.Read(segment.p_offset, dynamic.data(), dynamic.size() * sizeof(Elf64_Dyn))) {
                return facts;
            }
            break;
        }
    }
    std::optional<std::uint64_t> nameOffset;
    std::optional<std::uint64_t> stringTableAddress;
    for (const Elf64_Dyn& entry : dynamic) {
        if (entry.d_tag == DT_NULL) {
            break;
        }
        if (entry.d_tag == DT_SONAME) {
            nameOffset = entry.d_un.d_val;
        } else if (entry.d_tag == DT_STRTAB) {
            stringTableAddress = entry.d_un.d_ptr;
        }
    }
    if (nameOffset && stringTableAddress) {
        facts.LibraryName = ReadDynamicString(file, segments, *stringTableAddress, *nameOffset);
    }
    return facts;
}

// Whether the process has a library of this name loaded from another file
// than `path`. Loading the file would then bring a second copy of that
// library's code, whose start-up would run over the state of the first.
bool AnotherCopyIsLoaded(const String& libraryName, const String& path) {
    void* loadedByName = dlopen(libraryName.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (loadedByName == nullptr) {
        return false;
    }
    void* loadedByPath = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    const bool another = loadedByPath != loadedByName;
    if (loadedByPath != nullptr) {
        dlclose(loadedByPath);
    }
    dlclose(loadedByName);
    return another;
}

} // namespace

SharedLibrary::SharedLibrary(const String& nativePath) : FNativePath(nativePath) {
    const LibraryFileFacts facts = InspectLibraryFile(nativePath);
    if (!facts.OtherKind.empty()) {
        throw Exception("it is no regular file but " + facts.OtherKind);
    }
    if (facts.CutShort) {
        throw Exception("the file is cut short: its code reaches beyond its end");
    }
    if (facts.LibraryName && AnotherCopyIsLoaded(*facts.LibraryName, nativePath)) {
        throw Exception("it is another copy of the library \"" + *facts.LibraryName +
                        "\", which the IDE has loaded already");
    }
    FHandle = dlopen(nativePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (FHandle == nullptr) {
        const char* reason = dlerror();
        throw Exception(reason != nullptr ? String(reason) : "cannot load " + nativePath);
    }
}

SharedLibrary::~SharedLibrary() {
    if (FHandle != nullptr) {
        dlclose(FHandle);
    }
}

void* SharedLibrary::Symbol(const String& name) const {
    return dlsym(FHandle, name.c_str());
}

} // namespace ide
