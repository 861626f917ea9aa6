#pragma once
// The person at the page, as the IDE's input source. On the IDE's UI
// thread it takes the page's events from the server's queue and turns them
// into the platform's input at screen coordinates (mouse, wheel, keys,
// characters, file drops), and whenever the IDE has done what it had to
// (a loop waits for input) or, while it works, a few dozen times a second,
// it sends the page the windows whose painting changed.
//
// The page's messages, one JSON object each, "type" naming the event:
//   {"type":"mouse","action":"down"|"up"|"move","button":0|1|2,"x":X,"y":Y,"mods":M}
//   {"type":"wheel","x":X,"y":Y,"notches":N,"mods":M}
//   {"type":"key","vk":VK,"mods":M}           a key stroke (down and up)
//   {"type":"char","text":"a"}                characters typed
//   {"type":"drop","x":X,"y":Y,"paths":["/home/me/lib"]}
// each with an optional "seq" number, which the next screen message
// acknowledges. M: 1 Shift, 2 Ctrl, 4 Alt. What the page is sent:
//   {"type":"screen","whole":B,"width":W,"height":H,"ack":N,
//    "order":[HWND...],"layers":{"HWND":"<g ...>...</g>"},
//    "windows":{"HWND":"<g ...><g data-paint>...</g></g>"}}
//   order is every top-level window, bottom first; layers holds the whole
//   group of each one that is new or whose tree of windows changed (all of
//   them when whole); windows the opening tag and painting, without the
//   children, of each other window whose painting or description changed.
//   {"type":"note","text":"..."}   a line for the person (a refused drop)
//   {"type":"closed"}              the IDE was closed

#include "platform/rtl/SysTypes.h"
#include "platform/win32/Input.h"
#include "platform/win32/Screen.h"
#include "ui/Server.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <set>

namespace ui {

class PageSession : public win32::InputSource {
public:
    // Host paths of drops become the IDE's paths through toWindowsPath
    // (empty: no drive reaches it). Installs itself as the input source.
    using PathConverter = std::function<String(const String& nativePath)>;
    // The store shared with the commands run meanwhile: read again before
    // the person's input is taken when another saved it, and what the IDE
    // changed written once it has done what the input asked.
    struct SharedStore {
        std::function<void()> reloadIfChanged;
        std::function<void()> commit;
    };
    PageSession(Server& server, int width, int height, PathConverter toWindowsPath,
                SharedStore store = SharedStore());
    ~PageSession() override;
    PageSession(const PageSession&) = delete;
    PageSession& operator=(const PageSession&) = delete;

    bool ProvideInput(bool mustWait) override;
    String Describe() const override;

    // Asks the IDE to close as a person would: an open modal dialog is
    // cancelled, then the main form closed. Only sets a flag: safe in a
    // signal handler.
    static void RequestClose();
    static bool CloseRequested();

    // Sends what changed and that the IDE has closed.
    void SendClosed();

    // What was sent, for the benchmark: screen messages and their bytes.
    std::uint64_t ScreenMessages() const { return FScreenMessages; }
    std::uint64_t ScreenBytes() const { return FScreenBytes; }

private:
    void Take(const ServerEvent& event);
    void Play(const String& message);
    void Refuse(const String& reason);
    void Note(const String& text);
    void SendScreen(bool whole);
    void SendAcknowledgement();
    void CloseStep();

    Server& FServer;
    int FWidth;
    int FHeight;
    PathConverter FToWindowsPath;
    SharedStore FStore;
    bool FUncommitted = false;
    win32::InputSource* FPrevious = nullptr;
    // The layers the page has, as sent: the tree of their windows and each
    // window's opening tag and painting.
    struct SentLayer {
        String shape;
        std::map<HWND, std::pair<String, String>> windows;
    };
    std::map<HWND, SentLayer> FSent;
    std::vector<HWND> FOrder;
    std::uint64_t FSeenChanges = ~std::uint64_t(0);
    bool FPage = false;
    bool FResendWhole = false;
    double FAcknowledged = 0;
    double FSentAcknowledged = -1;
    std::chrono::steady_clock::time_point FLastScreen{};
    // The last press, for double clicks by the real clock and distance.
    struct Press {
        win32::MouseButton button = win32::MouseButton::Left;
        POINT point{};
        std::chrono::steady_clock::time_point when{};
        bool valid = false;
    } FLastPress;
    // Modifiers held with each button's press, released with its release.
    std::map<int, unsigned> FPressModifiers;
    bool FSwallowRelease = false;
    std::set<String> FRefused;
    std::chrono::steady_clock::time_point FLastCloseStep{};
    HWND FClosing = nullptr;
    int FCloseAttempts = 0;
    std::uint64_t FScreenMessages = 0;
    std::uint64_t FScreenBytes = 0;

    static std::atomic<bool> FCloseRequested;
};

} // namespace ui
