// `pathlark lsp` through pipes to the real command: the protocol's framing
// and every bad input answered with an error (the server going on), then a
// client's session on a folder tree: definitions in unsaved text, positions
// in UTF-16, include directives, several matches in the add-in's order, a
// store changed by another command meanwhile, shutdown and exit.

#include "tests/end_to_end/ProgramRun.h"

#include "support/LanguageClient.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string Uri(const fs::path& path) {
    return "file://" + path.string();
}

// The Windows form of a host path below Z:, and the same escaped as the
// store writes it.
std::string Windows(const fs::path& path) {
    std::string text = path.string();
    for (char& c : text) {
        if (c == '/') {
            c = '\\';
        }
    }
    return text;
}

std::string Escaped(const fs::path& path) {
    std::string escaped;
    for (char c : Windows(path)) {
        escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
    }
    return escaped;
}

json Request(int id, const std::string& method, const json& params = json::object()) {
    return {{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}};
}

json Notification(const std::string& method, const json& params) {
    return {{"jsonrpc", "2.0"}, {"method", method}, {"params", params}};
}

class LanguageServerTest : public endtoend::TemporaryFolderTest {
protected:
    LanguageServerTest() : TemporaryFolderTest("pathlark-lsp") {}

    std::unique_ptr<support::LanguageClient> Start(std::vector<std::string> arguments = {}) {
        arguments.push_back("lsp");
        return std::make_unique<support::LanguageClient>(
            PATHLARK_EXECUTABLE, arguments, (FFolder / "server-stderr").string(), [this] {
                if (chdir(FFolder.c_str()) != 0) {
                    _exit(126);
                }
            });
    }

    // The next message that answers a request (log messages are kept).
    json Answer(support::LanguageClient& client) {
        while (true) {
            const auto body = client.Receive();
            if (!body) {
                ADD_FAILURE() << "no answer; the server's log:\n"
                              << endtoend::ReadFile(FFolder / "server-stderr");
                return json();
            }
            json message = json::parse(*body);
            if (message.value("method", "") == "window/logMessage") {
                FLogs.push_back(message["params"]["message"].get<std::string>());
                continue;
            }
            return message;
        }
    }

    fs::path File(const std::string& relative, const std::string& text = "unit X;\n") {
        const fs::path path = FFolder / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // Runs another command on the same store meanwhile.
    endtoend::RunResult Pathlark(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"--registry", FStore.string()});
        return RunProgram(std::move(arguments), [this] {
            setenv("PATHLARK_LOCK_TIMEOUT", "0", 1);
            if (chdir(FFolder.c_str()) != 0) {
                _exit(126);
            }
        });
    }

    fs::path FStore = FFolder / "registry.reg";
    std::vector<std::string> FLogs;
};

// Bytes that a client should never send, each followed by a request that the
// server must still answer: nothing is initialized, so that answer is the
// protocol's "not initialized".
struct BadInput {
    const char* name;
    std::string bytes;
    int code; // of the error answering the bad input
};

