// The server's one translation unit that includes Boost.Beast (it compiles
// slowly): HTTP sessions that serve the page, and the page's WebSocket.

#include "ui/Server.h"

#include "platform/rtl/Exceptions.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <iostream>
#include <mutex>
#include <set>
#include <thread>

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

namespace ui {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

// Declared ahead because State holds the current session; the State methods that call into it are
// defined further down, where the class is complete.
class SocketSession;

// Compares without giving away, by its time, how much of the token matched.
bool SameToken(const std::string& given, const std::string& token) {
    if (given.size() != token.size()) {
        return false;
    }
    // Gathers the differing bits of all pairs and looks at them only at the end: 'a' (0x61)
    // against 'c' (0x63) leaves 0x02, which no later equal pair can clear.
    unsigned char difference = 0;
    for (std::size_t i = 0; i < token.size(); ++i) {
        difference |= static_cast<unsigned char>(given[i] ^ token[i]);
    }
    return difference == 0;
}

// The value of `name` in the target's query ("/socket?token=..."), empty when none.
std::string QueryValue(std::string_view target, std::string_view name) {
    // For "/socket?a=1&token=7f" and the name "token", the first pair "a=1" does not match, the
    // rest becomes "token=7f", and "7f" is returned. The first match wins, and percent escapes are
    // not decoded, which the token's hex digits do not need.
    const std::size_t question = target.find('?');
    if (question == std::string_view::npos) {
        return std::string();
    }
    std::string_view rest = target.substr(question + 1);
    while (!rest.empty()) {
        const std::size_t amp = rest.find('&');
        const std::string_view pair = rest.substr(0, amp);
        const std::size_t equals = pair.find('=');
        if (equals != std::string_view::npos && pair.substr(0, equals) == name) {
            return std::string(pair.substr(equals + 1));
        }
        rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
    }
    return std::string();
}

// Turns Beast's string view into the standard one. The result points into the request, so it must
// not be used after the request is moved from or gone.
template <typename Request> std::string_view Target(const Request& request) {
    const auto target = request.target();
    return std::string_view(target.data(), target.size());
}

std::string_view PathOf(std::string_view target) {
    return target.substr(0, target.find('?'));
}

} // namespace

// Joins two threads. The server's thread runs FContext and with it the accepts and sessions; the
// UI thread calls Send, Next, Wake and QueuedBytes. Events cross to the UI thread in FEvents under
// FMutex, and messages cross the other way as work posted to FContext, so the sessions themselves
// need no lock.
class Server::State {
public:
    // Opens the listening socket but serves nothing yet. Each step runs only if the one before
    // succeeded, so the exception tells the first failure.
    State(unsigned short port, PageFiles page) : FPage(std::move(page)) {
        FToken = NewAccessToken();
        const tcp::endpoint endpoint(net::ip::make_address("127.0.0.1"), port);
        beast::error_code error;
        FAcceptor.open(endpoint.protocol(), error);
        if (!error) {
            // Has to be set before bind: it lets a restarted server take a port on which old
            // connections are still winding down.
            FAcceptor.set_option(net::socket_base::reuse_address(true), error);
        }
        if (!error) {
            FAcceptor.bind(endpoint, error);
        }
        if (!error) {
            FAcceptor.listen(net::socket_base::max_listen_connections, error);
        }
        if (error) {
            throw Exception("cannot serve on 127.0.0.1:" + std::to_string(port) + ": " +
                            error.message());
        }
        // Asked back from the socket because a `port` of 0 lets the system choose one; Check and
        // Url need the real number.
        FPort = FAcceptor.local_endpoint().port();
    }

    void Start() {
        // The first accept must be pending before the thread starts, since run() returns at once
        // when the context has no work.
        Accept();
        FThread = std::thread([this] { FContext.run(); });
    }

    // stop() lets run() return without waiting for pending operations. Their handlers, and the
    // sessions these keep alive, are destroyed later with FContext, when the thread is already
    // joined.
    void Stop() {
        FContext.stop();
        if (FThread.joinable()) {
            FThread.join();
        }
    }

