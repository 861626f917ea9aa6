// Fuzz target: the settings store's reader over arbitrary bytes. A text is
// either refused as damaged (ERegistryException) or loaded; what loads must
// be written out, and that text must load again to the very same text.
// Anything else (a crash, another exception, a text that does not come
// back) is a finding.

#include "platform/rtl/Exceptions.h"
#include "platform/win32/RegistryFile.h"
#include "platform/win32/RegistryHive.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const String text(reinterpret_cast<const char*>(data), size);
    std::shared_ptr<win32::RegistryHive> hive;
    try {
        hive = win32::ParseRegistryText(text, "input");
    } catch (const ERegistryException&) {
        return 0;
    }
    const String written = win32::FormatRegistryText(*hive);
    const String again = win32::FormatRegistryText(*win32::ParseRegistryText(written, "written"));
    if (again != written) {
        std::fprintf(stderr, "a loaded store does not come back as it was written\n");
        std::abort();
    }
    return 0;
}