std::string Framed(const std::string& body) {
    return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

const std::string Sentinel = R"({"jsonrpc":"2.0","id":"after","method":"textDocument/definition"})";

class BadInputTest : public LanguageServerTest, public ::testing::WithParamInterface<BadInput> {};

TEST_P(BadInputTest, IsAnsweredWithAnErrorAndTheServerGoesOn) {
    const BadInput& input = GetParam();
    auto client = Start();
    ASSERT_TRUE(client->SendBytes(input.bytes + Framed(Sentinel)));
    json first = Answer(*client);
    ASSERT_TRUE(first.contains("error")) << first;
    EXPECT_EQ(first["error"]["code"], input.code) << first;
    EXPECT_TRUE(first["id"].is_null()) << first;
    // Whatever else the bad bytes caused, the request after them is answered.
    json answer;
    do {
        answer = Answer(*client);
        ASSERT_FALSE(answer.is_null());
    } while (answer["id"] != "after");
    EXPECT_EQ(answer["error"]["code"], -32002) << answer;
    EXPECT_TRUE(FLogs.empty()) << "a server sends nothing of its own before initialize";
    client->CloseInput();
    EXPECT_EQ(client->Wait(), 1) << "the input ended without shutdown";
}

INSTANTIATE_TEST_SUITE_P(
    LanguageServer, BadInputTest,
    ::testing::Values(
        BadInput{"NoContentLength", "Content-Type: application/vscode-jsonrpc\r\n\r\n{}", -32700},
        BadInput{"ContentLengthNoNumber", "Content-Length: twelve\r\n\r\n{}", -32700},
        BadInput{"ContentLengthHuge", "Content-Length: 99999999999999999999\r\n\r\n", -32700},
        BadInput{"ContentLengthAboveTheLargestMessage", "Content-Length: 67108865\r\n\r\n", -32700},
        BadInput{"ContentLengthTooShort",
                 "Content-Length: 9\r\n\r\n{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"x\"}",
                 -32700},
        BadInput{"ContentLengthTooLong",
                 "Content-Length: 40\r\n\r\n{\"jsonrpc\":\"2.0\",\"id\":1}" + std::string(16, '.'),
                 -32700},
        BadInput{"HeaderLineEndless", std::string(5000, 'x'), -32700},
        BadInput{"NoHeaderLine", "this is no header\r\n\r\n", -32700},
        BadInput{"InvalidJson", Framed("{\"jsonrpc\": \"2.0\", \"id\": 1,"), -32700},
        BadInput{"NotUtf8", Framed("{\"jsonrpc\":\"2.0\",\"method\":\"\xff\"}"), -32700},
        BadInput{"NoObject", Framed("[1, 2, 3]"), -32600},
        BadInput{"NestedTooDeep", Framed(std::string(100, '[') + std::string(100, ']')), -32600},
        BadInput{"NoJsonRpcVersion", Framed(R"({"id":null,"method":"initialize"})"), -32600},
        BadInput{"IdOfAnotherKind", Framed(R"({"jsonrpc":"2.0","id":[1],"method":"x"})"), -32600},
        BadInput{"NoMethod", Framed(R"({"jsonrpc":"2.0","id":null})"), -32600}),
    [](const ::testing::TestParamInfo<BadInput>& param) { return std::string(param.param.name); });

TEST_F(LanguageServerTest, AFrameIsTakenWhateverPiecesItArrivesIn) {
    auto client = Start();
    const std::string frames = Framed(Sentinel) + Framed(Sentinel);
    // Written a few bytes at a time, each piece read on its own.
    for (std::size_t start = 0; start < frames.size(); start += 7) {
        ASSERT_TRUE(client->SendBytes(frames.substr(start, 7)));
        usleep(200);
    }
    for (int answer = 0; answer < 2; ++answer) {
        EXPECT_EQ(Answer(*client)["id"], "after");
    }
    client->Send(Notification("exit", json::object()).dump());
    EXPECT_EQ(client->Wait(), 1) << "exit without shutdown";
}

// The workspace: App.dpr in src/ (the nearest project), the library path lib/
// with Greeter and an include file, the custom path other/ (a second
// Greeter) and %PROJECTDIR% with its subfolders (src/units/Local.pas).
class LanguageServerSessionTest : public LanguageServerTest {
protected:
    void SetUp() override {
        FApp = File("src/App.dpr", "program App;\nuses Greeter;\nbegin\nend.\n");
        FGreeter = File("lib/Greeter.pas");
        FDefinitions = File("lib/Defs.inc");
        FOtherGreeter = File("other/Greeter.pas");
        FUnsaved = File("lib/Unsaved.pas");
        FLocal = File("src/units/Local.pas");
        ASSERT_EQ(Pathlark({"library-path", "lib"}).status, 0);
        ASSERT_EQ(Pathlark({"paths", "custom", "add", "other", "%PROJECTDIR%"}).status, 0);
        ASSERT_EQ(Pathlark({"paths", "custom", "check", "%PROJECTDIR%"}).status, 0);
        // The store named on the command line is not the one used.
        FClient = Start({"--registry", (FFolder / "unused.reg").string()});
        FClient->Send(Request(1, "initialize",
                              {{"processId", nullptr},
                               {"rootUri", Uri(FFolder)},
                               {"capabilities", json::object()},
                               {"initializationOptions", {{"registry", FStore.string()}}}})
                          .dump());
        FInitialized = Answer(*FClient);
        FClient->Send(Notification("initialized", json::object()).dump());
        Open(FApp, ReadFile(FApp));
    }

    void Open(const fs::path& file, const std::string& text) {
        FClient->Send(
            Notification(
                "textDocument/didOpen",
                {{"textDocument",
                  {{"uri", Uri(file)}, {"languageId", "pascal"}, {"version", 1}, {"text", text}}}})
                .dump());
    }

    void Change(const json& changes) {
        FClient->Send(Notification("textDocument/didChange",
                                   {{"textDocument", {{"uri", Uri(FApp)}, {"version", ++FVersion}}},
                                    {"contentChanges", changes}})
                          .dump());
    }

    json Definition(int line, int character, const fs::path& file = fs::path(),
                    const std::string& method = "textDocument/definition") {
        FClient->Send(Request(++FId, method,
                              {{"textDocument", {{"uri", Uri(file.empty() ? FApp : file)}}},
                               {"position", {{"line", line}, {"character", character}}}})
                          .dump());
        return Answer(*FClient);
    }

    // Returns once the server has done everything asked before: requests
    // are handled in order, so the answer to one more comes after it.
    void Settle() {
        FClient->Send(Request(++FId, "pathlark/settle").dump());
        EXPECT_EQ(Answer(*FClient)["error"]["code"], -32601);
    }

    // The files of a definition's answer, in order.
    static std::vector<std::string> Files(const json& answer) {
        std::vector<std::string> files;
        for (const json& location : answer.value("result", json::array())) {
            files.push_back(location["uri"].get<std::string>());
        }
        return files;
    }

    static std::string ReadFile(const fs::path& path) { return endtoend::ReadFile(path); }

    fs::path FApp, FGreeter, FDefinitions, FOtherGreeter, FUnsaved, FLocal;
    std::unique_ptr<support::LanguageClient> FClient;
    json FInitialized;
    int FId = 1;
    int FVersion = 1;
};

TEST_F(LanguageServerSessionTest, DefinitionsFromTheClientsTextInTheAddInsOrder) {
    json capabilities = FInitialized["result"]["capabilities"];
    EXPECT_EQ(capabilities["definitionProvider"], true) << FInitialized;
    EXPECT_EQ(capabilities["declarationProvider"], true);
    EXPECT_EQ(capabilities["textDocumentSync"]["change"], 2);

    // Greeter of "uses Greeter;" is in lib/ and in other/: the library path
    // comes first, and the choice is the client's.
    EXPECT_EQ(Files(Definition(1, 8)),
              (std::vector<std::string>{Uri(FGreeter), Uri(FOtherGreeter)}));
    EXPECT_EQ(Files(Definition(1, 5, fs::path(), "textDocument/declaration")),
              (std::vector<std::string>{Uri(FGreeter), Uri(FOtherGreeter)}))
        << "on the first letter of the name, as a declaration";
    EXPECT_FALSE(fs::exists(FFolder / "unused.reg"));

    // An unsaved edit: "uses Unsaved;" typed over line 1, in two changes.
    Change(json::array(
        {{{"range",
           {{"start", {{"line", 1}, {"character", 5}}}, {"end", {{"line", 1}, {"character", 12}}}}},
          {"text", "Unsav"}},
         {{"range",
           {{"start", {{"line", 1}, {"character", 10}}},
            {"end", {{"line", 1}, {"character", 10}}}}},
          {"text", "ed"}}}));
    EXPECT_EQ(Files(Definition(1, 12)), (std::vector<std::string>{Uri(FUnsaved)}));

    // The whole text replaced; lines with characters of two and four bytes
    // (the emoji two UTF-16 units) before the name, so that only a count in
    // UTF-16 lands on it; include directives; a name found nowhere.
    const std::string emoji = "\xF0\x9F\x98\x80";
    Change(
        json::array({{{"text", "program App;\n" // 0
                               "{" +
                                   emoji + emoji + emoji + emoji + emoji + emoji + emoji + emoji +
                                   "} Greeter;\r\n"                // 1
                                   "{\xC3\xA9} Local;\n"           // 2
                                   "{$I Defs}\n"                   // 3
                                   "{$INCLUDE 'Defs.inc'} {$I+}\n" // 4
                                   "  (*$i \"Defs\"*)\n"           // 5
                                   "uses Nowhere;"}}}));           // 6
    struct Case {
        int line, character;
        std::vector<std::string> files;
    };
    const std::vector<Case> cases{
        {1, 19, {Uri(FGreeter), Uri(FOtherGreeter)}},
        {2, 4, {Uri(FLocal)}}, // %PROJECTDIR% is src/, the folder of App.dpr
        {3, 1, {Uri(FDefinitions)}},
        {3, 8, {Uri(FDefinitions)}},
        {4, 3, {Uri(FDefinitions)}},
        {4, 24, {}}, // {$I+} switches I/O checks: the name there is "I"
        {5, 5, {Uri(FDefinitions)}},
        {6, 8, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.line) + ":" + std::to_string(c.character));
        json answer = Definition(c.line, c.character);
        EXPECT_TRUE(answer.contains("result")) << answer;
        EXPECT_EQ(Files(answer), c.files);
    }
    // Nothing found: the log says where the search looked.
    ASSERT_FALSE(FLogs.empty());
    EXPECT_NE(FLogs.back().find("\"Nowhere\" not found"), std::string::npos) << FLogs.back();
    EXPECT_NE(FLogs.back().find((FFolder / "lib").string()), std::string::npos) << FLogs.back();
}

