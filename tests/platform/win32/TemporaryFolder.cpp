/*
 * Makes a uniquely named host folder on construction and removes it on destruction, ignoring
 * removal errors.
 */
#include "TemporaryFolder.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

TemporaryFolder::TemporaryFolder(const String& prefix) {
    const char* base = std::getenv("TMPDIR");
    String pattern = String(base && *base ? base : "/tmp") + "/" + prefix + "-XXXXXX";
    // mkdtemp replaces the X letters in place, so pattern then holds the real name.
    if (!mkdtemp(pattern.data())) {
        throw std::runtime_error("cannot make a temporary folder");
    }
    FPath = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code error;
    std::filesystem::remove_all(FPath, error);
}
