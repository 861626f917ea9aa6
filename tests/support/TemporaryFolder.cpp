/*
 * Ties a uniquely named folder to an object's lifetime and reads or writes whole files as raw
 * bytes.
 */
#include "TemporaryFolder.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace support {

TemporaryFolder::TemporaryFolder(const String& prefix) {
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset, giving for example /tmp/pathlark-XXXXXX.
    String pattern =
        String(base != nullptr && *base != '\0' ? base : "/tmp") + "/" + prefix + "-XXXXXX";
    // mkdtemp replaces the X's in place, so pattern then holds the real name.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary folder in " + pattern);
    }
    FPath = std::filesystem::canonical(pattern).string();
}

TemporaryFolder::~TemporaryFolder() {
    // With an error_code, a failed removal is not thrown out of the destructor.
    std::error_code error;
    std::filesystem::remove_all(FPath, error);
}

String ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const std::filesystem::path& path, const String& text) {
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path());
    }
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace support
