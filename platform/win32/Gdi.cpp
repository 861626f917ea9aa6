/*
 * Keeps drawing as data: a drawing call colours no pixels but records paint operations on the
 * window's record. Contexts and objects are handles into one shared table. A call looks up its
 * context and builds an operation in logical coordinates. Emit then adds the origin, cuts the
 * operation to the clip and appends it to the window's client or non-client picture. BeginPaint
 * first removes what the area to repaint covers, so a repaint replaces old operations instead of
 * piling up on them. ComposeWindow later flattens the pictures of a window, its children and its
 * popups into one.
 */
#include "platform/win32/Gdi.h"

#include "platform/win32/Activation.h"
#include "platform/win32/WindowManager.h"
#include "platform/win32/internal/WindowManagerState.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <strings.h>
#include <utility>

using win32::PaintOperation;
using win32::internal::FindWindowRecord;

namespace {

// One structure serves all three kinds, and the kind decides which fields count: brushes use
// colour and style, pens add the width, fonts use only the LOGFONT. The defaults make a solid
// black brush, which Stock and CreateSolidBrush build on.
struct GdiObject {
    enum Kind { Brush, Pen, Font };
    Kind kind = Brush;
    COLORREF color = 0;
    int style = PS_SOLID; // pens; a null brush has style PS_NULL too
    int width = 1;
    LOGFONT font;
    // DeleteObject refuses an object with this flag, so the handles cached in GdiState::stock stay
    // good.
    bool stock = false;
};

// Everything that SaveDC copies and RestoreDC brings back. Objects are held by handle and looked
// up at each use, so an object deleted while selected is simply not found.
struct DcState {
    POINT origin{0, 0};
    // In device coordinates, that is with the origin already added. A later change of the origin
    // therefore does not move the clip.
    RECT clip{};
    COLORREF text = 0;
    COLORREF background = RGBColor(255, 255, 255);
    int backgroundMode = OPAQUE;
    HGDIOBJ brush = nullptr;
    HGDIOBJ pen = nullptr;
    HGDIOBJ font = nullptr;
    // In logical coordinates: the origin is added when LineTo draws, not when MoveToEx stores the
    // point.
    POINT position{0, 0};
};

struct DeviceContext {
    HWND window = nullptr;
    bool nonClient = false; // GetWindowDC: draws into the non-client picture
    DcState state;
    // A stack with the newest state last. SaveDC answers its size, so a saved level counts from 1.
    std::vector<DcState> saved;
};

// The tables behind all handles. Both maps keep their nodes in place, so a pointer from FindObject
// or FindContext survives later insertions and ends only with the erasure of its own entry.
struct GdiState {
    std::map<HGDIOBJ, GdiObject> objects;
    std::map<HDC, DeviceContext> contexts;
    // Raised before use, so the first handle is 0x40004. Objects and contexts share the counter,
    // and no HDC has the value of an HGDIOBJ.
    std::uintptr_t nextHandle = 0x40000;
    std::map<int, HGDIOBJ> stock;
};

// Built on first use, so a drawing call made while other static objects are being constructed
// finds the tables ready.
GdiState& State() {
    static GdiState state;
    return state;
}

// Values only go up and are not handed out again: a handle kept after its release is not found,
// rather than naming a newer object.
template <typename Handle> Handle NewHandle() {
    State().nextHandle += 4;
    return reinterpret_cast<Handle>(State().nextHandle);
}

HGDIOBJ AddObject(GdiObject object) {
    auto handle = NewHandle<HGDIOBJ>();
    State().objects.emplace(handle, object);
    return handle;
}

// Null for an unknown or deleted handle, null handles included, since none is ever entered.
// Callers read that as "nothing selected" or as failure.
const GdiObject* FindObject(HGDIOBJ handle) {
    auto found = State().objects.find(handle);
    return found == State().objects.end() ? nullptr : &found->second;
}

// A context counts only while its window exists. Once the window is gone, calls on the context
// fail as they do for an unknown handle, so callers need no check of their own.
DeviceContext* FindContext(HDC dc) {
    auto found = State().contexts.find(dc);
    if (found == State().contexts.end() || !FindWindowRecord(found->second.window)) {
        return nullptr;
    }
    return &found->second;
}

// Rectangles that do not meet give an empty one, not one turned inside out: 0 to 10 and 20 to 30
// would give left 20 and right 10, and right is raised to 20.
RECT Intersect(const RECT& a, const RECT& b) {
    RECT result{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
    if (result.right < result.left) {
        result.right = result.left;
    }
    if (result.bottom < result.top) {
        result.bottom = result.top;
    }
    return result;
}

bool IsEmpty(const RECT& rect) {
    return rect.right <= rect.left || rect.bottom <= rect.top;
}

RECT Offset(RECT rect, int dx, int dy) {
    return RECT{rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
}

// A font deleted while selected is replaced by a default LOGFONT, so text can still be measured
// and drawn.
LOGFONT SelectedFont(const DeviceContext& context) {
    const GdiObject* font = FindObject(context.state.font);
    return font && font->kind == GdiObject::Font ? font->font : LOGFONT{};
}

// Clips a line segment to a rectangle (Liang-Barsky); false when nothing is
// left of it.
bool ClipSegment(RECT& line, const RECT& clip) {
    // A point of the line is start + t * (dx, dy) with t from 0 to 1, and each edge of the clip
    // narrows that range. From (0, 0) to (20, 10) with a clip of 0 to 10 both ways, the right edge
    // gives t = 10 / 20, so the line ends at (10, 5).
    double x0 = line.left, y0 = line.top, x1 = line.right, y1 = line.bottom;
    double t0 = 0, t1 = 1;
    const double dx = x1 - x0, dy = y1 - y0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - clip.left, clip.right - x0, y0 - clip.top, clip.bottom - y0};
    for (int i = 0; i < 4; ++i) {
        // The line runs parallel to this edge: it is either wholly outside, or the edge sets no
        // limit. Handling it here also avoids a division by zero.
        if (p[i] == 0) {
            if (q[i] < 0) {
                return false;
            }
            continue;
        }
        const double t = q[i] / p[i];
        // A negative p means the line enters across this edge, so it moves the start; a positive
        // one means it leaves, so it moves the end. A start beyond the end means that nothing is
        // inside.
        if (p[i] < 0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
    }
    if (t0 > t1) {
        return false;
    }
    // The casts cut off fractions, so a clipped slanted line may shift by less than a pixel from
    // the full one.
    line = RECT{static_cast<LONG>(x0 + t0 * dx), static_cast<LONG>(y0 + t0 * dy),
                static_cast<LONG>(x0 + t1 * dx), static_cast<LONG>(y0 + t1 * dy)};
    return true;
}

// Clips an operation (in the coordinates of `clip`); false when nothing of
// it shows.
bool ClipOperation(PaintOperation& operation, const RECT& clip) {
    switch (operation.kind) {
    // An empty intersection is reported as nothing to show, so empty fills do not reach a picture.
    case PaintOperation::Fill:
        operation.rect = Intersect(operation.rect, clip);
        return !IsEmpty(operation.rect);
    case PaintOperation::Line:
        return ClipSegment(operation.rect, clip);
    case PaintOperation::Text: {
        // A line of text shows only whole; so do its characters.
        if (operation.rect.top < clip.top || operation.rect.bottom > clip.bottom ||
            operation.text.empty()) {
            return false;
        }
        // Characters that fit whole are collected with their advances. With a clip from 10 to 30
        // and four characters of width 6 from x = 8, those at 14 and 20 stay; the one at 8 starts
        // too early and the one at 26 would end at 32.
        String shown;
        std::vector<int> advances;
        int first = -1;
        int left = operation.rect.left;
        int right = left;
        for (std::size_t i = 0; i < operation.text.size(); ++i) {
            const int width = operation.advances[i];
            if (left >= clip.left && left + width <= clip.right) {
                if (first < 0) {
                    first = left;
                }
                shown += operation.text[i];
                advances.push_back(width);
                right = left + width;
            }
            // Dropped characters move the position on as well, so those after them keep their
            // places.
            left += width;
        }
        if (shown.empty()) {
            return false;
        }
        operation.text = shown;
        operation.advances = advances;
        operation.rect.left = first;
        operation.rect.right = right;
        return true;
    }
    case PaintOperation::Image: {
        const RECT kept = Intersect(operation.rect, clip);
        if (IsEmpty(kept)) {
            return false;
        }
        // The row length of the uncut image, needed to index its pixels. For a rectangle from (10,
        // 10), 4 wide, the pixel at (12, 11) is number 1 * 4 + 2 = 6.
        const int width = operation.rect.right - operation.rect.left;
        std::vector<COLORREF> pixels;
        for (int y = kept.top; y < kept.bottom; ++y) {
            for (int x = kept.left; x < kept.right; ++x) {
                pixels.push_back(operation.pixels[static_cast<std::size_t>(
                    (y - operation.rect.top) * width + (x - operation.rect.left))]);
            }
        }
        // The loops read the old pixels through the old rectangle, so both are replaced only after
        // the copy is complete.
        operation.pixels = std::move(pixels);
        operation.rect = kept;
        return true;
    }
    }
    // An operation of a kind without a case above is dropped.
    return false;
}

// Adds an operation in logical coordinates to the context's window picture.
void Emit(DeviceContext& context, PaintOperation operation) {
    // The step where drawing calls meet: what a function draws reaches a window's picture only
    // through here.
    auto* record = FindWindowRecord(context.window);
    if (!record) {
        return;
    }
    const POINT origin = context.state.origin;
    // The origin comes before the clipping because the clip is in device coordinates. Reversing
    // the two would cut a scrolled drawing in the wrong place.
    operation.rect = Offset(operation.rect, origin.x, origin.y);
    if (!ClipOperation(operation, context.state.clip)) {
        return;
    }
    operation.window = context.window;
    (context.nonClient ? record->nonClientPicture : record->picture)
        .push_back(std::move(operation));
}

// Also the way straight pen lines, text backgrounds and underlines are recorded.
void EmitFill(DeviceContext& context, const RECT& rect, COLORREF color) {
    PaintOperation fill;
    fill.kind = PaintOperation::Fill;
    fill.rect = rect;
    fill.color = color;
    Emit(context, std::move(fill));
}

// A pen line from one point to another, its end point left out.
void EmitLine(DeviceContext& context, POINT from, POINT to) {
    // A deleted pen draws nothing, just like the null pen.
    const GdiObject* pen = FindObject(context.state.pen);
    if (!pen || pen->style == PS_NULL) {
        return;
    }
    // A pen of width 0 draws lines one pixel wide, as GDI does.
    const int width = std::max(pen->width, 1);
    if ((from.y == to.y || from.x == to.x) && pen->style == PS_SOLID) {
        // Straight lines are the pixels they cover.
        RECT covered{};
        // The start pixel is in and the end pixel out, whichever way the line runs. From x = 5 to
        // x = 2 this covers 3 up to but not including 6, so pixels 5, 4 and 3. Equal points give
        // an empty rectangle, which Emit drops.
        if (from.y == to.y) {
            const LONG left = to.x >= from.x ? from.x : to.x + 1;
            const LONG right = to.x >= from.x ? to.x : from.x + 1;
            covered = RECT{left, from.y, right, from.y + width};
        } else {
            const LONG top = to.y >= from.y ? from.y : to.y + 1;
            const LONG bottom = to.y >= from.y ? to.y : from.y + 1;
            covered = RECT{from.x, top, from.x + width, bottom};
        }
        EmitFill(context, covered, pen->color);
        return;
    }
    PaintOperation line;
    line.kind = PaintOperation::Line;
    // Holds two end points, not a normalised rectangle: right may be less than left. BeginPaint
    // sorts the sides before comparing for this reason.
    line.rect = RECT{from.x, from.y, to.x, to.y};
    line.color = pen->color;
    line.width = width;
    line.dotted = pen->style == PS_DOT;
    Emit(context, std::move(line));
}

// The clip, when given, is in logical coordinates and holds for this text only. The position is
// the top left corner of the cell, not the baseline.
void EmitText(DeviceContext& context, int x, int y, const String& text, const RECT* clip) {
    if (text.empty()) {
        return;
    }
    const LOGFONT font = SelectedFont(context);
    PaintOperation operation;
    operation.kind = PaintOperation::Text;
    const int cell = win32::FontCellHeight(font);
    operation.rect = RECT{x, y, x + win32::FontTextWidth(font, text), y + cell};
    operation.text = text;
    for (char character : text) {
        // FontTextWidth sums these same advances, so the rectangle above is exactly as wide as the
        // characters. ClipOperation relies on one advance per character.
        operation.advances.push_back(win32::FontCharAdvance(font, character));
    }
    operation.face = font.lfFaceName;
    operation.cellHeight = cell;
    // Undoes what FontCellHeight does: a height of -11 is a character height of 11 in a cell of
    // 13, and a height of 13 is a cell of 13 with characters of 11.
    operation.charHeight = font.lfHeight < 0 ? -font.lfHeight : cell - 2;
    operation.ascent = win32::FontAscent(font);
    operation.bold = font.lfWeight >= FW_BOLD;
    operation.italic = font.lfItalic != 0;
    operation.color = context.state.text;
    // The whole state is kept because the clip is narrowed below; the last line puts it back for
    // the caller's next drawing.
    const DcState saved = context.state;
    if (clip) {
        const RECT device = Offset(*clip, saved.origin.x, saved.origin.y);
        context.state.clip = Intersect(context.state.clip, device);
    }
    // One row of pixels, leaving one free below the baseline. It must come before the text is
    // emitted, since that moves away the operation whose rectangle is read here.
    if (font.lfUnderline) {
        EmitFill(context,
                 RECT{operation.rect.left, y + operation.ascent + 1, operation.rect.right,
                      y + operation.ascent + 2},
                 context.state.text);
    }
    Emit(context, std::move(operation));
    context.state = saved;
}

// Made on the first request and then cached, so an index gives the same handle each time.
HGDIOBJ Stock(int index) {
    auto& stock = State().stock;
    auto found = stock.find(index);
    if (found != stock.end()) {
        return found->second;
    }
    GdiObject object;
    object.stock = true;
    switch (index) {
    case WHITE_BRUSH:
        object.color = RGBColor(255, 255, 255);
        break;
    // The default object is already a solid black brush, and with its kind changed the black pen:
    // solid and one pixel wide.
    case BLACK_BRUSH:
        break;
    case NULL_BRUSH:
        object.style = PS_NULL;
        break;
    case BLACK_PEN:
        object.kind = GdiObject::Pen;
        break;
    case NULL_PEN:
        object.kind = GdiObject::Pen;
        object.style = PS_NULL;
        break;
    case DEFAULT_GUI_FONT:
        object.kind = GdiObject::Font;
        break;
    // An unknown index answers null and leaves nothing in the cache.
    default:
        return nullptr;
    }
    HGDIOBJ handle = AddObject(object);
    stock.emplace(index, handle);
    return handle;
}

// Behind GetDC, GetWindowDC and BeginPaint. The desktop and unknown windows get no context.
HDC NewContext(HWND window, bool nonClient = false) {
    auto* record = FindWindowRecord(window);
    if (!record || window == win32::internal::DesktopHandle()) {
        return nullptr;
    }
    DeviceContext context;
    context.window = window;
    context.nonClient = nonClient;
    context.state.clip =
        RECT{0, 0, win32::internal::ClientWidth(*record), win32::internal::ClientHeight(*record)};
    if (nonClient) {
        // Window coordinates, kept as client ones: the origin moves by the
        // client area's offset, and the whole window may be drawn.
        const RECT inset = record->inset;
        // With an inset of 4 at the left and 23 at the top, logical (0, 0) becomes (-4, -23), the
        // window's corner seen from its client area. Both pictures thus share one coordinate
        // system, which ComposeInto depends on.
        context.state.origin = POINT{-inset.left, -inset.top};
        context.state.clip =
            RECT{-inset.left, -inset.top, record->width - inset.left, record->height - inset.top};
    }
    // A fresh context starts with these objects, so SelectObject has a previous handle to answer
    // from the first call on.
    context.state.brush = Stock(WHITE_BRUSH);
    context.state.pen = Stock(BLACK_PEN);
    context.state.font = Stock(DEFAULT_GUI_FONT);
    auto handle = NewHandle<HDC>();
    State().contexts.emplace(handle, context);
    return handle;
}

} // namespace

HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
    auto* record = FindWindowRecord(window);
    if (!record || window == win32::internal::DesktopHandle()) {
        return nullptr;
    }
    // The area to paint: what was invalidated, within the client area (all
    // of it when the whole window was, or when it was not marked at all).
    const RECT client{0, 0, win32::internal::ClientWidth(*record),
                      win32::internal::ClientHeight(*record)};
    // A window that is not marked, or is marked as a whole, keeps the full client area here.
    RECT area = client;
    if (record->needsPaint && !record->updateWhole) {
        area = Intersect(record->update, client);
    }
    // Validating withdraws the pending update, so the area had to be read from the record before
    // this call.
    ValidateRect(window, nullptr);
    if (area.left <= 0 && area.top <= 0 && area.right >= client.right &&
        area.bottom >= client.bottom) {
        // The whole client area is repainted, so even operations reaching beyond it can go.
        record->picture.clear();
    } else {
        // What lay wholly inside the area is painted over; the rest of
        // what the window showed stays.
        std::erase_if(record->picture, [&area](const PaintOperation& operation) {
            // The ends of a line may run backwards, so the sides are sorted first. An operation
            // partly outside the area stays, and the new painting is laid over it.
            const RECT& r = operation.rect;
            const RECT bounds{std::min(r.left, r.right), std::min(r.top, r.bottom),
                              std::max(r.left, r.right), std::max(r.top, r.bottom)};
            return bounds.left >= area.left && bounds.top >= area.top &&
                   bounds.right <= area.right && bounds.bottom <= area.bottom;
        });
    }
    ++record->paintCount;
    HDC dc = NewContext(window);
    if (DeviceContext* context = FindContext(dc)) {
        // Painting is held to the removed area. Otherwise a window that repaints everything would
        // add a second copy of what it still has outside the area.
        context->state.clip = area;
    }
    if (paint) {
        *paint = PAINTSTRUCT{dc, TRUE, area};
    }
    return dc;
}

// Only the context in the structure matters; the window is not looked at.
BOOL EndPaint(HWND, const PAINTSTRUCT* paint) {
    if (paint) {
        State().contexts.erase(paint->hdc);
    }
    return TRUE;
}

// Nothing is removed from the picture: what is drawn goes on top of it and lasts until a
// BeginPaint covers it.
HDC GetDC(HWND window) {
    return NewContext(window);
}

HDC GetWindowDC(HWND window) {
    return NewContext(window, true);
}

// The handle alone decides, and a second release of the same one answers 0.
int ReleaseDC(HWND, HDC dc) {
    return State().contexts.erase(dc) ? 1 : 0;
}

// The answer is the new depth, counted from 1, and can be passed to RestoreDC to return to exactly
// this state.
int SaveDC(HDC dc) {
    DeviceContext* context = FindContext(dc);
    if (!context) {
        return 0;
    }
    context->saved.push_back(context->state);
    return static_cast<int>(context->saved.size());
}

BOOL RestoreDC(HDC dc, int saved) {
    DeviceContext* context = FindContext(dc);
    if (!context || context->saved.empty()) {
        return FALSE;
    }
    const int count = static_cast<int>(context->saved.size());
    // Negative numbers count back from the newest state, positive ones from the oldest. With three
    // saved, -1 gives index 2 and 1 gives index 0; a 0 becomes -1 and is refused.
    const int index = saved < 0 ? count + saved : saved - 1;
    if (index < 0 || index >= count) {
        return FALSE;
    }
    context->state = context->saved[static_cast<std::size_t>(index)];
    // The restored state leaves the stack together with those saved after it, so a level can be
    // restored once.
    context->saved.resize(static_cast<std::size_t>(index));
    return TRUE;
}

BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous) {
    DeviceContext* context = FindContext(dc);
    if (!context) {
        return FALSE;
    }
    if (previous) {
        *previous = context->state.origin;
    }
    // Replaces the origin instead of adding to it. The clip and operations already recorded stay
    // where they are.
    context->state.origin = POINT{x, y};
    return TRUE;
}