TEST_F(LanguageServerSessionTest, TheStoreIsSharedWithTheCommandsRunMeanwhile) {
    const std::string greeterValue = "\"Greeter\"=\"Z:" + Escaped(FFolder / "lib") + "\\\\\"";
    EXPECT_EQ(Files(Definition(1, 8)).front(), Uri(FGreeter));
    // The history is written right after the answer, not when the server
    // ends; once the next request is answered, it is in the store.
    Settle();
    EXPECT_NE(ReadFile(FStore).find(greeterValue), std::string::npos) << ReadFile(FStore);

    // Other commands take the lock without waiting (the server holds none
    // between requests) and leave Greeter found in other/ last.
    ASSERT_EQ(Pathlark({"library-path", "--clear"}).status, 0);
    ASSERT_EQ(Pathlark({"history", "--remove", "Greeter"}).status, 0);
    ASSERT_EQ(Pathlark({"open", "Greeter"}).out, FOtherGreeter.string() + "\n");
    ASSERT_EQ(Pathlark({"library-path", "lib"}).status, 0);

    // The server reads that: the folder kept for the name answers first,
    // then the other matches in search order.
    EXPECT_EQ(Files(Definition(1, 8)),
              (std::vector<std::string>{Uri(FOtherGreeter), Uri(FGreeter)}));
    // What it writes next is merged onto the store as the commands left it.
    Change(json::array({{{"text", "uses Local;"}}}));
    EXPECT_EQ(Files(Definition(0, 6)), (std::vector<std::string>{Uri(FLocal)}));
    Settle();
    const std::string store = ReadFile(FStore);
    EXPECT_NE(store.find("\"Local\"=\"Z:" + Escaped(FFolder / "src" / "units")), std::string::npos)
        << store;
    EXPECT_NE(store.find("\"Greeter\"=\"Z:" + Escaped(FFolder / "other")), std::string::npos)
        << store;
    EXPECT_EQ(Pathlark({"library-path"}).out, "Z:" + Windows(FFolder / "lib") + "\n");
}

