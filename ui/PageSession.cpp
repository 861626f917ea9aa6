/*
 * Turns the JSON messages of a web page into the platform's input and sends the page, as SVG
 * markup, the windows that changed since. ProvideInput drives it all: it takes queued events, Take
 * sorts them, Play checks a message and posts its input, and SendScreen compares the composed
 * screen with the copy kept in FSent. FAcknowledged carries the number of the last accepted
 * message from Play to the next thing sent. Once a close is requested, ProvideInput also starts
 * with a CloseStep.
 */
#include "ui/PageSession.h"

#include "platform/vcl/Forms.h"
#include "platform/win32/Shell.h"
#include "platform/win32/SvgPicture.h"
#include "platform/win32/Windows.h"
#include "ui/Json.h"

#include <cmath>
#include <cstdlib>
#include <iostream>

namespace ui {

// Not cleared anywhere here once set, so ProvideInput goes on taking close steps until the loops
// that call it end.
std::atomic<bool> PageSession::FCloseRequested{false};

namespace {

using Clock = std::chrono::steady_clock;

// How long an idle loop waits for the page before it looks at its timers
// again, and how often a working IDE shows the page what it painted.
constexpr std::chrono::milliseconds IdleWait{20};
constexpr std::chrono::milliseconds BusyScreenInterval{33};
// Two presses make a double click within this time and distance, as the
// system's defaults have it.
constexpr std::chrono::milliseconds DoubleClickTime{500};
constexpr int DoubleClickDistance = 2;
// The most events taken at one ask: the rest wait for the next.
constexpr int EventsPerAsk = 64;
// Bounds on what an event carries.
constexpr double MaxCoordinate = 100000;
constexpr std::size_t MaxTypedBytes = 64;
constexpr std::size_t MaxDroppedPaths = 256;
constexpr std::size_t MaxPathBytes = 4096;

// The handle in decimal digits. The page gets it as text, both in "order" and as a key, so a large
// value is not rounded as a script's number.
String HandleText(HWND window) {
    return std::to_string(reinterpret_cast<std::uintptr_t>(window));
}

// A field's number when it is an integer within the bounds.
bool IntegerField(const std::map<String, JsonField>& fields, const String& name, double low,
                  double high, long& value) {
    const auto found = fields.find(name);
    if (found == fields.end() || found->second.kind != JsonField::Number) {
        return false;
    }
    const double number = found->second.number;
    // NaN passes both range tests but fails the last one, being unequal to itself. 2.0 is
    // accepted; 2.5 is refused, its floor being 2. On refusal `value` keeps what the caller put
    // there.
    if (number < low || number > high || std::floor(number) != number) {
        return false;
    }
    value = static_cast<long>(number);
    return true;
}

// The result points into `fields` and is valid only as long as that map; null also stands for a
// field of another kind.
const String* TextField(const std::map<String, JsonField>& fields, const String& name) {
    const auto found = fields.find(name);
    return found != fields.end() && found->second.kind == JsonField::Text ? &found->second.text
                                                                          : nullptr;
}

// The cast matters where char is signed: the byte 0xC3 of a UTF-8 text would be -61 there and
// count as below 0x20. Bytes from 0x80 up are let through.
bool HasControlCharacter(const String& text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            return true;
        }
    }
    return false;
}

} // namespace

PageSession::PageSession(Server& server, int width, int height, PathConverter toWindowsPath,
                         SharedStore store)
    : FServer(server), FWidth(width), FHeight(height), FToWindowsPath(std::move(toWindowsPath)),
      FStore(std::move(store)) {
    // The destructor puts the earlier source back, so sources that replace one another must end in
    // the reverse order of their start.
    FPrevious = win32::SetInputSource(this);
}

PageSession::~PageSession() {
    win32::SetInputSource(FPrevious);
}

void PageSession::RequestClose() {
    FCloseRequested = true;
}

bool PageSession::CloseRequested() {
    return FCloseRequested;
}

String PageSession::Describe() const {
    return "the person at the page";
}