BOOL GetViewportOrgEx(HDC dc, POINT* origin) {
    DeviceContext* context = FindContext(dc);
    if (!context || !origin) {
        return FALSE;
    }
    *origin = context->state.origin;
    return TRUE;
}

// Can only shrink the clip. A caller that needs the wider one again brackets its drawing with
// SaveDC and RestoreDC.
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
    DeviceContext* context = FindContext(dc);
    if (!context) {
        return 0;
    }
    const POINT origin = context->state.origin;
    context->state.clip = Intersect(context->state.clip, RECT{left + origin.x, top + origin.y,
                                                              right + origin.x, bottom + origin.y});
    return IsEmpty(context->state.clip) ? 1 : 2; // NULLREGION : SIMPLEREGION
}

// Affects text drawn from now on, since recorded operations carry their own colour.
COLORREF SetTextColor(HDC dc, COLORREF color) {
    DeviceContext* context = FindContext(dc);
    if (!context) {
        return CLR_INVALID;
    }
    return std::exchange(context->state.text, color);
}

COLORREF SetBkColor(HDC dc, COLORREF color) {
    DeviceContext* context = FindContext(dc);
    if (!context) {
        return CLR_INVALID;
    }
    return std::exchange(context->state.background, color);
}

// An unknown mode answers 0 and leaves the old one in force; otherwise the previous mode comes
// back.
int SetBkMode(HDC dc, int mode) {
    DeviceContext* context = FindContext(dc);
    if (!context || (mode != OPAQUE && mode != TRANSPARENT)) {
        return 0;
    }
    return std::exchange(context->state.backgroundMode, mode);
}