    // Checks that every request passes; answers the status to refuse it
    // with, or ok.
    template <typename Request> http::status Check(const Request& request) const {
        // The Host header must name this machine and this port, so a request made under any other
        // host name is refused even if that name leads here.
        const std::string host(request[http::field::host]);
        const std::string port = std::to_string(FPort);
        if (host != "127.0.0.1:" + port && host != "localhost:" + port) {
            return http::status::forbidden;
        }
        // Browsers leave this header out of plain page loads, so its absence is accepted; when it
        // is there, it must be the server's own.
        if (request.find(http::field::origin) != request.end()) {
            const std::string origin(request[http::field::origin]);
            if (origin != "http://127.0.0.1:" + port && origin != "http://localhost:" + port) {
                return http::status::forbidden;
            }
        }
        if (!SameToken(QueryValue(Target(request), "token"), FToken)) {
            return http::status::forbidden;
        }
        return http::status::ok;
    }

    // The page's resources by path; nothing else exists.
    bool Resource(std::string_view path, std::string& body, std::string& type) const {
        if (path == "/") {
            body = FPage.html;
            // The marker is 9 characters long. The search goes on from where the token was put in,
            // which holds no braces and so cannot match again.
            for (std::size_t at = body.find("{{TOKEN}}"); at != std::string::npos;
                 at = body.find("{{TOKEN}}", at)) {
                body.replace(at, 9, FToken);
            }
            type = "text/html; charset=utf-8";
            return true;
        }
        if (path == "/page.js") {
            body = FPage.script;
            type = "text/javascript; charset=utf-8";
            return true;
        }
        return false;
    }

    // The events for the UI thread.
    void Push(ServerEvent event) {
        {
            std::lock_guard lock(FMutex);
            // Only messages are dropped when the queue is full. PageOpened and Resend still get
            // in, because without them the page would not receive the whole screen it needs. Warn
            // takes its own mutex while FMutex is held, so it must not lock FMutex itself.
            if (event.kind == ServerEvent::Message && FEvents.size() >= MaxQueuedEvents) {
                Warn("the page sends faster than the IDE takes its input; input is dropped");
                return;
            }
            FQueuedBytes += event.text.size();
            FEvents.push_back(std::move(event));
        }
        FReady.notify_one();
    }

    std::optional<ServerEvent> Next(std::chrono::milliseconds timeout) {
        std::unique_lock lock(FMutex);
        // Ends at the first event, at a Wake or at the timeout; the condition is tested before
        // waiting, so a queued event is returned even with a timeout of 0.
        FReady.wait_for(lock, timeout, [this] { return !FEvents.empty() || FWoken; });
        FWoken = false;
        if (FEvents.empty()) {
            return std::nullopt;
        }
        ServerEvent event = std::move(FEvents.front());
        FEvents.pop_front();
        FQueuedBytes -= event.text.size();
        return event;
    }

    // The flag stays set when nobody is waiting, so a Wake that comes just before Next still ends
    // that wait at once.
    void Wake() {
        {
            std::lock_guard lock(FMutex);
            FWoken = true;
        }
        FReady.notify_one();
    }

    // A refusal is said once on standard error, however often it recurs.
    void Warn(const std::string& text) {
        std::lock_guard lock(FWarnedMutex);
        if (FWarned.insert(text).second) {
            std::cerr << "pathlark: " << text << '\n';
        }
    }

    void Send(std::string message);
    void Adopt(const std::shared_ptr<SocketSession>& session);
    void Lost(SocketSession* session);
    bool IsCurrent(const SocketSession* session) const { return FCurrent.get() == session; }

    std::size_t QueuedBytes() const;

    // Declared before the context, whose pending work (sessions) uses them
    // as it is destroyed.
    std::atomic<std::size_t> FOutgoingBytes{0};
    PageFiles FPage;
    std::string FToken;
    unsigned short FPort = 0;

private:
    void Accept();