// Only the first ask of a call may block, for IdleWait; the others have a zero timeout and take
// what is already queued. With 3 events waiting, the fourth ask finds nothing and ends the loop.
bool PageSession::ProvideInput(bool mustWait) {
    if (FCloseRequested) {
        CloseStep();
    }
    bool gave = false;
    for (int taken = 0; taken < EventsPerAsk; ++taken) {
        // Waits only when the IDE has nothing else to do and nothing came yet.
        const bool wait = mustWait && !gave && taken == 0;
        if (wait && FUncommitted && FStore.commit) {
            // The IDE did what the input asked: the store gets its changes.
            FUncommitted = false;
            // The flag is already cleared, so a call that gets here again while the commit runs
            // does not commit a second time.
            FStore.commit();
        }
        if (wait && FPage) {
            SendScreen(false);
        }
        std::optional<ServerEvent> event =
            FServer.Next(wait ? IdleWait : std::chrono::milliseconds(0));
        if (!event) {
            break;
        }
        // Must come before Take, so that the input acts on the store as last saved; later events
        // of this call do not ask again.
        if (taken == 0 && event->kind == ServerEvent::Message && FStore.reloadIfChanged) {
            FStore.reloadIfChanged();
        }
        FUncommitted = FUncommitted || event->kind == ServerEvent::Message;
        Take(*event);
        gave = true;
    }
    if (!mustWait && FPage && Clock::now() - FLastScreen >= BusyScreenInterval) {
        SendScreen(false);
    }
    // A person may always come back: a loop that waits is never left
    // without input for good, it looks at its timers and asks again.
    return mustWait || gave;
}

// A new page has nothing to compare with, and a Resend means that messages were dropped: partial
// updates would not fit. Only flags are set, so several such events cost one whole screen.
void PageSession::Take(const ServerEvent& event) {
    switch (event.kind) {
    case ServerEvent::PageOpened:
    case ServerEvent::Resend:
        FPage = true;
        FResendWhole = true;
        break;
    case ServerEvent::Message:
        Play(event.text);
        break;
    }
}

void PageSession::Refuse(const String& reason) {
    // Said once for each kind of fault, however often a page repeats it.
    if (FRefused.insert(reason).second) {
        std::cerr << "pathlark: refused an event of the page: " << reason << '\n';
    }
}

void PageSession::Note(const String& text) {
    FServer.Send("{\"type\":\"note\",\"text\":" + JsonString(text) + "}");
}