// Takes a new entry in the object table on each call, even for a colour used before; it lasts
// until DeleteObject.
HBRUSH CreateSolidBrush(COLORREF color) {
    GdiObject object;
    object.color = color;
    return AddObject(object);
}

// Style and width are stored as given; EmitLine interprets them when it draws.
HPEN CreatePen(int style, int width, COLORREF color) {
    GdiObject object;
    object.kind = GdiObject::Pen;
    object.style = style;
    object.width = width;
    object.color = color;
    return AddObject(object);
}

HFONT CreateFontIndirect(const LOGFONT* font) {
    if (!font) {
        return nullptr;
    }
    GdiObject object;
    object.kind = GdiObject::Font;
    object.font = *font;
    // The caller's name may fill the whole array without a terminator, and the name is later read
    // as a C string.
    object.font.lfFaceName[sizeof object.font.lfFaceName - 1] = '\0';
    return AddObject(object);
}

HGDIOBJ GetStockObject(int index) {
    return Stock(index);
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    DeviceContext* context = FindContext(dc);
    const GdiObject* found = FindObject(object);
    if (!context || !found) {
        return nullptr;
    }
    // The object's kind picks the slot, so selecting a pen leaves brush and font alone. The
    // previous handle of the same kind is answered, for the caller to select again afterwards.
    HGDIOBJ* slot = found->kind == GdiObject::Brush ? &context->state.brush
                    : found->kind == GdiObject::Pen ? &context->state.pen
                                                    : &context->state.font;
    return std::exchange(*slot, object);
}