    mutable std::mutex FMutex;
    std::condition_variable FReady;
    std::deque<ServerEvent> FEvents;
    std::size_t FQueuedBytes = 0;
    bool FWoken = false;
    std::mutex FWarnedMutex;
    std::set<std::string> FWarned;

public:
    net::io_context FContext{1};

private:
    // Built on FContext, so it must be declared after it; it is then also destroyed before it.
    tcp::acceptor FAcceptor{FContext};
    std::thread FThread;
    // Touched on the server's thread only.
    std::shared_ptr<SocketSession> FCurrent;
};

namespace {

// The page's WebSocket: its messages go to the UI thread while it is the
// current page; screen messages are written in order, one at a time.
class SocketSession : public std::enable_shared_from_this<SocketSession> {
public:
    SocketSession(tcp::socket socket, Server::State& server)
        : FSocket(std::move(socket)), FServer(server) {}

    void Accept(http::request<http::string_body> request) {
        // A screen message is written at once, not held back until the
        // page acknowledged the one before (which it may delay by 40 ms).
        beast::error_code ignored;
        beast::get_lowest_layer(FSocket).socket().set_option(tcp::no_delay(true), ignored);
        // Sets the WebSocket stream's own time limits, which take the place of the one HttpSession
        // turned off before handing over the socket.
        FSocket.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
        FSocket.read_message_max(MaxMessageBytes);
        // Screen messages are SVG text, which compresses about tenfold.
        websocket::permessage_deflate deflate;
        deflate.server_enable = true;
        FSocket.set_option(deflate);
        FSocket.async_accept(request, [self = shared_from_this()](beast::error_code error) {
            if (!error) {
                self->FServer.Adopt(self);
                self->Read();
            }
        });
    }

    // Runs on the server's thread. While FOutgoing is not empty, its front is being written; a
    // size of 1 after the push therefore means that no write is under way and one must be started
    // here.
    void Send(std::shared_ptr<const std::string> message) {
        if (FClosing) {
            return;
        }
        if (FOutgoing.size() > MaxQueuedScreenMessages) {
            // The page fell behind: what is queued is stale; it gets the
            // whole screen once it has taken what is being written.
            while (FOutgoing.size() > 1) {
                // The front stays because the running write still reads from it. The new message
                // is dropped too; the Resend event makes the UI thread compose a whole screen
                // instead.
                FServer.FOutgoingBytes -= FOutgoing.back()->size();
                FOutgoing.pop_back();
            }
            FServer.Push(ServerEvent{ServerEvent::Resend, String()});
            return;
        }
        FServer.FOutgoingBytes += message->size();
        FOutgoing.push_back(std::move(message));
        if (FOutgoing.size() == 1) {
            Write();
        }
    }

    // Another page took over: this one is told, then closed.
    void TakenOver() {
        // FClosing is set only after this, as Send turns messages away once it is set. Write's
        // handler closes the socket when the queue has run empty.
        Send(std::make_shared<const std::string>("{\"type\":\"taken\"}"));
        FClosing = true;
        if (FOutgoing.empty()) {
            Close();
        }
    }

    ~SocketSession() {
        for (const auto& message : FOutgoing) {
            FServer.FOutgoingBytes -= message->size();
        }
    }

private:
    // One read is pending at a time, and its handler starts the next. The buffer is emptied in
    // between, since the next message would otherwise be appended to this one. After an error no
    // further read is started.
    void Read() {
        FSocket.async_read(
            FBuffer, [self = shared_from_this()](beast::error_code error, std::size_t) {
                if (error) {
                    if (error == websocket::error::message_too_big) {
                        self->FServer.Warn("a message of the page was larger than " +
                                           std::to_string(MaxMessageBytes) +
                                           " bytes; the page was closed");
                    }
                    self->FServer.Lost(self.get());
                    return;
                }
                // A page that was taken over may still send until its socket closes; its messages
                // are read but not passed on, and neither are binary ones.
                if (self->FServer.IsCurrent(self.get()) && self->FSocket.got_text()) {
                    self->FServer.Push(ServerEvent{ServerEvent::Message,
                                                   beast::buffers_to_string(self->FBuffer.data())});
                }
                self->FBuffer.consume(self->FBuffer.size());
                self->Read();
            });
    }

