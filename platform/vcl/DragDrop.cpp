/*
 * Runs a drag between controls as a small state machine around one shared record. BeginDrag
 * creates a hidden window, gives it the mouse capture and fills the record; the window's procedure
 * then turns mouse messages into moves, a drop or a cancel. Moves find the control under the mouse
 * and ask it for acceptance, and the last answer decides whether a release drops. Each regular end
 * goes through Finish, which clears the record before it calls any handler. LeaveDrag instead
 * removes a control from the drag without calling handlers.
 */
#include "platform/vcl/DragDrop.h"

#include "platform/rtl/ScopeGuard.h"
#include "platform/vcl/Controls.h"
#include "platform/win32/Windows.h"

#include <cstdlib>

namespace {

constexpr Integer kDefaultThreshold = 5;

// A null source means that no drag runs. The field ending stays true while the last handlers run
// and keeps a new drag from starting in that time.
struct Drag {
    TControl* source = nullptr;
    TControl* target = nullptr; // the control under the mouse
    bool accepted = false;
    bool moving = false; // past the threshold
    Integer threshold = kDefaultThreshold;
    POINT start{0, 0};
    POINT last{0, 0};
    HWND capture = nullptr;
    WNDPROC procedure = nullptr;
    Integer cursor = crDefault;
    bool ending = false;
};

Drag& Current() {
    static Drag drag;
    return drag;
}

// The control under a screen point that may take a drop: the windowed
// control there, or the control without a window it shows at that point.
TControl* ControlAt(POINT screen) {
    HWND window = WindowFromPoint(screen);
    TWinControl* windowed = window ? FindVCLWindow(window) : nullptr;
    if (!windowed) {
        return nullptr;
    }
    const TPoint client = windowed->ScreenToClient(Point(screen.x, screen.y));
    TControl* inner = windowed->ControlAtPos(client, false);
    // Only a control without a window is taken from this search; which window lies under the point
    // was already settled by WindowFromPoint.
    if (inner && !dynamic_cast<TWinControl*>(inner)) {
        return inner;
    }
    return windowed;
}

TPoint ClientOf(TControl* control, POINT screen) {
    return control->ScreenToClient(Point(screen.x, screen.y));
}

void Ask(Drag& drag, TControl* control, POINT screen, TDragState state) {
    const TPoint client = ClientOf(control, screen);
    bool accept = false;
    control->DragOver(drag.source, client.X, client.Y, state, accept);
    // The answer to a leave is ignored, since the control no longer counts as the target.
    if (state != dsDragLeave) {
        drag.accepted = accept;
    }
}

void MoveTo(Drag& drag, POINT screen) {
    drag.last = screen;
    if (!drag.moving) {
        // Reaching the threshold on one axis is enough: with 5, a move from (100, 100) to (105,
        // 100) starts the drag, and one to (104, 104) does not. A threshold of 0 starts it even
        // without movement.
        if (std::abs(screen.x - drag.start.x) < drag.threshold &&
            std::abs(screen.y - drag.start.y) < drag.threshold) {
            return;
        }
        drag.moving = true;
        if (drag.source->OnStartDrag) {
            drag.source->OnStartDrag(drag.source);
        }
    }
    TControl* under = ControlAt(screen);
    if (under != drag.target) {
        if (drag.target) {
            TControl* leaving = drag.target;
            // Cleared before the handler runs, so the control being left is no longer the target
            // during its own leave call.
            drag.target = nullptr;
            Ask(drag, leaving, screen, dsDragLeave);
        }
        // An acceptance given by the previous control must not carry over to the new one, or to a
        // place with no control.
        drag.accepted = false;
        drag.target = under;
        if (under) {
            Ask(drag, under, screen, dsDragEnter);
        }
    } else if (under) {
        Ask(drag, under, screen, dsDragMove);
    }
    drag.cursor = drag.target && drag.accepted ? crDrag : crNoDrop;
}

void Finish(bool drop) {
    Drag& drag = Current();
    if (!drag.source || drag.ending) {
        return;
    }
    drag.ending = true;
    TControl* source = drag.source;
    // A drag that never passed the threshold has no target, so it drops nothing, but the source
    // still hears DoEndDrag with a null target.
    TControl* target = drag.moving ? drag.target : nullptr;
    const bool dropping = drop && target && drag.accepted;
    const POINT at = drag.last;
    HWND capture = drag.capture;
    WNDPROC procedure = drag.procedure;
    // The record is emptied before the capture is released, because ReleaseCapture sends
    // WM_CAPTURECHANGED to the capture window at once. That message then finds no source and does
    // not enter Finish again.
    drag = Drag{};
    drag.ending = true;
    if (GetCapture() == capture) {
        ReleaseCapture();
    }
    DestroyWindow(capture);
    FreeObjectWindowProc(procedure);
    // The guard clears ending even when one of the handlers below throws; otherwise no later drag
    // could start.
    ScopeGuard endedWhenDone([] { Current().ending = false; });
    // A target that was entered but gets no drop is told that the drag has left it.
    if (target && !dropping) {
        Ask(drag, target, at, dsDragLeave);
    }
    if (dropping) {
        const TPoint client = ClientOf(target, at);
        target->DragDrop(source, client.X, client.Y);
    }
    // Converted again after the drop, so the position is right even if the handler moved the
    // target.
    const TPoint client = dropping ? ClientOf(target, at) : Point(0, 0);
    source->DoEndDrag(dropping ? target : nullptr, client.X, client.Y);
}

LRESULT CaptureProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Drag& drag = Current();
    switch (message) {
    case WM_MOUSEMOVE:
        if (drag.source) {
            // The capture window stands at the screen's origin.
            MoveTo(drag, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        }
        return 0;
    case WM_LBUTTONUP:
        if (drag.source) {
            drag.last = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            Finish(true);
        }
        return 0;
    case WM_RBUTTONDOWN:
    // Another window taking the capture cancels the drag.
    case WM_CAPTURECHANGED:
        if (drag.source && !drag.ending) {
            Finish(false);
        }
        return 0;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

} // namespace

void TControl::BeginDrag(bool immediate, Integer threshold) {
    Drag& drag = Current();
    if (drag.source || drag.ending) {
        return;
    }
    WNDCLASS existing{};
    // The window class is registered once, by the first drag; later drags find it here.
    if (!GetClassInfo(nullptr, "TDragCapture", &existing)) {
        WNDCLASS windowClass{};
        // The class starts with the default procedure, and the real one is set after creation, so
        // creation messages never reach CaptureProcedure.
        windowClass.lpfnWndProc = &DefWindowProc;
        windowClass.lpszClassName = "TDragCapture";
        RegisterClass(&windowClass);
    }
    HWND capture = CreateWindowEx(0, "TDragCapture", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                  nullptr, nullptr);
    // Nothing in the record has changed yet, so a failure leaves no half-started drag.
    if (!capture) {
        throw EOSError("Cannot start dragging");
    }
    drag.procedure = MakeObjectWindowProc(&CaptureProcedure);
    SetWindowLongPtr(capture, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(drag.procedure));
    drag.capture = capture;
    drag.source = this;
    drag.threshold = threshold < 0 ? kDefaultThreshold : threshold;
    GetCursorPos(&drag.start);
    drag.last = drag.start;
    SetCapture(capture);
    // A zero threshold makes this call pass the distance test, so OnStartDrag and the first
    // dsDragEnter run before BeginDrag returns.
    if (immediate) {
        drag.threshold = 0;
        MoveTo(drag, drag.start);
    }
}

void TControl::EndDrag(bool drop) {
    if (Current().source == this) {
        Finish(drop);
    }
}

bool TControl::Dragging() const {
    // Also true before the threshold is passed, while the press may still turn out to be a click.
    return Current().source == this;
}

void TControl::DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) {
    Accept = false;
    if (OnDragOver) {
        // A handler that does not touch Accept accepts the source; a control without a handler
        // refuses it.
        Accept = true;
        OnDragOver(this, Source, X, Y, State, Accept);
    }
}

void TControl::DragDrop(TObject* Source, Integer X, Integer Y) {
    if (OnDragDrop) {
        OnDragDrop(this, Source, X, Y);
    }
}

void TControl::DoEndDrag(TObject* Target, Integer X, Integer Y) {
    if (OnEndDrag) {
        OnEndDrag(this, Target, X, Y);
    }
}

void TControl::LeaveDrag() {
    Drag& drag = Current();
    if (drag.target == this) {
        drag.target = nullptr;
        drag.accepted = false;
    }
    if (drag.source == this) {
        HWND capture = drag.capture;
        WNDPROC procedure = drag.procedure;
        // Emptied before the window is destroyed, so the loss of capture this causes finds no
        // source and calls no handler.
        drag = Drag{};
        DestroyWindow(capture);
        FreeObjectWindowProc(procedure);
    }
}

namespace vcl {

TControl* DragSource() {
    return Current().source;
}

Integer DragCursor() {
    return Current().cursor;
}

bool DragKeyMessage(const MSG& message) {
    Drag& drag = Current();
    if (!drag.source || message.message != WM_KEYDOWN) {
        return false;
    }
    if (!drag.moving) {
        // The mouse never moved: the press was a click, and typing goes on.
        Finish(false);
        return false;
    }
    if (message.wParam == VK_ESCAPE) {
        Finish(false);
    }
    return true; // keys do not reach the controls while dragging
}

} // namespace vcl