// Pictures are not affected, as their operations hold copies of colours and font data. A context
// that still has the object selected finds no brush or pen any more, or falls back to the default
// font.
BOOL DeleteObject(HGDIOBJ object) {
    const GdiObject* found = FindObject(object);
    if (!found || found->stock) {
        return FALSE;
    }
    State().objects.erase(object);
    return TRUE;
}

// Uses the brush passed in, not the selected one. A null brush counts as success and draws
// nothing.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    DeviceContext* context = FindContext(dc);
    const GdiObject* found = FindObject(brush);
    if (!context || !rect || !found || found->kind != GdiObject::Brush) {
        return 0;
    }
    if (found->style != PS_NULL) {
        EmitFill(*context, *rect, found->color);
    }
    return 1;
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
    DeviceContext* context = FindContext(dc);
    const GdiObject* found = FindObject(brush);
    if (!context || !rect || !found || found->kind != GdiObject::Brush) {
        return 0;
    }
    if (found->style == PS_NULL || IsEmpty(*rect)) {
        return 1;
    }
    const RECT& r = *rect;
    // The top and bottom strips take the corners, and the sides run between them. For a rectangle
    // 10 wide and 5 high they are rows 0 and 4, with the sides in rows 1 to 3.
    EmitFill(*context, RECT{r.left, r.top, r.right, r.top + 1}, found->color);
    EmitFill(*context, RECT{r.left, r.bottom - 1, r.right, r.bottom}, found->color);
    EmitFill(*context, RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1}, found->color);
    EmitFill(*context, RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1}, found->color);
    return 1;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
    DeviceContext* context = FindContext(dc);
    if (!context) {
        return FALSE;
    }
    const GdiObject* brush = FindObject(context->state.brush);
    if (brush && brush->style != PS_NULL) {
        // The fill covers the border's pixels too, so it must come before the lines.
        EmitFill(*context, RECT{left, top, right, bottom}, brush->color);
    }
    // The lines run round in a ring. Each leaves out its end point, which the next one starts
    // with, so no corner is missed. Right and bottom are exclusive, hence the - 1.
    EmitLine(*context, POINT{left, top}, POINT{right - 1, top});
    EmitLine(*context, POINT{right - 1, top}, POINT{right - 1, bottom - 1});
    EmitLine(*context, POINT{right - 1, bottom - 1}, POINT{left, bottom - 1});
    EmitLine(*context, POINT{left, bottom - 1}, POINT{left, top});
    return TRUE;
}

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous) {
    DeviceContext* context = FindContext(dc);
    if (!context) {
        return FALSE;
    }
    if (previous) {
        *previous = context->state.position;
    }
    context->state.position = POINT{x, y};
    return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
    DeviceContext* context = FindContext(dc);
    if (!context) {
        return FALSE;
    }
    // The end pixel is left for the next LineTo, which starts there, so joined lines have neither
    // a gap nor a pixel drawn twice.
    EmitLine(*context, context->state.position, POINT{x, y});
    context->state.position = POINT{x, y};
    return TRUE;
}

