#pragma once
// `pathlark lsp`: a language server on standard input and output. JSON-RPC
// 2.0 over the protocol's base framing; nothing but protocol messages on
// the output, logs on standard error.
//
// initialize starts the simulated IDE (the store from
// initializationOptions.registry where given, the project from the
// workspace folder); didOpen, didChange and didClose keep the client's texts
// in the IDE's editor buffers; definition and declaration press the add-in's
// hot key at the position. Every bad input is answered with a protocol
// error, and each is bounded in size.

#include "cli/Options.h"
#include "lsp/Framing.h"
#include "lsp/TextPositions.h"

#include <nlohmann/json_fwd.hpp>

#include <map>
#include <memory>

namespace lsp {

class IdeEditor;

struct ServerLimits {
    std::size_t LargestDocument = 16 * 1024 * 1024;
    std::size_t AllDocuments = 256 * 1024 * 1024;
    std::size_t MostDocuments = 4096;
    std::size_t MostChanges = 1000; // in one didChange
    std::size_t LongestUri = 8192;
    std::size_t DeepestJson = 64;
};

class LanguageServer {
public:
    LanguageServer(cli::GlobalOptions options, int input, int output);
    ~LanguageServer();
    LanguageServer(const LanguageServer&) = delete;
    LanguageServer& operator=(const LanguageServer&) = delete;

    // Serves until exit or the end of the input; answers the exit status:
    // 0 after shutdown, 1 otherwise, as the protocol says.
    int Run();

private:
    struct Document {
        String HostPath;
        String Text;
        Int64 Version = 0;
        // A change that could not be applied left the text unlike the
        // client's: the document must be opened again.
        String OutOfStep;
    };

    void Handle(const String& body);
    void Dispatch(const nlohmann::json& message);
    nlohmann::json Initialize(const nlohmann::json& params);
    void DidOpen(const nlohmann::json& params);
    void DidChange(const nlohmann::json& params);
    void DidClose(const nlohmann::json& params);
    nlohmann::json Definition(const nlohmann::json& params);

    Document& OpenDocument(const nlohmann::json& params);
    void ApplyChange(Document& document, const nlohmann::json& change);
    std::size_t HeldText() const;

    // Writes what the last definition changed in the store.
    void CommitStore();
    void Send(const nlohmann::json& message);
    void RespondError(const nlohmann::json& id, int code, const String& message);
    // window/logMessage to the client (once initialized), and the same on
    // standard error.
    void Log(int type, const String& text);

    enum class State { Uninitialized, Running, ShutDown };

    cli::GlobalOptions FOptions;
    MessageReader FReader;
    int FOutput;
    ServerLimits FLimits;
    State FState = State::Uninitialized;
    bool FExit = false;
    std::unique_ptr<IdeEditor> FEditor;
    std::map<String, Document> FDocuments; // by URI
};

} // namespace lsp
