#pragma once
// The simulated IDE as the language server uses it: started once, with the
// add-in's package loaded, on a settings store shared with the commands run
// meanwhile. The client's documents are buffers of its editor; a definition
// puts the editor's cursor (or a one-line selection) where the client asks
// and presses the add-in's hot key there, as `open --at` does, and answers
// the file that the IDE was asked to open, then every other match in the
// order the search finds them.

#include "cli/Options.h"
#include "platform/rtl/SysTypes.h"

#include <memory>
#include <optional>
#include <vector>

namespace cli {
class Session;
}

namespace lsp {

struct DefinitionRequest {
    String HostPath;                 // an open document
    Integer Line = 1;                // from 1
    Integer Column = 1;              // the editor's column (bytes), from 1
    std::optional<Integer> SelectTo; // a selection on the line: the column after it
};

struct DefinitionAnswer {
    // Host paths: the file the IDE was asked to open first, then the other
    // matches in search order. Empty when nothing was found.
    std::vector<String> Files;
    // Nothing found: what was searched for ("no name to search for" when
    // there was no name) and where the search looked, folder by folder.
    String NotFound;
    String Explanation;
    // What the add-in reported to the IDE instead of an answer.
    String Failure;
    // A problem with the store that did not stop the answer.
    String StoreWarning;
};

class IdeEditor {
public:
    // Starts the IDE; raises Exception (cli::UsageError among them) as a
    // command's session does.
    explicit IdeEditor(const cli::GlobalOptions& options);
    ~IdeEditor();
    IdeEditor(const IdeEditor&) = delete;
    IdeEditor& operator=(const IdeEditor&) = delete;

    // The IDE's current project, for %PROJECTDIR%: a project file, or a
    // folder that stands for the project's folder.
    void SetProject(const String& hostPath, bool isFolder);

    // The name the IDE gives a host file; raises Exception when it cannot
    // name it (no drive reaches it, a '\' in it).
    String WindowsName(const String& hostPath) const;
    // The client's text becomes the buffer's (opened when it was not).
    void SetText(const String& hostPath, const String& text);
    void Close(const String& hostPath);

    // Leaves what the search changed in the store (the history) to Commit.
    DefinitionAnswer Definition(const DefinitionRequest& request);
    // Writes what the IDE changed in the store since the last time, merged
    // onto the file as it stands; answers what went wrong, or nothing.
    String Commit();

    // Shuts the IDE down and writes what it changed in the store.
    void Finish();

private:
    std::vector<String> OtherMatches(const String& fileName, const DefinitionRequest& request);
    void CloseFilesTheIdeOpened();

    std::unique_ptr<cli::Session> FSession;
    std::vector<String> FDocuments; // the IDE's names of the client's documents
};

} // namespace lsp