BOOL DrawFocusRect(HDC dc, const RECT* rect) {
    DeviceContext* context = FindContext(dc);
    if (!context || !rect || IsEmpty(*rect)) {
        return FALSE;
    }
    const RECT& r = *rect;
    // The first corner is repeated at the end so that the loop can pair each corner with the next.
    // Neither the selected pen nor the text colour plays a part.
    const POINT corners[] = {{r.left, r.top},
                             {r.right - 1, r.top},
                             {r.right - 1, r.bottom - 1},
                             {r.left, r.bottom - 1},
                             {r.left, r.top}};
    for (int i = 0; i < 4; ++i) {
        PaintOperation line;
        line.kind = PaintOperation::Line;
        line.rect = RECT{corners[i].x, corners[i].y, corners[i + 1].x, corners[i + 1].y};
        line.color = RGBColor(0, 0, 0);
        line.dotted = true;
        Emit(*context, std::move(line));
    }
    return TRUE;
}

BOOL TextOut(HDC dc, int x, int y, const char* text, int count) {
    // A negative count draws nothing; it does not mean "up to the terminator" as in DrawText.
    return ExtTextOut(dc, x, y, 0, nullptr, text, count < 0 ? 0 : static_cast<UINT>(count),
                      nullptr);
}

BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, const char* text, UINT count,
                const int*) {
    DeviceContext* context = FindContext(dc);
    if (!context) {
        return FALSE;
    }
    const String shown = text ? String(text, count) : String();
    const LOGFONT font = SelectedFont(*context);
    // With ETO_OPAQUE the whole rectangle is filled, even when there is no text. Otherwise the
    // opaque mode fills only the box behind the characters. The background comes first so that the
    // text lies on it.
    if ((options & ETO_OPAQUE) && rect) {
        EmitFill(*context, *rect, context->state.background);
    } else if (context->state.backgroundMode == OPAQUE && !shown.empty()) {
        RECT box{x, y, x + win32::FontTextWidth(font, shown), y + win32::FontCellHeight(font)};
        if ((options & ETO_CLIPPED) && rect) {
            box = Intersect(box, *rect);
        }
        EmitFill(*context, box, context->state.background);
    }
    EmitText(*context, x, y, shown, (options & ETO_CLIPPED) ? rect : nullptr);
    return TRUE;
}