    void Write() {
        FSocket.text(true);
        // The buffer only refers to the string, so the message has to stay at the front of the
        // queue until the handler runs.
        FSocket.async_write(net::buffer(*FOutgoing.front()),
                            [self = shared_from_this()](beast::error_code error, std::size_t) {
                                self->FServer.FOutgoingBytes -= self->FOutgoing.front()->size();
                                self->FOutgoing.pop_front();
                                if (error) {
                                    self->FOutgoing.clear();
                                    return;
                                }
                                if (!self->FOutgoing.empty()) {
                                    self->Write();
                                } else if (self->FClosing) {
                                    self->Close();
                                }
                            });
    }

    void Close() {
        FSocket.async_close(websocket::close_code::normal,
                            [self = shared_from_this()](beast::error_code) {});
    }

    websocket::stream<beast::tcp_stream> FSocket;
    Server::State& FServer;
    beast::flat_buffer FBuffer;
    std::deque<std::shared_ptr<const std::string>> FOutgoing;
    bool FClosing = false;
};

// One request a connection: the page, its script, or the WebSocket.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
public:
    HttpSession(tcp::socket socket, Server::State& server)
        : FStream(std::move(socket)), FServer(server) {}

    void Start() {
        FParser.emplace();
        FParser->header_limit(MaxRequestHeaderBytes);
        FParser->body_limit(MaxRequestBodyBytes);
        FStream.expires_after(std::chrono::seconds(30));
        http::async_read(FStream, FBuffer, *FParser,
                         [self = shared_from_this()](beast::error_code error, std::size_t) {
                             self->Handle(error);
                         });
    }

private:
    // An exceeded limit still gets an answer of its own, so those cases come before the general
    // one. After a timeout or a closed connection there is nobody to answer.
    void Handle(beast::error_code error) {
        if (error == http::error::header_limit) {
            Respond(http::status::request_header_fields_too_large, "request header too large\n");
            return;
        }
        if (error == http::error::body_limit) {
            Respond(http::status::payload_too_large, "request body too large\n");
            return;
        }
        if (error == http::error::end_of_stream || error == beast::error::timeout) {
            return;
        }
        if (error) {
            Respond(http::status::bad_request, "bad request\n");
            return;
        }
        http::request<http::string_body> request = FParser->release();
        // Checked before the path is looked at, so a request without the token gets the same
        // answer whether or not the path exists.
        const http::status checked = FServer.Check(request);
        if (checked != http::status::ok) {
            Respond(checked, "forbidden\n");
            return;
        }
        const std::string_view path = PathOf(Target(request));
        if (path == "/socket" && websocket::is_upgrade(request)) {
            // The WebSocket stream keeps its own timers, and the 30 seconds set for the request
            // must not end a long-lived page.
            FStream.expires_never();
            std::make_shared<SocketSession>(FStream.release_socket(), FServer)
                ->Accept(std::move(request));
            return;
        }
        if (request.method() != http::verb::get && request.method() != http::verb::head) {
            Respond(http::status::method_not_allowed, "only GET\n");
            return;
        }
        std::string body;
        std::string type;
        if (!FServer.Resource(path, body, type)) {
            Respond(http::status::not_found, "not found\n");
            return;
        }
        Respond(http::status::ok, std::move(body), type, request.method() == http::verb::head);
    }

    void Respond(http::status status, std::string body,
                 const std::string& type = "text/plain; charset=utf-8", bool headOnly = false) {
        // Shared with the handler below, because the write refers to the response until it is
        // done. 11 is HTTP/1.1.
        auto response = std::make_shared<http::response<http::string_body>>(status, 11);
        response->set(http::field::server, "pathlark");
        response->set(http::field::content_type, type);
        response->set(http::field::cache_control, "no-store");
        response->set("X-Content-Type-Options", "nosniff");
        response->set("X-Frame-Options", "DENY");
        response->set("Referrer-Policy", "no-referrer");
        // Scripts run only when loaded from this server: one written inline in the page's HTML
        // would be blocked, while inline styles work.
        response->set("Content-Security-Policy",
                      "default-src 'none'; script-src 'self'; style-src 'self' 'unsafe-inline'; "
                      "connect-src 'self'; img-src 'self' data:; frame-ancestors 'none'");
        response->keep_alive(false);
        response->body() = std::move(body);
        // Sets Content-Length from the body, so it must come before the body is cleared: an answer
        // to HEAD then still tells the length that GET would send.
        response->prepare_payload();
        if (headOnly) {
            response->body().clear();
        }
        http::async_write(FStream, *response,
                          [self = shared_from_this(), response](beast::error_code, std::size_t) {
                              beast::error_code ignored;
                              self->FStream.socket().shutdown(tcp::socket::shutdown_send, ignored);
                          });
    }

