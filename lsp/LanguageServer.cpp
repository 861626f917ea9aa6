/*
 * Serves a language client frame by frame: Run reads a frame, Handle checks its nesting and parses
 * it, and Dispatch chooses the handler by method and server state, turning what the handler throws
 * into an error response or a log entry. A successful initialize creates the IdeEditor that the
 * other handlers rely on, and shutdown finishes it. FDocuments holds the server's copy of the open
 * texts, against which positions are resolved, while the editor's buffers get the same text, so
 * both have to be updated together. A definition is answered first and the settings store is
 * written afterwards.
 */
#include "lsp/LanguageServer.h"

#include "cli/TextArguments.h"
#include "lsp/FileUri.h"
#include "lsp/IdeEditor.h"
#include "lsp/IncludeDirective.h"
#include "lsp/ProjectFinder.h"
#include "platform/ide/EditorManager.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

#include <nlohmann/json.hpp>

#include <iostream>

namespace lsp {

using nlohmann::json;

namespace {

// JSON-RPC's error codes and the protocol's own.
enum ErrorCode {
    ParseError = -32700,
    InvalidRequest = -32600,
    MethodNotFound = -32601,
    InvalidParams = -32602,
    InternalError = -32603,
    ServerNotInitialized = -32002,
    RequestFailed = -32803,
};

// The message types of window/logMessage.
enum MessageType { ErrorMessage = 1, WarningMessage = 2, InfoMessage = 3 };

// Thrown by the helpers and handlers below to choose the error code themselves. It has no base
// class, so a handler for std::exception does not catch it and Dispatch needs a clause of its own
// for it.
struct ProtocolError {
    int Code;
    String Message;
};

const char* const ServerVersion = "4.1.0";

// Whether the JSON text nests arrays and objects at most `deepest` levels,
// looked at before it is parsed.
bool NestsAtMost(const String& text, std::size_t deepest) {
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t index = 0; index < text.size(); ++index) {
        const char c = text[index];
        // Brackets inside a string are text and must not count as levels.
        if (inString) {
            if (c == '\\') {
                // Steps over the escaped byte as well, so that \" does not end the string.
                ++index;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With a limit of 64, the 65th array or object open at once ends the check.
            if (++depth > deepest) {
                return false;
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            // The condition on depth keeps the unsigned counter from wrapping on a stray closer.
            // Whether brackets pair up properly is left to the parser.
            --depth;
        }
    }
    return true;
}

// The answer refers into the given object, so it is valid as long as that object lives and is not
// changed.
const json& Member(const json& object, const char* name, const char* what) {
    if (!object.is_object() || !object.contains(name)) {
        throw ProtocolError{InvalidParams, String(what) + " has no \"" + name + "\""};
    }
    return object.at(name);
}

String StringMember(const json& object, const char* name, const char* what) {
    const json& value = Member(object, name, what);
    if (!value.is_string()) {
        throw ProtocolError{InvalidParams, String(what) + "." + name + " must be a string"};
    }
    return value.get<String>();
}

// A line or character: a whole number from 0, within the protocol's uinteger.
Int64 NumberMember(const json& object, const char* name, const char* what) {
    const json& value = Member(object, name, what);
    // The sign has to be tested before the value is read as unsigned, where -1 would turn into a
    // huge number. Fractions such as 1.0 are refused too, since the JSON library holds them as
    // floating point.
    if (!value.is_number_integer() ||
        (value.is_number_integer() && !value.is_number_unsigned() && value.get<Int64>() < 0)) {
        throw ProtocolError{InvalidParams,
                            String(what) + "." + name + " must be a whole number from 0"};
    }
    const auto number = value.get<unsigned long long>();
    if (number > 2147483647ULL) {
        throw ProtocolError{InvalidParams, String(what) + "." + name + " is out of range"};
    }
    return static_cast<Int64>(number);
}

// The inner name extends the path used in error texts: a bad line in a change's start is reported
// as range.start.line.
TextPosition PositionMember(const json& object, const char* name, const char* what) {
    const json& position = Member(object, name, what);
    const String inner = String(what) + "." + name;
    return TextPosition{NumberMember(position, "line", inner.c_str()),
                        NumberMember(position, "character", inner.c_str())};
}

// Counts lines as the text breaks them: \n, \r\n and a lone \r each end one. The \r of a \r\n pair
// is passed over and its \n counted, so "a\r\nb" gives 2, "a\n" gives 2 and an empty text 1.
std::size_t LineCount(const String& text) {
    std::size_t lines = 1;
    for (std::size_t index = 0; index < text.size(); ++index) {
        if (text[index] == '\n' ||
            (text[index] == '\r' && (index + 1 == text.size() || text[index + 1] != '\n'))) {
            ++lines;
        }
    }
    return lines;
}

// The search answers files and no place in them, so the range is the empty one at the file's very
// beginning.
json Location(const String& hostPath) {
    const json start = {{"line", 0}, {"character", 0}};
    return {{"uri", UriOfHostPath(hostPath)}, {"range", {{"start", start}, {"end", start}}}};
}

String Dumped(const json& message) {
    // File names are bytes of the host; one that is no UTF-8 is shown with
    // replacement characters rather than refused.
    return message.dump(-1, ' ', false, json::error_handler_t::replace);
}

} // namespace

LanguageServer::LanguageServer(cli::GlobalOptions options, int input, int output)
    : FOptions(std::move(options)), FReader(input), FOutput(output) {}

// Defined here, where IdeEditor is a complete type. The header merely declares it, and unique_ptr
// could not delete it there.
LanguageServer::~LanguageServer() = default;

int LanguageServer::Run() {
    while (!FExit) {
        const Frame frame = FReader.Next();
        if (frame.What == Frame::End) {
            break;
        }
        if (frame.What == Frame::Bad) {
            Log(ErrorMessage, "a frame was passed over: " + frame.Problem);
            // The id of an unreadable frame cannot be known, so the answer carries a null id. The
            // loop then goes on with the next frame.
            RespondError(nullptr, ParseError, "bad frame: " + frame.Problem);
            continue;
        }
        Handle(frame.Body);
    }
    // Reached with an unfinished editor when the input ended, the client was gone, or exit came
    // without shutdown; the store still has to be written. After shutdown, Finish has been called
    // already. Errors go to standard error, as there may be nobody left to answer.
    if (FEditor && FState != State::ShutDown) {
        try {
            FEditor->Finish();
        } catch (const Exception& error) {
            std::cerr << "pathlark: " << cli::ForTerminal(error.Message(), true) << '\n';
        } catch (const std::exception& error) {
            std::cerr << "pathlark: " << cli::ForTerminal(error.what(), true) << '\n';
        }
    }
    return FState == State::ShutDown ? 0 : 1;
}

void LanguageServer::Handle(const String& body) {
    if (!NestsAtMost(body, FLimits.DeepestJson)) {
        RespondError(nullptr, InvalidRequest,
                     "the message nests more than " + std::to_string(FLimits.DeepestJson) +
                         " levels deep");
        return;
    }
    json message;
    try {
        message = json::parse(body);
    } catch (const json::parse_error& error) {
        RespondError(nullptr, ParseError, String("invalid JSON: ") + error.what());
        return;
    }
    Dispatch(message);
}

void LanguageServer::Dispatch(const json& message) {
    if (!message.is_object()) {
        RespondError(nullptr, InvalidRequest, "a message must be a JSON object");
        return;
    }
    // The presence of id makes a message a request, whatever its value. An explicit null id
    // therefore counts as a request and is refused by the next check, while a message without id
    // is a notification.
    const bool isRequest = message.contains("id");
    json id = isRequest ? message.at("id") : json();
    if (isRequest && !id.is_string() && !id.is_number_integer()) {
        RespondError(nullptr, InvalidRequest, "a request's id must be a string or a whole number");
        return;
    }
    if (!message.contains("jsonrpc") || message.at("jsonrpc") != "2.0") {
        // For a notification id is null here, and the error is sent all the same. The same holds
        // for the two checks of the method below.
        RespondError(id, InvalidRequest, "the message is not JSON-RPC 2.0 (\"jsonrpc\": \"2.0\")");
        return;
    }
    if (!message.contains("method")) {
        if (isRequest && (message.contains("result") || message.contains("error"))) {
            return; // an answer to a request of ours; we send none
        }
        RespondError(id, InvalidRequest, "the message has no method");
        return;
    }
    if (!message.at("method").is_string()) {
        RespondError(id, InvalidRequest, "the method must be a string");
        return;
    }
    const String method = message.at("method").get<String>();
    // Missing params become an empty object, so a handler that needs a member reports it by name.
    // An array passes the check below, but Member refuses it as soon as a handler asks for
    // something in it.
    const json params = message.contains("params") ? message.at("params") : json::object();
    const bool isDefinition =
        method == "textDocument/definition" || method == "textDocument/declaration";
    try {
        if (!params.is_object() && !params.is_array()) {
            throw ProtocolError{InvalidParams, "params must be an object or an array"};
        }
        // Tested ahead of the state, so that exit ends the loop before initialize and after
        // shutdown as well.
        if (method == "exit") {
            FExit = true;
            return;
        }
        json result;
        if (FState == State::Uninitialized) {
            if (method != "initialize") {
                if (isRequest) {
                    throw ProtocolError{ServerNotInitialized,
                                        "the server is not initialized: initialize comes first"};
                }
                return; // notifications before initialize are dropped
            }
            result = Initialize(params);
        } else if (FState == State::ShutDown) {
            if (isRequest) {
                throw ProtocolError{InvalidRequest, "the server is shut down; only exit is taken"};
            }
            return;
        } else if (method == "initialize") {
            throw ProtocolError{InvalidRequest, "the server is initialized already"};
        } else if (method == "shutdown") {
            // The state changes before Finish runs: if Finish throws, the request is answered with
            // the error, yet the server counts as shut down and Run does not call Finish a second
            // time.
            FState = State::ShutDown;
            FEditor->Finish();
        } else if (method == "textDocument/didOpen") {
            DidOpen(params);
        } else if (method == "textDocument/didChange") {
            DidChange(params);
        } else if (method == "textDocument/didClose") {
            DidClose(params);
        } else if (isDefinition) {
            result = Definition(params);
        } else if (isRequest) {
            throw ProtocolError{MethodNotFound, "no method \"" + method + "\""};
        } else {
            return; // other notifications ($/cancelRequest, initialized, ...) ask nothing
        }
        // result is still null after shutdown or a document method, and a request is then answered
        // with "result": null. Notifications get no answer.
        if (isRequest) {
            Send({{"jsonrpc", "2.0"}, {"id", id}, {"result", result}});
        }
    } catch (const ProtocolError& error) {
        // The clause that catches decides the code: a ProtocolError brings its own, a UsageError
        // becomes InvalidParams, an Exception RequestFailed, and other standard exceptions
        // InternalError. Without an id there is no request to answer, so the text is logged under
        // the method's name.
        if (isRequest) {
            RespondError(id, error.Code, error.Message);
        } else {
            Log(ErrorMessage, method + ": " + error.Message);
        }
    } catch (const cli::UsageError& error) {
        if (isRequest) {
            RespondError(id, InvalidParams, error.what());
        } else {
            Log(ErrorMessage, method + ": " + error.what());
        }
    } catch (const Exception& error) {
        if (isRequest) {
            RespondError(id, RequestFailed, error.Message());
        } else {
            Log(ErrorMessage, method + ": " + error.Message());
        }
    } catch (const std::exception& error) {
        if (isRequest) {
            RespondError(id, InternalError, error.what());
        } else {
            Log(ErrorMessage, method + ": " + error.what());
        }
    }
    // After the answer, whatever it was: the client need not wait for the
    // store's write.
    if (isDefinition && FEditor && FState == State::Running) {
        CommitStore();
    }
}

json LanguageServer::Initialize(const json& params) {
    // The client's choice of store goes into a copy. When initialize fails, FOptions and the state
    // are unchanged, and the client may send initialize again with other options.
    cli::GlobalOptions options = FOptions;
    if (params.is_object() && params.contains("initializationOptions") &&
        params.at("initializationOptions").is_object()) {
        const json& given = params.at("initializationOptions");
        // A null registry counts as not given and keeps the store of FOptions; an empty string is
        // an error.
        if (given.contains("registry") && !given.at("registry").is_null()) {
            const json& registry = given.at("registry");
            if (!registry.is_string() || registry.get<String>().empty()) {
                throw ProtocolError{InvalidParams, "initializationOptions.registry must name "
                                                   "the settings store, a REGEDIT4 file"};
            }
            options.RegistryFile = cli::AbsoluteHostPath(registry.get<String>());
        }
    }
    // The workspace: its first folder, else the root.
    std::optional<String> workspace;
    if (params.is_object()) {
        // value() answers a copy here, and binding it to a const reference keeps that copy alive
        // to the end of the block. The choice below falls through by the type of the member, not
        // by success: if the first folder's URI is a string without a host path, rootUri and
        // rootPath are not tried and there is no workspace.
        const json& folders = params.value("workspaceFolders", json());
        if (folders.is_array() && !folders.empty() && folders.at(0).is_object() &&
            folders.at(0).value("uri", json()).is_string()) {
            workspace = HostPathOfUri(folders.at(0).at("uri").get<String>());
        } else if (params.value("rootUri", json()).is_string()) {
            workspace = HostPathOfUri(params.at("rootUri").get<String>());
        } else if (params.value("rootPath", json()).is_string()) {
            workspace = params.at("rootPath").get<String>();
        }
    }
    try {
        FEditor = std::make_unique<IdeEditor>(options);
    } catch (const cli::UsageError& error) {
        throw ProtocolError{InvalidParams, error.what()};
    } catch (const Exception& error) {
        throw ProtocolError{RequestFailed, "the IDE could not start: " + error.Message()};
    }
    // Set once the editor exists, so that Running implies a usable FEditor, which the handlers use
    // without a check. It also has to precede the project search, because Log sends the client
    // nothing while the state is Uninitialized.
    FState = State::Running;
    if (workspace && !workspace->empty()) {
        if (const auto project = FindProject(*workspace)) {
            try {
                FEditor->SetProject(project->Path, project->IsFolder);
                std::cerr << "pathlark: the project is " << cli::ForTerminal(project->Path) << '\n';
            } catch (const Exception& error) {
                // A project that cannot be set does not fail initialize; the server runs on
                // without it.
                Log(WarningMessage, "no project for %PROJECTDIR%: " + error.Message());
            }
        }
    }
    // These values bind the handlers: "utf-16" means that a position's character counts UTF-16
    // units, which have to be converted to bytes, and change 2 is incremental sync, for which
    // ApplyChange takes ranges.
    return {{"capabilities",
             {{"positionEncoding", "utf-16"},
              {"textDocumentSync", {{"openClose", true}, {"change", 2}}},
              {"definitionProvider", true},
              {"declarationProvider", true}}},
            {"serverInfo", {{"name", "pathlark"}, {"version", ServerVersion}}}};
}

// Looks the document up by its URI exactly as the client wrote it, so another spelling of the same
// file is not found. The reference points into FDocuments and is good until that entry is erased.
LanguageServer::Document& LanguageServer::OpenDocument(const json& params) {
    const json& document = Member(params, "textDocument", "params");
    const String uri = StringMember(document, "uri", "params.textDocument");
    const auto found = FDocuments.find(uri);
    if (found == FDocuments.end()) {
        // The URI was not measured on this path, so the error text quotes at most LongestUri bytes
        // of it.
        throw ProtocolError{InvalidParams, "the document " + uri.substr(0, FLimits.LongestUri) +
                                               " is not open (never opened, closed, or refused "
                                               "when it was opened)"};
    }
    return found->second;
}

std::size_t LanguageServer::HeldText() const {
    std::size_t held = 0;
    for (const auto& [uri, document] : FDocuments) {
        held += document.Text.size();
    }
    return held;
}

// All checks come before the first change, so a refused didOpen leaves the buffers and FDocuments
// as they were. Opening a URI that is open already replaces its text.
void LanguageServer::DidOpen(const json& params) {
    const json& item = Member(params, "textDocument", "params");
    const String uri = StringMember(item, "uri", "params.textDocument");
    if (uri.size() > FLimits.LongestUri) {
        throw ProtocolError{InvalidParams, "a document URI is longer than " +
                                               std::to_string(FLimits.LongestUri) + " bytes"};
    }
    const auto hostPath = HostPathOfUri(uri);
    if (!hostPath) {
        throw ProtocolError{InvalidParams, "only local file: documents are served, not " + uri};
    }
    const String text = StringMember(item, "text", "params.textDocument");
    if (text.size() > FLimits.LargestDocument) {
        throw ProtocolError{InvalidParams,
                            "the document " + uri + " is larger than the largest taken, " +
                                std::to_string(FLimits.LargestDocument / (1024 * 1024)) + " MiB"};
    }
    const bool reopened = FDocuments.contains(uri);
    if (!reopened && FDocuments.size() >= FLimits.MostDocuments) {
        throw ProtocolError{InvalidParams, "more than " + std::to_string(FLimits.MostDocuments) +
                                               " documents are open"};
    }
    // A reopened document's old text is about to go and must not count: with 100 MiB held, 10 of
    // them its own, a new text of 20 MiB makes 110, not 120.
    const std::size_t others = HeldText() - (reopened ? FDocuments.at(uri).Text.size() : 0);
    if (others + text.size() > FLimits.AllDocuments) {
        throw ProtocolError{InvalidParams,
                            "the open documents would hold more than " +
                                std::to_string(FLimits.AllDocuments / (1024 * 1024)) + " MiB"};
    }
    // The IDE compares file names without regard to case: two documents it
    // would take for one cannot both be open.
    const String name = FEditor->WindowsName(*hostPath);
    for (const auto& [otherUri, other] : FDocuments) {
        // The document's own entry is skipped, or opening it again would collide with itself.
        if (otherUri != uri && SameText(FEditor->WindowsName(other.HostPath), name)) {
            throw ProtocolError{InvalidParams, "the IDE takes " + uri + " for the open " +
                                                   otherUri + ", which differs only in case"};
        }
    }
    // The editor comes first: if it throws, no entry is made for a document that the editor did
    // not take.
    FEditor->SetText(*hostPath, text);
    Document& document = FDocuments[uri];
    document.HostPath = *hostPath;
    document.Text = text;
    // A version that is missing or no whole number is stored as 0.
    document.Version =
        item.value("version", json(0)).is_number_integer() ? item.at("version").get<Int64>() : 0;
    document.OutOfStep.clear();
}

void LanguageServer::ApplyChange(Document& document, const json& change) {
    if (!change.is_object()) {
        throw ProtocolError{InvalidParams, "a content change must be an object"};
    }
    const String text = StringMember(change, "text", "a content change");
    // Without a range the change is the whole text, which brings the copy back in step whatever
    // went wrong before. A change with a range leaves an earlier OutOfStep mark standing.
    if (!change.contains("range")) {
        document.Text = text;
        document.OutOfStep.clear();
    } else {
        const json& range = change.at("range");
        const TextPosition start = PositionMember(range, "start", "range");
        const TextPosition end = PositionMember(range, "end", "range");
        // Positions refer to the text as the preceding changes left it. On "abc", replacing 0:1 to
        // 0:2 by "XY" gives from 1, to 2 and the text "aXYc", in which the next change's positions
        // are then counted.
        const std::size_t from = ClampedByteOffset(document.Text, start);
        const std::size_t to = ClampedByteOffset(document.Text, end);
        if (to < from) {
            throw ProtocolError{InvalidParams, "a change's range ends before it starts"};
        }
        document.Text.replace(from, to - from, text);
    }
    // Measured after the edit, so an oversized text is already in the document when this throws;
    // DidChange then marks the document out of step.
    if (document.Text.size() > FLimits.LargestDocument) {
        throw ProtocolError{InvalidParams,
                            "the document grew larger than the largest taken, " +
                                std::to_string(FLimits.LargestDocument / (1024 * 1024)) + " MiB"};
    }
}

void LanguageServer::DidChange(const json& params) {
    Document& document = OpenDocument(params);
    const json& changes = Member(params, "contentChanges", "params");
    if (!changes.is_array()) {
        throw ProtocolError{InvalidParams, "params.contentChanges must be an array"};
    }
    if (changes.size() > FLimits.MostChanges) {
        // Nothing was applied, so the client's text has moved on and this copy has not. The mark
        // makes Definition refuse until a whole text arrives.
        document.OutOfStep =
            "a change of more than " + std::to_string(FLimits.MostChanges) + " parts was refused";
        throw ProtocolError{InvalidParams, document.OutOfStep};
    }
    for (const json& change : changes) {
        try {
            ApplyChange(document, change);
        } catch (const ProtocolError& error) {
            // The changes before the failed one stay applied. The editor is given the text as it
            // now stands, so that its buffer still equals the server's copy, and the error goes on
            // to Dispatch.
            document.OutOfStep = error.Message;
            FEditor->SetText(document.HostPath, document.Text);
            throw;
        }
    }
    const json& item = Member(params, "textDocument", "params");
    if (item.value("version", json()).is_number_integer()) {
        document.Version = item.at("version").get<Int64>();
    }
    // The buffer is set once, after the last change, instead of after every part.
    FEditor->SetText(document.HostPath, document.Text);
}

void LanguageServer::DidClose(const json& params) {
    Document& document = OpenDocument(params);
    // The entry is erased last because document refers into it. If Close throws, the document
    // stays open here too.
    FEditor->Close(document.HostPath);
    FDocuments.erase(StringMember(Member(params, "textDocument", "params"), "uri", "params"));
}

json LanguageServer::Definition(const json& params) {
    const Document& document = OpenDocument(params);
    // A position counted in the client's text could point at another word in a copy that differs,
    // so the request fails instead of searching for the wrong name.
    if (!document.OutOfStep.empty()) {
        throw ProtocolError{RequestFailed, "the server's copy of the document is out of step (" +
                                               document.OutOfStep + "); open it again"};
    }
    const TextPosition position = PositionMember(params, "position", "params");
    const auto line = FindLine(document.Text, position.Line);
    if (!line) {
        throw ProtocolError{InvalidParams, "the position lies outside the document: line " +
                                               std::to_string(position.Line) + " of " +
                                               std::to_string(LineCount(document.Text)) +
                                               " (lines count from 0)"};
    }
    // The character counts UTF-16 units and the offset bytes: behind "é " the character is 2, but
    // the offset is 3, as é takes two bytes in UTF-8.
    const std::size_t offset = ByteOffsetInLine(document.Text, *line, position.Character);
    DefinitionRequest request;
    request.HostPath = document.HostPath;
    request.Line = static_cast<Integer>(position.Line + 1);
    request.Column = static_cast<Integer>(offset + 1);
    // On an include directive the file's name is taken as a selection, as a
    // user would select it.
    const String lineText = document.Text.substr(line->Start, line->End - line->Start);
    if (const auto name = IncludedNameAt(lineText, offset)) {
        request.Column = static_cast<Integer>(name->Start + 1);
        request.SelectTo = static_cast<Integer>(name->End + 1);
    }
    // The last column the request needs: SelectTo is one past the selection, so 10 means 9, while
    // a bare cursor needs its own column.
    const std::size_t last = request.SelectTo ? static_cast<std::size_t>(*request.SelectTo) - 1
                                              : static_cast<std::size_t>(request.Column);
    if (last > static_cast<std::size_t>(ide::MaxEditorColumn)) {
        throw ProtocolError{InvalidParams, "the position lies beyond the editor's last column, " +
                                               std::to_string(ide::MaxEditorColumn) +
                                               " (in bytes)"};
    }
    const DefinitionAnswer answer = FEditor->Definition(request);
    if (!answer.StoreWarning.empty()) {
        Log(WarningMessage, answer.StoreWarning);
    }
    // A failure reported by the add-in takes precedence over any files in the answer.
    if (!answer.Failure.empty()) {
        throw ProtocolError{RequestFailed, answer.Failure};
    }
    json locations = json::array();
    for (const String& file : answer.Files) {
        locations.push_back(Location(file));
    }
    // Finding nothing is no error: the client gets an empty array, and the log tells what was
    // searched for and where.
    if (answer.Files.empty()) {
        String text = answer.NotFound;
        if (!answer.Explanation.empty()) {
            text += "; searched:\n" + answer.Explanation;
            if (text.back() == '\n') {
                text.pop_back();
            }
        }
        Log(InfoMessage, text);
    }
    return locations;
}

void LanguageServer::CommitStore() {
    if (const String warning = FEditor->Commit(); !warning.empty()) {
        Log(WarningMessage, warning);
    }
}

void LanguageServer::Send(const json& message) {
    if (!WriteMessage(FOutput, Dumped(message))) {
        // The client is gone: nothing more can be answered.
        FExit = true;
    }
}

// A null id is JSON-RPC's way to answer a message whose id could not be determined.
void LanguageServer::RespondError(const json& id, int code, const String& message) {
    Send({{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}});
}

// Standard error gets the text in every state. The client's copy goes through Send, so a failed
// write here ends the loop as well.
void LanguageServer::Log(int type, const String& text) {
    std::cerr << "pathlark: " << cli::ForTerminal(text, true) << '\n';
    // The protocol lets a server send nothing of its own before initialize.
    if (FState == State::Uninitialized) {
        return;
    }
    Send({{"jsonrpc", "2.0"},
          {"method", "window/logMessage"},
          {"params", {{"type", type}, {"message", text}}}});
}

} // namespace lsp