int DrawText(HDC dc, const char* text, int count, RECT* rect, UINT format) {
    DeviceContext* context = FindContext(dc);
    if (!context || !rect) {
        return 0;
    }
    const String given =
        text ? (count < 0 ? String(text) : String(text, static_cast<std::size_t>(count)))
             : String();
    String shown;
    int accelerator = -1;
    // Turns the prefixes into plain text: "&File" becomes "File" with the accelerator at index 0,
    // and "&&" becomes a single "&". An "&" at the very end stays, and only the first marked
    // character is remembered.
    for (std::size_t i = 0; i < given.size(); ++i) {
        if (given[i] == '&' && !(format & DT_NOPREFIX) && i + 1 < given.size()) {
            ++i;
            if (given[i] != '&' && accelerator < 0) {
                accelerator = static_cast<int>(shown.size());
            }
        }
        shown += given[i];
    }
    const LOGFONT font = SelectedFont(*context);
    const int height = win32::FontCellHeight(font);
    const int width = win32::FontTextWidth(font, shown);
    // Only measures: right and bottom are set from left and top, and nothing is drawn.
    if (format & DT_CALCRECT) {
        rect->right = rect->left + width;
        rect->bottom = rect->top + height;
        return height;
    }
    int x = rect->left;
    if (format & DT_CENTER) {
        // Text wider than the rectangle starts left of it: a width of 40 in 0 to 20 gives x = -10,
        // and the clipping then drops characters at both ends.
        x = rect->left + (rect->right - rect->left - width) / 2;
    } else if (format & DT_RIGHT) {
        x = rect->right - width;
    }
    int y = rect->top;
    // Vertical placement needs DT_SINGLELINE, as on Windows; without it the text stays at the top.
    if ((format & DT_SINGLELINE) && (format & DT_VCENTER)) {
        y = rect->top + (rect->bottom - rect->top - height) / 2;
    } else if ((format & DT_SINGLELINE) && (format & DT_BOTTOM)) {
        y = rect->bottom - height;
    }
    if (context->state.backgroundMode == OPAQUE) {
        EmitFill(*context, Intersect(RECT{x, y, x + width, y + height}, *rect),
                 context->state.background);
    }
    // The rectangle is the clip here, and text shows only at its full height. With a cell of 13, a
    // rectangle 12 high therefore shows no characters.
    EmitText(*context, x, y, shown, rect);
    if (accelerator >= 0 && !(format & DT_HIDEPREFIX)) {
        // The index counts in the shown text, without prefixes, so the width before it is that of
        // what was really drawn.
        const int left =
            x + win32::FontTextWidth(font, shown.substr(0, static_cast<std::size_t>(accelerator)));
        const int charWidth =
            win32::FontCharAdvance(font, shown[static_cast<std::size_t>(accelerator)]);
        const int baseline = y + win32::FontAscent(font);
        const DcState saved = context->state;
        const RECT device = Offset(*rect, saved.origin.x, saved.origin.y);
        // Narrowed for the underline alone, as in EmitText, and put back after it.
        context->state.clip = Intersect(context->state.clip, device);
        EmitFill(*context, RECT{left, baseline + 1, left + charWidth, baseline + 2},
                 context->state.text);
        context->state = saved;
    }
    return height;
}

BOOL GetTextExtentPoint32(HDC dc, const char* text, int count, SIZE* size) {
    DeviceContext* context = FindContext(dc);
    if (!context || !size || count < 0) {
        return FALSE;
    }
    const LOGFONT font = SelectedFont(*context);
    const String measured = text ? String(text, static_cast<std::size_t>(count)) : String();
    *size = SIZE{win32::FontTextWidth(font, measured), win32::FontCellHeight(font)};
    return TRUE;
}

BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics) {
    DeviceContext* context = FindContext(dc);
    if (!context || !metrics) {
        return FALSE;
    }
    const LOGFONT font = SelectedFont(*context);
    // Ascent and descent add up to the height: a cell of 13 gives 11 and 2.
    const int height = win32::FontCellHeight(font);
    const int ascent = win32::FontAscent(font);
    *metrics = TEXTMETRIC{height, ascent, height - ascent, win32::FontCharWidth(font)};
    return TRUE;
}

