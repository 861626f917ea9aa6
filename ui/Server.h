#pragma once
// The page's server: HTTP and WebSocket on 127.0.0.1, on a thread of its
// own. It serves the page (and nothing from the file system), lets one page
// at a time drive the IDE, and exchanges with the IDE's UI thread only
// through two queues: the page's messages in, screen messages out.
//
// Every request must carry the access token (`?token=...`, 128 bits from
// the system's random source); the Host header must name this server (so
// a page of another site that a DNS name points here cannot reach it) and an
// Origin header, where one comes, must be this server's own: else 403.
// Request headers, bodies, WebSocket messages and the queues are bounded;
// what exceeds them is refused (431, 413, close code 1009) and nothing
// else is harmed.

#include "platform/rtl/SysTypes.h"

#include <chrono>
#include <memory>
#include <optional>

namespace ui {

// The bounds on what comes in.
inline constexpr std::size_t MaxRequestHeaderBytes = 8 * 1024;
inline constexpr std::size_t MaxRequestBodyBytes = 16 * 1024;
inline constexpr std::size_t MaxMessageBytes = 256 * 1024;
inline constexpr std::size_t MaxQueuedEvents = 1024;
// Screen messages not yet written to a slow page beyond which they are
// dropped and the page is sent a whole screen again.
inline constexpr std::size_t MaxQueuedScreenMessages = 16;

// What the UI thread takes from the server.
struct ServerEvent {
    enum Kind {
        PageOpened, // a page connected (taking over from the one before): send it everything
        Message,    // a message of the current page
        Resend,     // the page fell behind and missed screen messages: send it everything
    };
    Kind kind = Message;
    String text;
};

// The files a page is made of, served by their names below "/".
struct PageFiles {
    String html;   // "/", where "{{TOKEN}}" stands for the token
    String script; // "/page.js"
};

class Server {
public:
    // Listens on 127.0.0.1:port (0: the system chooses); raises Exception
    // when it cannot.
    Server(unsigned short port, PageFiles page);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    unsigned short Port() const;
    const String& Token() const;
    // The page's address with the token in it.
    String Url() const;

    // Queues a screen message for the current page (any thread); dropped
    // when no page is connected.
    void Send(String message);
    // The next event, waiting at most `timeout` for one.
    std::optional<ServerEvent> Next(std::chrono::milliseconds timeout);
    // Makes a Next that waits return at once (any thread).
    void Wake();
    // The memory the server holds for queued messages, in bytes (benchmark).
    std::size_t QueuedBytes() const;

    class State; // the server's thread and sessions

private:
    std::unique_ptr<State> FState;
};

// A token of 128 bits from the system's random source, as 32 hex digits;
// raises Exception when the source cannot be read.
String NewAccessToken();

} // namespace ui
