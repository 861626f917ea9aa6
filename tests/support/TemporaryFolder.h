#pragma once
// A temporary host folder for the tests and benchmarks that need real files.

#include "platform/rtl/SysTypes.h"

#include <filesystem>

namespace support {

// A folder made fresh under $TMPDIR (else /tmp), its name beginning with
// `prefix`, and removed with everything below it. Its path is canonical, so
// it compares equal to what the file system answers for it.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const String& prefix = "pathlark");
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const String& Path() const { return FPath; }
    std::filesystem::path Root() const { return FPath; }

private:
    String FPath;
};

// The whole content of a file; empty when it cannot be read.
String ReadFile(const std::filesystem::path& path);
// Writes the file with exactly this text, making its folders first.
void WriteFile(const std::filesystem::path& path, const String& text);

} // namespace support

using support::TemporaryFolder;