namespace win32 {

int FontCellHeight(const LOGFONT& font) {
    // A negative height is that of the characters and gets 2 pixels added; a positive one is the
    // cell itself. So -11 and 13 both give 13, and 0 gives 1.
    return font.lfHeight < 0 ? -font.lfHeight + 2 : std::max<int>(font.lfHeight, 1);
}

int FontAscent(const LOGFONT& font) {
    const int height = FontCellHeight(font);
    // Takes off 2/13 of the height, rounded, as the part below the baseline: 32 / 13 = 2 for a
    // cell of 13, which leaves 11, and 58 / 13 = 4 for one of 26, which leaves 22.
    return height - (height * 2 + 6) / 13;
}

// The whole name must match, apart from case.
bool IsFixedPitchFace(const String& face) {
    return strcasecmp(face.c_str(), "Courier New") == 0 || strcasecmp(face.c_str(), "Courier") == 0;
}

namespace {

// A fixed-pitch face gives every character, bold or not, 6/10 of the
// character height, rounded: 8 pixels for Courier New 10 point (character
// height 13), as Courier New and its metric-compatible stand-ins (Liberation
// Mono, Cousine) have it.
int FixedPitchAdvance(const LOGFONT& font) {
    const int character = std::max(FontCellHeight(font) - 2, 1);
    return std::max(1, (character * 6 + 5) / 10);
}

} // namespace

int FontCharWidth(const LOGFONT& font) {
    if (IsFixedPitchFace(font.lfFaceName)) {
        return FixedPitchAdvance(font);
    }
    // One width standing for the whole face: 6 for a cell of 13, and 7 when bold. Layout uses
    // FontCharAdvance instead.
    const int width = std::max(1, FontCellHeight(font) * 6 / 13);
    return font.lfWeight >= FW_BOLD ? width + 1 : width;
}

int FontCharAdvance(const LOGFONT& font, char character) {
    if (IsFixedPitchFace(font.lfFaceName)) {
        return FixedPitchAdvance(font);
    }
    // Advances at a cell height of 13, from ' ' to '~'.
    static const unsigned char advances[95] = {
        3,  3, 4, 8, 6, 10, 8, 2,  4, 4, 6, 8, 3, 4,  3, 4, // space to /
        6,  6, 6, 6, 6, 6,  6, 6,  6, 6, 3, 3, 8, 8,  8, 6, // 0 to ?
        11, 7, 7, 8, 8, 7,  6, 8,  8, 2, 5, 7, 6, 10, 8, 8, // @ to O
        7,  8, 7, 7, 6, 8,  7, 11, 7, 8, 7, 3, 4, 3,  6, 6, // P to _
        3,  6, 6, 5, 6, 6,  3, 6,  6, 2, 2, 5, 2, 8,  6, 6, // ` to o
        6,  6, 3, 5, 3, 6,  5, 9,  5, 5, 5, 4, 2, 4,  7};   // p to ~
    // A plain char may be negative above 127, and unsigned it stays clear of the table's range.
    const auto code = static_cast<unsigned char>(character);
    // Characters outside the table, control characters among them, count as 6 wide.
    const int base = code >= 32 && code < 127 ? advances[code - 32] : 6;
    // Scales from 13 to the font's cell, rounded: "A" with 7 becomes (7 * 16 + 6) / 13 = 9 for a
    // cell of 16. The lower limit of 1 keeps tiny fonts from losing characters.
    const int width = std::max(1, (base * FontCellHeight(font) + 6) / 13);
    return font.lfWeight >= FW_BOLD ? width + 1 : width;
}

// A plain sum without kerning, so the width of a text equals that of its parts added up. The
// accelerator underline in DrawText counts on this.
int FontTextWidth(const LOGFONT& font, const String& text) {
    int width = 0;
    for (char character : text) {
        width += FontCharAdvance(font, character);
    }
    return width;
}

BOOL DrawImage(HDC dc, int x, int y, int width, int height, const COLORREF* pixels,
               COLORREF transparent) {
    DeviceContext* context = FindContext(dc);
    if (!context || !pixels || width <= 0 || height <= 0) {
        return FALSE;
    }
    PaintOperation image;
    image.kind = PaintOperation::Image;
    image.rect = RECT{x, y, x + width, y + height};
    // Copied, so the caller may reuse its buffer as soon as the call returns.
    image.pixels.assign(pixels, pixels + static_cast<std::size_t>(width) * height);
    // In the copy, CLR_INVALID marks a pixel that is not to be drawn. Passing it as the
    // transparent colour means that no colour is singled out.
    if (transparent != CLR_INVALID) {
        for (COLORREF& pixel : image.pixels) {
            if (pixel == transparent) {
                pixel = CLR_INVALID;
            }
        }
    }
    Emit(*context, std::move(image));
    return TRUE;
}

// Refers to the live client picture, which later drawing changes, not to a copy. An unknown window
// gives a shared empty list.
const std::vector<PaintOperation>& WindowPicture(HWND window) {
    static const std::vector<PaintOperation> none;
    auto* record = FindWindowRecord(window);
    return record ? record->picture : none;
}

namespace {

// Adds what the window shows, its rectangle at `offset` in the picture,
// clipped to `clip`: its non-client area, its client area, the sunken edge
// of WS_EX_CLIENTEDGE, then its visible children within its client area.
void ComposeInto(Picture& picture, HWND window, POINT offset, const RECT& clip) {
    auto* record = FindWindowRecord(window);
    if (!record) {
        return;
    }
    const RECT inset = record->inset;
    const POINT client{offset.x + inset.left, offset.y + inset.top};
    const RECT clientClip =
        Intersect(clip, RECT{client.x, client.y, client.x + win32::internal::ClientWidth(*record),
                             client.y + win32::internal::ClientHeight(*record)});
    // Taken by value, because clipping cuts the operation and the record must keep it whole. These
    // positions also count from the client area, so the client offset is the right one: (-4, -23)
    // with an inset of 4 and 23 lands on the window's corner.
    for (PaintOperation operation : record->nonClientPicture) {
        operation.rect = Offset(operation.rect, client.x, client.y);
        if (ClipOperation(operation, clip)) {
            picture.operations.push_back(std::move(operation));
        }
    }
    for (PaintOperation operation : record->picture) {
        operation.rect = Offset(operation.rect, client.x, client.y);
        if (ClipOperation(operation, clientClip)) {
            picture.operations.push_back(std::move(operation));
        }
    }
    if (record->exStyle & WS_EX_CLIENTEDGE) {
        // The sunken edge of the window's frame.
        RECT edge{offset.x, offset.y, offset.x + record->width, offset.y + record->height};
        const COLORREF colours[2][2] = {{RGBColor(128, 128, 128), RGBColor(255, 255, 255)},
                                        {RGBColor(0, 0, 0), RGBColor(192, 192, 192)}};
        for (const auto& pair : colours) {
            // In the order top, left, bottom, right, sharing out the corners so that none is
            // filled twice. The first two take the pair's first colour, the last two its second.
            const RECT sides[4] = {{edge.left, edge.top, edge.right - 1, edge.top + 1},
                                   {edge.left, edge.top + 1, edge.left + 1, edge.bottom - 1},
                                   {edge.left, edge.bottom - 1, edge.right, edge.bottom},
                                   {edge.right - 1, edge.top, edge.right, edge.bottom - 1}};
            for (int side = 0; side < 4; ++side) {
                PaintOperation fill;
                fill.kind = PaintOperation::Fill;
                fill.rect = sides[side];
                fill.color = side < 2 ? pair[0] : pair[1];
                fill.window = window;
                if (ClipOperation(fill, clip)) {
                    picture.operations.push_back(std::move(fill));
                }
            }
            // The second pair is drawn one pixel further in, which makes the edge two pixels wide.
            edge = RECT{edge.left + 1, edge.top + 1, edge.right - 1, edge.bottom - 1};
        }
    }
    // Children are kept top of the z-order first; the bottom one paints first.
    const std::vector<HWND> children = record->children;
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        auto* childRecord = FindWindowRecord(*child);
        if (!childRecord || !(childRecord->style & WS_VISIBLE)) {
            continue;
        }
        const POINT childOffset{client.x + childRecord->x, client.y + childRecord->y};
        // Cut to the parent's visible client area, so at any depth a window stays within all its
        // ancestors.
        const RECT childClip = Intersect(clientClip, RECT{childOffset.x, childOffset.y,
                                                          childOffset.x + childRecord->width,
                                                          childOffset.y + childRecord->height});
        // A child with nothing to show is skipped along with its whole subtree.
        if (!IsEmpty(childClip)) {
            ComposeInto(picture, *child, childOffset, childClip);
        }
    }
}

} // namespace