    beast::tcp_stream FStream;
    Server::State& FServer;
    beast::flat_buffer FBuffer;
    std::optional<http::request_parser<http::string_body>> FParser;
};

} // namespace

void Server::State::Accept() {
    // One accept is pending at a time, and its handler starts the next, also after a failed one.
    // Only an aborted accept ends the chain.
    FAcceptor.async_accept([this](beast::error_code error, tcp::socket socket) {
        if (!error) {
            std::make_shared<HttpSession>(std::move(socket), *this)->Start();
        }
        if (error != net::error::operation_aborted) {
            Accept();
        }
    });
}

// The newest page wins. The screen sent in answer to PageOpened is posted to this same thread, so
// it runs after this method and finds the new session.
void Server::State::Adopt(const std::shared_ptr<SocketSession>& session) {
    if (FCurrent) {
        FCurrent->TakenOver();
    }
    FCurrent = session;
    Push(ServerEvent{ServerEvent::PageOpened, String()});
}

// A page that was taken over ends its read later; the comparison keeps it from clearing the
// session that replaced it.
void Server::State::Lost(SocketSession* session) {
    if (FCurrent.get() == session) {
        FCurrent.reset();
    }
}

// Called from the UI thread, while FCurrent belongs to the server's thread, so the work is posted
// there. Without a page the message is dropped; the next page gets a whole screen anyway. Sharing
// the string avoids copying the text with the handler.
void Server::State::Send(std::string message) {
    auto shared = std::make_shared<const std::string>(std::move(message));
    net::post(FContext, [this, shared] {
        if (FCurrent) {
            FCurrent->Send(shared);
        }
    });
}

std::size_t Server::State::QueuedBytes() const {
    std::lock_guard lock(FMutex);
    return FQueuedBytes + FOutgoingBytes;
}

// State throws here if the port cannot be had, before any thread exists; the thread starts only on
// a fully built State.
Server::Server(unsigned short port, PageFiles page)
    : FState(std::make_unique<State>(port, std::move(page))) {
    FState->Start();
}

// The thread must be joined before State is destroyed: it uses State's members, and destroying a
// running std::thread ends the program.
Server::~Server() {
    FState->Stop();
}

unsigned short Server::Port() const {
    return FState->FPort;
}

const String& Server::Token() const {
    return FState->FToken;
}

String Server::Url() const {
    return "http://127.0.0.1:" + std::to_string(FState->FPort) + "/?token=" + FState->FToken;
}

void Server::Send(String message) {
    FState->Send(std::move(message));
}

std::optional<ServerEvent> Server::Next(std::chrono::milliseconds timeout) {
    return FState->Next(timeout);
}

void Server::Wake() {
    FState->Wake();
}

std::size_t Server::QueuedBytes() const {
    return FState->QueuedBytes();
}

// Reads 16 random bytes and writes each as two hex digits, 32 in all; the padding keeps the
// leading zero, so the byte 10 gives "0a". The digits need no escaping in a query or in HTML.
String NewAccessToken() {
    unsigned char bytes[16];
    std::size_t filled = 0;
    while (filled < sizeof bytes) {
        // May deliver fewer bytes than asked for, so the loop goes on behind what is already
        // filled; a call interrupted by a signal is simply repeated.
        const ssize_t got = getrandom(bytes + filled, sizeof bytes - filled, 0);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw Exception("cannot read the system's random source for the access token");
        }
        filled += static_cast<std::size_t>(got);
    }
    String token;
    for (unsigned char byte : bytes) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02x", byte);
        token += digits;
    }
    return token;
}

} // namespace ui