// Input is posted only after the fields it needs have passed. A refused message returns early and
// its "seq" is not acknowledged; a drop that nothing accepts is well-formed, so it is.
void PageSession::Play(const String& message) {
    String error;
    const auto parsed = ParseFlatObject(message, error);
    if (!parsed) {
        Refuse("malformed JSON (" + error + ")");
        return;
    }
    const auto& fields = *parsed;
    const String* type = TextField(fields, "type");
    if (!type) {
        Refuse("no \"type\"");
        return;
    }
    long sequence = 0;
    if (fields.count("seq")) {
        // The upper bound is 2^53 - 1. Up to there a double holds each integer exactly, so the
        // number survives both parsing and its storage in FAcknowledged.
        if (!IntegerField(fields, "seq", 0, 9007199254740991.0, sequence)) {
            Refuse("a \"seq\" that is no count");
            return;
        }
    }
    long modifiers = 0;
    if (fields.count("mods") && !IntegerField(fields, "mods", 0, 7, modifiers)) {
        Refuse("\"mods\" out of range");
        return;
    }
    const auto mods = static_cast<unsigned>(modifiers);
    long x = 0;
    long y = 0;
    // Not refused here, because key and char events need no point; the types that do need one test
    // `located` themselves.
    const bool located = IntegerField(fields, "x", -MaxCoordinate, MaxCoordinate, x) &&
                         IntegerField(fields, "y", -MaxCoordinate, MaxCoordinate, y);
    const POINT point{static_cast<LONG>(x), static_cast<LONG>(y)};

    if (*type == "mouse") {
        const String* action = TextField(fields, "action");
        long button = 0;
        if (!located || !action ||
            (*action != "move" && !IntegerField(fields, "button", 0, 2, button))) {
            Refuse("a mouse event without its action, button or point");
            return;
        }
        const win32::MouseButton which = button == 1   ? win32::MouseButton::Middle
                                         : button == 2 ? win32::MouseButton::Right
                                                       : win32::MouseButton::Left;
        if (*action == "move") {
            win32::PostMouseMove(point);
        } else if (*action == "down") {
            if (HWND closing =
                    which == win32::MouseButton::Left ? win32::CloseButtonAt(point) : nullptr) {
                // The caption bar's close button: the window's system command.
                PostMessage(closing, WM_SYSCOMMAND, SC_CLOSE, 0);
                // No press was posted, so the next release is dropped too; the window would
                // otherwise get a release without a press.
                FSwallowRelease = true;
                FLastPress.valid = false;
            } else {
                const Clock::time_point now = Clock::now();
                // Presses at (100, 100) and, 300 ms later, at (102, 99) are 2 and 1 apart and make
                // a double click; a second one at (103, 99) would not. The pair then invalidates
                // FLastPress, so a quick third press counts as a first.
                const bool second = FLastPress.valid && FLastPress.button == which &&
                                    now - FLastPress.when <= DoubleClickTime &&
                                    std::abs(FLastPress.point.x - point.x) <= DoubleClickDistance &&
                                    std::abs(FLastPress.point.y - point.y) <= DoubleClickDistance;
                if (second) {
                    win32::PostMouseSecondPress(which, point, mods);
                    FLastPress.valid = false;
                } else {
                    win32::PostMouseDown(which, point, mods);
                    FLastPress = Press{which, point, now, true};
                }
                FPressModifiers[static_cast<int>(button)] = mods;
            }
        } else if (*action == "up") {
            if (FSwallowRelease) {
                FSwallowRelease = false;
            } else {
                // The release is posted with the modifiers recorded at its press, not with those
                // of this message: Ctrl let go before the button still counts. Without a recorded
                // press they are 0.
                const auto held = FPressModifiers.find(static_cast<int>(button));
                const unsigned pressed = held != FPressModifiers.end() ? held->second : 0;
                if (held != FPressModifiers.end()) {
                    FPressModifiers.erase(held);
                }
                win32::PostMouseUp(which, point, pressed);
            }
        } else {
            Refuse("an unknown mouse action");
            return;
        }
    } else if (*type == "wheel") {
        long notches = 0;
        if (!located || !IntegerField(fields, "notches", -100, 100, notches)) {
            Refuse("a wheel event without its point or notches");
            return;
        }
        if (notches != 0) {
            win32::PostMouseWheel(point, static_cast<int>(notches));
        }
    } else if (*type == "key") {
        long key = 0;
        if (!IntegerField(fields, "vk", 1, 254, key)) {
            Refuse("a key event without a virtual key (1 to 254)");
            return;
        }
        win32::PostKeyStroke(static_cast<WORD>(key), mods);
    } else if (*type == "char") {
        const String* text = TextField(fields, "text");
        if (!text || text->empty() || text->size() > MaxTypedBytes || HasControlCharacter(*text)) {
            Refuse("a char event without printable text of at most 64 bytes");
            return;
        }
        std::vector<char32_t> codePoints;
        win32::Utf8Decode(*text, codePoints);
        for (char32_t codePoint : codePoints) {
            WORD key = 0;
            bool shift = false;
            // The range is tested first because the cast would cut a larger code point: U+0141
            // would become 0x41, the letter A. Characters that no key gives, and those beyond
            // ASCII, are posted as code points instead.
            if (codePoint < 0x80 &&
                win32::KeyForCharacter(static_cast<char>(codePoint), key, shift)) {
                win32::PostCharacterStroke(static_cast<char>(codePoint));
            } else {
                win32::PostCharacterPacket(codePoint);
            }
        }
    } else if (*type == "drop") {
        const auto paths = fields.find("paths");
        if (!located || paths == fields.end() || paths->second.kind != JsonField::Texts ||
            paths->second.texts.size() > MaxDroppedPaths) {
            Refuse("a drop without its point or paths");
            return;
        }
        std::vector<String> names;
        String unreachable;
        for (const String& path : paths->second.texts) {
            if (path.empty() || path[0] != '/' || path.size() > MaxPathBytes ||
                HasControlCharacter(path)) {
                unreachable = path;
                continue;
            }
            const String windowsPath = FToWindowsPath(path);
            if (windowsPath.empty()) {
                unreachable = path;
                continue;
            }
            names.push_back(windowsPath);
        }
        if (!unreachable.empty()) {
            // Names the last path that failed. The cut at 200 bytes may split a UTF-8 character,
            // which JsonString in Note then replaces.
            Note("Not dropped: no drive of the IDE reaches " + unreachable.substr(0, 200));
        }
        if (!names.empty() && !win32::PostFileDrop(point, names)) {
            Note("Nothing there takes dropped files.");
        }
    } else {
        Refuse("an unknown type \"" + type->substr(0, 40) + "\"");
        return;
    }
    if (sequence > 0) {
        FAcknowledged = static_cast<double>(sequence);
    }
}

namespace {

// The tree of handles of a layer: a layer whose tree is as the page has it
// gets only its changed windows again.
void AppendShape(String& shape, const win32::SvgWindowPart& part) {
    // Window 10 with the children 11 and 12 gives "10(11()12())"; if 11 held 12 it would be
    // "10(11(12()))".
    shape += HandleText(part.handle) + "(";
    for (const win32::SvgWindowPart& child : part.children) {
        AppendShape(shape, child);
    }
    shape += ")";
}

void CollectWindows(const win32::SvgWindowPart& part,
                    std::map<HWND, std::pair<String, String>>& windows) {
    windows[part.handle] = {part.opening, part.paint};
    for (const win32::SvgWindowPart& child : part.children) {
        CollectWindows(child, windows);
    }
}

void AppendEntry(String& out, HWND handle, const String& markup) {
    if (!out.empty()) {
        out += ',';
    }
    out += "\"" + HandleText(handle) + "\":" + JsonString(markup);
}

} // namespace