Picture ComposeWindow(HWND window) {
    Picture picture;
    auto* record = FindWindowRecord(window);
    if (!record) {
        return picture;
    }
    picture.width = record->width;
    picture.height = record->height;
    // WS_CAPTION consists of two bits, so both are compared; a window with only a border has one
    // of them and is not framed.
    if (win32::internal::IsTopLevel(*record) && (record->style & WS_CAPTION) == WS_CAPTION) {
        picture.framed = true;
        picture.caption = record->text;
        picture.active = GetActiveWindow() == window;
    }
    ComposeInto(picture, window, POINT{0, 0}, RECT{0, 0, record->width, record->height});
    picture.extent = RECT{0, 0, record->width, record->height};
    RECT origin{};
    GetWindowRect(window, &origin);
    // Popups are top-level windows, not children, so ComposeInto does not reach them. The visible
    // ones without a caption that this window owns directly are laid over it, the bottom one
    // first.
    const std::vector<HWND> tops = FindWindowRecord(win32::internal::DesktopHandle())->children;
    for (auto top = tops.rbegin(); top != tops.rend(); ++top) {
        auto* popup = FindWindowRecord(*top);
        if (!popup || popup->owner != window || !(popup->style & WS_VISIBLE) ||
            (popup->style & WS_CAPTION) == WS_CAPTION) {
            continue;
        }
        RECT bounds{};
        GetWindowRect(*top, &bounds);
        // Negative when the popup begins left of or above the window.
        const POINT offset{bounds.left - origin.left, bounds.top - origin.top};
        const RECT area{offset.x, offset.y, offset.x + popup->width, offset.y + popup->height};
        ComposeInto(picture, *top, offset, area);
        // Grows to take in the popup, while width and height stay those of the window. For a
        // window of 200 by 100 and a popup of 100 by 50 at (150, 90), the extent ends at (250,
        // 140).
        picture.extent =
            RECT{std::min(picture.extent.left, area.left), std::min(picture.extent.top, area.top),
                 std::max(picture.extent.right, area.right),
                 std::max(picture.extent.bottom, area.bottom)};
    }
    return picture;
}

// Counts BeginPaint calls, so drawing through GetDC does not raise it.
int PaintCount(HWND window) {
    auto* record = FindWindowRecord(window);
    return record ? record->paintCount : 0;
}

} // namespace win32

namespace win32::internal {

// A paint cycle without drawing: it validates the window, removes what lay in the area to paint
// and still counts as a paint.
void PaintNothing(HWND window) {
    PAINTSTRUCT paint{};
    BeginPaint(window, &paint);
    EndPaint(window, &paint);
}

} // namespace win32::internal