TEST_F(LanguageServerSessionTest, BadRequestsAreAnsweredWithErrorsAndShutdownEndsIt) {
    struct Case {
        const char* what;
        json params;
        int code;
    };
    const json position = {{"line", 0}, {"character", 0}};
    const std::vector<Case> cases{
        {"a line outside the document",
         {{"textDocument", {{"uri", Uri(FApp)}}}, {"position", {{"line", 5}, {"character", 0}}}},
         -32602},
        {"a negative character",
         {{"textDocument", {{"uri", Uri(FApp)}}}, {"position", {{"line", 0}, {"character", -1}}}},
         -32602},
        {"a document never opened",
         {{"textDocument", {{"uri", Uri(FGreeter)}}}, {"position", position}},
         -32602},
        {"no position", {{"textDocument", {{"uri", Uri(FApp)}}}}, -32602},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FClient->Send(Request(++FId, "textDocument/definition", c.params).dump());
        json answer = Answer(*FClient);
        EXPECT_EQ(answer["id"], FId);
        EXPECT_EQ(answer["error"]["code"], c.code) << answer;
    }
    // A character beyond the end of a line is its end, as the protocol says:
    // there, at the end of "uses Greeter;", is no name.
    EXPECT_EQ(Definition(1, 500)["result"], json::array());
    FClient->Send(Request(++FId, "textDocument/hover", {{"position", position}}).dump());
    EXPECT_EQ(Answer(*FClient)["error"]["code"], -32601);
    FClient->Send(Request(++FId, "initialize", json::object()).dump());
    EXPECT_EQ(Answer(*FClient)["error"]["code"], -32600);

    // A change at a line beyond the last is made at the end, as clients send
    // it for a text without a final line break.
    Change(json::array(
        {{{"range",
           {{"start", {{"line", 9}, {"character", 0}}}, {"end", {{"line", 9}, {"character", 0}}}}},
          {"text", "\nuses Unsaved;"}}}));
    EXPECT_EQ(Files(Definition(5, 6)), (std::vector<std::string>{Uri(FUnsaved)}));
    // A change the document cannot take leaves the server's copy out of
    // step: said in the log, and definitions in it fail until it is opened
    // again.
    Change(json::array(
        {{{"range",
           {{"start", {{"line", 1}, {"character", 4}}}, {"end", {{"line", 1}, {"character", 0}}}}},
          {"text", "x"}}}));
    json outOfStep = Definition(1, 8);
    EXPECT_EQ(outOfStep["error"]["code"], -32803) << outOfStep;
    Open(FApp, "uses Greeter;");
    EXPECT_EQ(Files(Definition(0, 8)).size(), 2u);
    EXPECT_TRUE(std::any_of(FLogs.begin(), FLogs.end(), [](const std::string& log) {
        return log.find("didChange: a change's range ends before it starts") != std::string::npos;
    }));

    // Closed, it is gone.
    FClient->Send(
        Notification("textDocument/didClose", {{"textDocument", {{"uri", Uri(FApp)}}}}).dump());
    EXPECT_EQ(Definition(0, 8)["error"]["code"], -32602);

    FClient->Send(Request(++FId, "shutdown").dump());
    json shutdown = Answer(*FClient);
    EXPECT_TRUE(shutdown.contains("result") && shutdown["result"].is_null()) << shutdown;
    FClient->Send(Request(++FId, "textDocument/definition").dump());
    EXPECT_EQ(Answer(*FClient)["error"]["code"], -32600);
    FClient->Send(Notification("exit", json::object()).dump());
    EXPECT_EQ(FClient->Wait(), 0);
}

} // namespace