void PageSession::SendAcknowledgement() {
    // Tests for a difference, not for a larger number: a page opened anew may count from 1 after
    // another reached 40.
    if (FAcknowledged != FSentAcknowledged) {
        // Nothing shows the input: the page still learns it was taken.
        FServer.Send("{\"type\":\"ack\",\"ack\":" +
                     std::to_string(static_cast<std::uint64_t>(FAcknowledged)) + "}");
        FSentAcknowledged = FAcknowledged;
    }
}

void PageSession::SendScreen(bool whole) {
    whole = whole || FResendWhole;
    // Read before the screen is composed, so that a change counted during composing still looks
    // new at the next call.
    const std::uint64_t changes = win32::WindowChangeCount();
    if (!whole && changes == FSeenChanges) {
        SendAcknowledgement();
        return;
    }
    FSeenChanges = changes;
    FLastScreen = Clock::now();
    const win32::Screen screen = win32::ComposeScreen(FWidth, FHeight);
    std::vector<HWND> order;
    String layers;
    String windows;
    std::map<HWND, SentLayer> sent;
    for (const win32::ScreenLayer& layer : screen.layers) {
        const HWND handle = layer.window.handle;
        order.push_back(handle);
        const win32::SvgWindowPart parts = win32::ScreenLayerParts(layer);
        SentLayer now;
        AppendShape(now.shape, parts);
        CollectWindows(parts, now.windows);
        const auto previous = FSent.find(handle);
        if (whole || previous == FSent.end() || previous->second.shape != now.shape) {
            String markup;
            win32::AppendSvgWindowPart(markup, parts);
            AppendEntry(layers, handle, markup);
        } else {
            for (const auto& [window, pieces] : now.windows) {
                const auto before = previous->second.windows.find(window);
                if (before == previous->second.windows.end() || before->second != pieces) {
                    AppendEntry(windows, window, pieces.first + pieces.second + "</g>");
                }
            }
        }
        sent.emplace(handle, std::move(now));
    }
    FSent = std::move(sent);
    // The order is compared as well: a window that was raised or went away can leave both lists
    // empty, yet the page must hear of it.
    if (!whole && layers.empty() && windows.empty() && order == FOrder) {
        SendAcknowledgement();
        return;
    }
    FOrder = order;
    String message = "{\"type\":\"screen\",\"whole\":";
    message += whole ? "true" : "false";
    message += ",\"width\":" + std::to_string(FWidth) + ",\"height\":" + std::to_string(FHeight) +
               ",\"ack\":" + std::to_string(static_cast<std::uint64_t>(FAcknowledged)) +
               ",\"order\":[";
    for (std::size_t i = 0; i < order.size(); ++i) {
        message += (i ? ",\"" : "\"") + HandleText(order[i]) + "\"";
    }
    message += "],\"layers\":{" + layers + "},\"windows\":{" + windows + "}}";
    FSentAcknowledged = FAcknowledged;
    FResendWhole = false;
    ++FScreenMessages;
    FScreenBytes += message.size();
    FServer.Send(std::move(message));
}

// The last picture and acknowledgement go out first, so that the page has them when it learns of
// the close.
void PageSession::SendClosed() {
    if (FPage) {
        SendScreen(false);
    }
    FServer.Send("{\"type\":\"closed\"}");
}

// Asks one window to close, with at least 50 ms between steps to let it act. A visible active
// window goes before the main one, as a modal dialog must be gone first; with neither, the
// application is terminated.
void PageSession::CloseStep() {
    const Clock::time_point now = Clock::now();
    if (now - FLastCloseStep < std::chrono::milliseconds(50)) {
        return;
    }
    FLastCloseStep = now;
    TCustomForm* main = Application ? Application->MainForm() : nullptr;
    HWND mainWindow = main && main->HandleAllocated() ? main->Handle() : nullptr;
    HWND active = GetActiveWindow();
    HWND target = active && active != mainWindow && IsWindowVisible(active) ? active : mainWindow;
    if (!target) {
        if (Application) {
            Application->Terminate();
        }
        return;
    }
    // Counts repeats on the same target, from 0. Steps 0, 1 and 2 post WM_CLOSE; from the fourth
    // step on, a window other than the main one gets Return instead. A new target starts again at
    // 0.
    FCloseAttempts = target == FClosing ? FCloseAttempts + 1 : 0;
    FClosing = target;
    if (FCloseAttempts >= 3 && target != mainWindow) {
        // A message box without Cancel ignores its close: its default button answers.
        win32::PostKeyStroke(VK_RETURN);
        return;
    }
    PostMessage(target, WM_CLOSE, 0, 0);
}

} // namespace ui
