#include "cli/DelphiFolder.h"

#include "platform/ide/IdeSettings.h"
#include "platform/rtl/SysUtils.h"

namespace cli {

String ExpandedFolder(const String& text) {
    const String macro = "$(DELPHI)";
    if (!SameText(text.substr(0, macro.size()), macro)) {
        return text;
    }
    const String root = ide::ReadRootDir();
    if (root.empty()) {
        return String();
    }
    // The macro stands for the folder's text as stored, with or without its
    // final backslash; one backslash is kept where both have one.
    String rest = text.substr(macro.size());
    if (root.back() == '\\' && rest.starts_with('\\')) {
        rest.erase(0, 1);
    }
    return root + rest;
}

} // namespace cli
