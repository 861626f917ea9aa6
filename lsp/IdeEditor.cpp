#include "lsp/IdeEditor.h"

#include "cli/MatchSearch.h"
#include "cli/OpenDialogUser.h"
#include "cli/SearchWatch.h"
#include "cli/Session.h"
#include "cli/TextArguments.h"
#include "platform/ide/EditorManager.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <sstream>

namespace lsp {
IdeEditor::IdeEditor(const cli::GlobalOptions& options)
    : FSession(std::make_unique<cli::Session>(options, cli::StoreUse::Shared)) {}

IdeEditor::~IdeEditor() = default;

void IdeEditor::SetProject(const String& hostPath, bool isFolder) {
    String name = WindowsName(hostPath);
    // The add-in takes the project's folder up to the last '\' of its name.
    if (isFolder && !name.ends_with('\\')) {
        name += '\\';
    }
    FSession->Ide().SetProjectName(name);
}

String IdeEditor::WindowsName(const String& hostPath) const {
    // The IDE names files by Windows paths, where '\' separates folders: a
    // host path holding one would name another file there.
    if (hostPath.find('\\') != String::npos) {
        throw Exception("\"" + cli::Shown(hostPath) +
                        "\" holds '\\', which separates folders in the IDE");
    }
    const String name = FSession->ToWindowsPath(hostPath);
    if (name.empty()) {
        throw Exception("\"" + cli::Shown(hostPath) +
                        "\" lies on no drive of the IDE (map one with --drive L:=DIR)");
    }
    return name;
}

void IdeEditor::SetText(const String& hostPath, const String& text) {
    const String name = WindowsName(hostPath);
    ide::EditorManager& editors = FSession->Ide().Editors();
    if (editors.IsOpen(name)) {
        editors.ReplaceText(name, text);
    } else {
        editors.OpenBuffer(name, text);
    }
    if (std::none_of(FDocuments.begin(), FDocuments.end(),
                     [&name](const String& document) { return SameText(document, name); })) {
        FDocuments.push_back(name);
    }
}

void IdeEditor::Close(const String& hostPath) {
    const String name = WindowsName(hostPath);
    FSession->Ide().Editors().CloseFile(name);
    std::erase_if(FDocuments, [&name](const String& document) { return SameText(document, name); });
}

void IdeEditor::CloseFilesTheIdeOpened() {
    ide::EditorManager& editors = FSession->Ide().Editors();
    for (const String& request : editors.OpenRequests()) {
        const String name = ExpandFileName(request);
        if (std::none_of(FDocuments.begin(), FDocuments.end(),
                         [&name](const String& document) { return SameText(document, name); })) {
            editors.CloseFile(name);
        }
    }
    editors.ForgetOpenRequests();
}

namespace {

// Puts the editor's cursor, or the selection, where the request says and
// answers the edit window to press the hot key in.
HWND PlaceCursor(ide::EditorManager& editors, const String& name,
                 const DefinitionRequest& request) {
    if (request.SelectTo) {
        editors.SetBlock(name, request.Line, request.Column, request.Line, *request.SelectTo);
        editors.SetCursor(name, 1, request.Line, *request.SelectTo);
    } else {
        editors.ClearBlock(name);
        editors.SetCursor(name, 1, request.Line, request.Column);
    }
    editors.ActivateView(name, 1);
    return editors.ViewWindow(name, 1);
}

} // namespace

DefinitionAnswer IdeEditor::Definition(const DefinitionRequest& request) {
    DefinitionAnswer answer;
    // Another command may have changed the settings since the last request.
    try {
        FSession->ReloadStoreIfChanged();
    } catch (const ERegistryException& error) {
        answer.StoreWarning = error.Message() + "; the settings read before stay in use";
    }
    const String name = WindowsName(request.HostPath);
    ide::Ide& ide = FSession->Ide();
    ide::EditorManager& editors = ide.Editors();
    editors.ForgetOpenRequests();
    ide.ClearReportedErrors();

    const cli::NativePathOf nativePath = [this](const String& windowsPath) {
        return FSession->ToNativePath(ExpandFileName(windowsPath));
    };
    std::ostringstream explanation;
    cli::DialogOutcome outcome;
    {
        cli::SearchExplainer explainer(explanation, nativePath, cli::ReadStoredHistory,
                                       cli::ReadStoredExtensions);
        cli::SearchWatch watch(&explainer, nullptr, nullptr);
        cli::DialogPlan plan;
        plan.Buttons = {"Ok", "Cancel"};
        plan.WhenIdle = [&watch] { watch.SearchEnded(); };
        // A search that ran as the dialog opened is not run again.
        plan.SkipOk = [&watch] { return watch.Searched(); };
        outcome =
            cli::PressHotKeyAndWorkDialog(*FSession, PlaceCursor(editors, name, request), plan);
        watch.SearchEnded();
    }
    if (!ide.ReportedErrors().empty()) {
        for (const String& error : ide.ReportedErrors()) {
            answer.Failure += (answer.Failure.empty() ? "" : "\n") + error;
        }
        CloseFilesTheIdeOpened();
        return answer;
    }
    for (const String& opened : editors.OpenRequests()) {
        answer.Files.push_back(nativePath(opened));
    }
    CloseFilesTheIdeOpened();
    if (answer.Files.empty()) {
        const String searched =
            outcome.SearchedNames.empty() ? outcome.StartText : outcome.SearchedNames.back();
        answer.NotFound =
            searched.empty() ? String("no name to search for") : "\"" + searched + "\" not found";
        answer.Explanation = explanation.str();
        return answer;
    }
    for (const String& match : OtherMatches(name, request)) {
        if (std::find(answer.Files.begin(), answer.Files.end(), match) == answer.Files.end()) {
            answer.Files.push_back(match);
        }
    }
    return answer;
}

std::vector<String> IdeEditor::OtherMatches(const String& fileName,
                                            const DefinitionRequest& request) {
    // The same gesture with the search going on to its end; what it changes
    // in the store (a search that finds nothing forgets the name's folder)
    // is dropped at the next commit, what the hot key changed before stays.
    ide::EditorManager& editors = FSession->Ide().Editors();
    const cli::MatchSearchResult found =
        cli::FindMatches(*FSession, PlaceCursor(editors, fileName, request), cli::MatchSearch());
    FSession->Ide().ClearReportedErrors();
    CloseFilesTheIdeOpened();
    return found.Matches;
}

String IdeEditor::Commit() {
    try {
        FSession->CommitStore();
    } catch (const ERegistryException& error) {
        return error.Message();
    }
    return String();
}

void IdeEditor::Finish() {
    FSession->Finish();
}

} // namespace lsp
