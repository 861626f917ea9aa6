/*
 * Cuts $PATH into entries from the front and answers the first candidate that access() reports as
 * executable.
 */
#include "cli/ProgramSearch.h"

#include <cstdlib>
#include <unistd.h>

namespace cli {

String FindProgram(const String& program) {
    if (program.find('/') != String::npos) {
        return access(program.c_str(), X_OK) == 0 ? program : String();
    }
    const char* path = std::getenv("PATH");
    String rest = path ? path : "";
    while (!rest.empty()) {
        // For "/a:/b" this takes "/a" and leaves "/b"; without a colon, substr takes the whole
        // rest.
        const std::size_t colon = rest.find(':');
        const String folder = rest.substr(0, colon);
        rest = colon == String::npos ? String() : rest.substr(colon + 1);
        const String candidate = (folder.empty() ? String(".") : folder) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return String();
}

} // namespace cli
