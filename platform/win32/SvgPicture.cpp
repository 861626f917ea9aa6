/*
 * Writes recorded painting as SVG text, appended piece by piece to one string. PictureToSvg turns
 * a single picture into a document, while ScreenToSvg paints the desktop and adds each layer,
 * built as a tree of SvgWindowPart and joined by AppendSvgWindowPart. Both ways pass painting
 * through Operation and title bars through Frame, so they look the same. Positions stay relative
 * to the client area, with the frame at negative coordinates, and the view box or a translate
 * brings them into place. Later elements cover earlier ones, so the order of appending is the
 * order of painting.
 */
#include "platform/win32/SvgPicture.h"

#include "platform/win32/Screen.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace win32 {

namespace {

// A COLORREF keeps red in its lowest byte, the reverse of the order in SVG: 0x800000 is dark blue
// and gives "#000080". The eight characters are the hash sign, six digits and the terminating
// null.
String Colour(COLORREF colour) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", static_cast<unsigned>(colour & 0xFF),
                  static_cast<unsigned>((colour >> 8) & 0xFF),
                  static_cast<unsigned>((colour >> 16) & 0xFF));
    return text;
}

String Escaped(const String& text) {
    String result;
    // Quotes are replaced too, so the result fits both an attribute value and element content.
    // Line breaks and tabs turn into blanks like other control characters, while bytes from 128 up
    // pass unchanged thanks to the unsigned cast.
    for (char c : text) {
        switch (c) {
        case '&':
            result += "&amp;";
            break;
        case '<':
            result += "&lt;";
            break;
        case '>':
            result += "&gt;";
            break;
        case '"':
            result += "&quot;";
            break;
        default:
            // Control characters have no place in the document.
            result += static_cast<unsigned char>(c) < 32 ? ' ' : c;
            break;
        }
    }
    return result;
}

// Format %g drops needless zeros, so 10.5 stays "10.5" and 3.0 becomes "3".
String Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

void Rectangle(String& out, int x, int y, int width, int height, COLORREF colour) {
    out += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
           std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" fill=\"" +
           Colour(colour) + "\"/>\n";
}

// A fixed-pitch face keeps its kind of font; the document's family is the
// dialog font's.
String FixedPitchFamily(const String& face) {
    // The match is by part of the name and minds case, so "Courier New" is found. For other faces
    // no attribute is written and the text inherits the family set in SvgHeader.
    if (face.find("Courier") == String::npos) {
        return String();
    }
    return " font-family=\"'Courier New', 'Liberation Mono', 'DejaVu Sans Mono', monospace\"";
}

// The font size, then the colour and the style.
String FontAttributes(const PaintOperation& text, const String& between = String()) {
    String attributes = " font-size=\"" + std::to_string(text.charHeight) + "\"" + between +
                        FixedPitchFamily(text.face) + " fill=\"" + Colour(text.color) + "\"";
    if (text.bold) {
        attributes += " font-weight=\"bold\"";
    }
    if (text.italic) {
        attributes += " font-style=\"italic\"";
    }
    return attributes;
}

void Text(String& out, const PaintOperation& text, SvgTextPlacement placement) {
    const int width = text.rect.right - text.rect.left;
    // SVG places text by its baseline, not its top: a line with top 10 and ascent 11 gets y = 21.
    const String baseline = std::to_string(text.rect.top + text.ascent);
    if (placement == SvgTextPlacement::Stretched) {
        // The whole line is one element, and the renderer fits glyphs and gaps to the recorded
        // width through textLength.
        out += "<text x=\"" + std::to_string(text.rect.left) + "\" y=\"" + baseline + "\"" +
               FontAttributes(text, " textLength=\"" + std::to_string(width) +
                                        "\" lengthAdjust=\"spacingAndGlyphs\"") +
               ">" + Escaped(text.text) + "</text>\n";
        return;
    }
    // Without the advances of its characters a line shares its width out
    // evenly.
    const bool measured = text.advances.size() == text.text.size();
    // The test for empty text keeps the division from failing. The share is rounded down: 50
    // pixels for 8 characters give 6 each, and the last 2 pixels stay free.
    const int even = text.text.empty() ? 0 : width / static_cast<int>(text.text.size());
    // The font attributes stand once on the group, and the single characters inherit them.
    out += "<g" + FontAttributes(text) + ">";
    int x = text.rect.left;
    for (std::size_t i = 0; i < text.text.size(); ++i) {
        // A blank writes no element but still moves x on below, so the next character keeps its
        // place.
        if (text.text[i] != ' ') {
            out += "<text x=\"" + std::to_string(x) + "\" y=\"" + baseline + "\">" +
                   Escaped(String(1, text.text[i])) + "</text>";
        }
        x += measured ? text.advances[i] : even;
    }
    out += "</g>\n";
}

void Image(String& out, const PaintOperation& image) {
    // Each row as runs of one colour; left-out pixels stay empty.
    const int width = image.rect.right - image.rect.left;
    const int height = image.rect.bottom - image.rect.top;
    out += "<g shape-rendering=\"crispEdges\">\n";
    for (int y = 0; y < height; ++y) {
        int x = 0;
        while (x < width) {
            // Pixels lie row after row from the top, so the image must hold width times height of
            // them.
            const COLORREF colour = image.pixels[static_cast<std::size_t>(y * width + x)];
            // A run counts its first pixel, so x moves on by at least one and the loop ends. A row
            // of three red pixels and one blue gives two rectangles, 3 and 1 wide.
            int run = 1;
            while (x + run < width &&
                   image.pixels[static_cast<std::size_t>(y * width + x + run)] == colour) {
                ++run;
            }
            // CLR_INVALID marks left-out pixels. Their run is skipped, and what was painted
            // beneath shows through.
            if (colour != CLR_INVALID) {
                Rectangle(out, image.rect.left + x, image.rect.top + y, run, 1, colour);
            }
            x += run;
        }
    }
    out += "</g>\n";
}

void Frame(String& out, int clientWidth, int clientHeight, const String& captionText, bool active,
           SvgTextPlacement placement) {
    // The dialog frame: raised 2-pixel edge and a pixel of face, then the
    // title bar with the caption and the close button.
    const int left = -FrameWidth;
    const int top = -FrameWidth - CaptionHeight;
    const int width = clientWidth + 2 * FrameWidth;
    const int height = clientHeight + 2 * FrameWidth + CaptionHeight;
    // This fills the whole outer rectangle, client area included, so the frame must be written
    // before the window's contents.
    Rectangle(out, left, top, width, height, RGBColor(192, 192, 192));
    Rectangle(out, left, top, width - 1, 1, RGBColor(192, 192, 192));
    // White edges on the top and left, then black and grey ones on the bottom and right, make the
    // frame look raised. The order settles the corners: the grey column drawn later covers the
    // last pixel of the white row.
    Rectangle(out, left + 1, top + 1, width - 2, 1, RGBColor(255, 255, 255));
    Rectangle(out, left + 1, top + 1, 1, height - 2, RGBColor(255, 255, 255));
    Rectangle(out, left, top + height - 1, width, 1, RGBColor(0, 0, 0));
    Rectangle(out, left + width - 1, top, 1, height, RGBColor(0, 0, 0));
    Rectangle(out, left + 1, top + height - 2, width - 2, 1, RGBColor(128, 128, 128));
    Rectangle(out, left + width - 2, top + 1, 1, height - 2, RGBColor(128, 128, 128));
    const int barTop = -CaptionHeight;
    const COLORREF bar = active ? RGBColor(0, 0, 128) : RGBColor(128, 128, 128);
    // The bar is one pixel lower than CaptionHeight, which leaves a row of face colour between it
    // and the client area.
    Rectangle(out, 0, barTop, clientWidth, CaptionHeight - 1, bar);
    // The caption in the bold dialog font, as many characters as fit left
    // of the close button.
    LOGFONT font;
    font.lfWeight = FW_BOLD;
    PaintOperation caption;
    caption.kind = PaintOperation::Text;
    caption.bold = true;
    caption.charHeight = 11;
    caption.ascent = FontAscent(font);
    caption.color = RGBColor(255, 255, 255);
    // The text starts at 3 and ends at clientWidth - 21 at the latest, 3 pixels before the close
    // button. For a client width of 200 the limit is 179 and the button begins at 182.
    const int room = clientWidth - 24;
    int right = 3;
    for (char character : captionText) {
        const int advance = FontCharAdvance(font, character);
        // The first character that doesn't fit ends the caption, without an ellipsis. In a very
        // narrow window nothing fits, and no text element is written.
        if (right + advance > 3 + room) {
            break;
        }
        caption.text += character;
        // With one advance for each character, Text places them at their measured positions
        // instead of sharing the width out evenly.
        caption.advances.push_back(advance);
        right += advance;
    }
    caption.rect = RECT{3, barTop + 2, right, barTop + 2 + FontCellHeight(font)};
    if (!caption.text.empty()) {
        Text(out, caption, placement);
    }
    // The close button: a small raised face with a cross.
    const int buttonLeft = clientWidth - 18;
    const int buttonTop = barTop + 2;
    // Each of the four rectangles covers all but an edge of the one before. What stays visible is
    // black at the outer right and bottom, white at the top and left, grey inside the black, and
    // the face.
    Rectangle(out, buttonLeft, buttonTop, 16, 14, RGBColor(0, 0, 0));
    Rectangle(out, buttonLeft, buttonTop, 15, 13, RGBColor(255, 255, 255));
    Rectangle(out, buttonLeft + 1, buttonTop + 1, 14, 12, RGBColor(128, 128, 128));
    Rectangle(out, buttonLeft + 1, buttonTop + 1, 13, 11, RGBColor(192, 192, 192));
    // Two diagonals, each 2 pixels wide, run over six rows. They start at offsets 4 and 9 and have
    // changed places by the last row.
    for (int i = 0; i < 6; ++i) {
        Rectangle(out, buttonLeft + 4 + i, buttonTop + 3 + i, 2, 1, RGBColor(0, 0, 0));
        Rectangle(out, buttonLeft + 9 - i, buttonTop + 3 + i, 2, 1, RGBColor(0, 0, 0));
    }
}

void Operation(String& out, const PaintOperation& operation, SvgTextPlacement placement) {
    switch (operation.kind) {
    case PaintOperation::Fill:
        Rectangle(out, operation.rect.left, operation.rect.top,
                  operation.rect.right - operation.rect.left,
                  operation.rect.bottom - operation.rect.top, operation.color);
        break;
    case PaintOperation::Line:
        // A stroke is centred on its coordinates, so half a pixel is added to fill whole pixels: a
        // line on row 10 is drawn at 10.5 and covers 10 to 11.
        out += "<line x1=\"" + Number(operation.rect.left + 0.5) + "\" y1=\"" +
               Number(operation.rect.top + 0.5) + "\" x2=\"" + Number(operation.rect.right + 0.5) +
               "\" y2=\"" + Number(operation.rect.bottom + 0.5) + "\" stroke=\"" +
               Colour(operation.color) + "\" stroke-width=\"" + std::to_string(operation.width) +
               "\"" + (operation.dotted ? " stroke-dasharray=\"1 1\"" : "") + "/>\n";
        break;
    case PaintOperation::Text:
        Text(out, operation, placement);
        break;
    case PaintOperation::Image:
        Image(out, operation);
        break;
    }
}

String SvgHeader(int left, int top, int width, int height) {
    // The view box has the same size as the document, so one unit is one pixel, and a negative
    // left or top brings the frame into view. The xml:space attribute keeps runs of blanks in
    // texts from collapsing.
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) +
           "\" height=\"" + std::to_string(height) + "\" viewBox=\"" + std::to_string(left) + " " +
           std::to_string(top) + " " + std::to_string(width) + " " + std::to_string(height) +
           "\" font-family=\"'MS Sans Serif', 'Microsoft Sans Serif', Arial, 'Liberation Sans', "
           "'DejaVu Sans', sans-serif\" xml:space=\"preserve\">\n";
}

// A negative value means the state doesn't apply, and the attribute is left out. Otherwise 0 gives
// "false", 2 gives "mixed" and other values give "true".
String State(const char* name, int value) {
    if (value < 0) {
        return String();
    }
    return String(" ") + name + "=\"" + (value == 2 ? "mixed" : value ? "true" : "false") + "\"";
}

// Windows and their parts share this. An empty role or label writes no attribute at all, rather
// than an empty one.
void Described(String& out, const String& role, const String& label, int checked, int selected) {
    if (!role.empty()) {
        out += " role=\"" + Escaped(role) + "\"";
    }
    if (!label.empty()) {
        out += " aria-label=\"" + Escaped(label) + "\"";
    }
    out += State("aria-checked", checked) + State("aria-selected", selected);
}

// A window's group opens with its description; its painting is a group of
// its own: what it drew, then the parts that are no windows (a list's rows,
// tabs) as transparent areas a pointer and a screen reader find. The
// children's groups follow it.
String WindowOpening(const ScreenWindow& window, const String& extra) {
    const WindowDescription& description = window.description;
    String out = "<g data-hwnd=\"" +
                 std::to_string(reinterpret_cast<std::uintptr_t>(window.handle)) +
                 "\" data-class=\"" + Escaped(window.className) + "\"";
    if (!description.name.empty()) {
        out += " data-name=\"" + Escaped(description.name) + "\"";
    }
    Described(out, description.role, description.label, description.checked, description.selected);
    if (description.disabled) {
        out += " aria-disabled=\"true\"";
    }
    // The extra text goes into the tag as it is, so it must be finished markup that begins with a
    // blank. The group stays open here, and AppendSvgWindowPart closes it after the children.
    return out + extra + ">\n";
}

void Part(String& out, const ScreenPart& part) {
    out += "<g";
    Described(out, part.role, part.label, part.checked, part.selected);
    if (part.disabled) {
        out += " aria-disabled=\"true\"";
    }
    // The fill is transparent rather than none because an unfilled shape doesn't catch the
    // pointer.
    out += "><rect x=\"" + std::to_string(part.rect.left) + "\" y=\"" +
           std::to_string(part.rect.top) + "\" width=\"" +
           std::to_string(part.rect.right - part.rect.left) + "\" height=\"" +
           std::to_string(part.rect.bottom - part.rect.top) + "\" fill=\"transparent\"/>";
    // Nested items come after their owner's area and so lie above it for the pointer. Their group
    // has no transform, so their rectangles count from the same origin as the owner's.
    for (const ScreenPart& item : part.items) {
        Part(out, item);
    }
    out += "</g>\n";
}

String WindowPaint(const ScreenWindow& window, SvgTextPlacement placement, const String& before) {
    // The text passed in before, the frame of a framed layer, comes first because its face fill
    // would cover the window's painting.
    String out = "<g data-paint=\"\">\n" + before;
    for (const PaintOperation& operation : window.operations) {
        Operation(out, operation, placement);
    }
    for (const ScreenPart& part : window.description.parts) {
        Part(out, part);
    }
    return out + "</g>\n";
}

SvgWindowPart Parts(const ScreenWindow& window, SvgTextPlacement placement, const String& extra,
                    const String& before) {
    SvgWindowPart part;
    part.handle = window.handle;
    part.opening = WindowOpening(window, extra);
    part.paint = WindowPaint(window, placement, before);
    for (const ScreenWindow& child : window.children) {
        // Only the layer's own window gets the position and the frame. Children get neither, so
        // their painting is placed by the layer's translate alone.
        part.children.push_back(Parts(child, placement, String(), String()));
    }
    return part;
}

} // namespace

SvgWindowPart ScreenLayerParts(const ScreenLayer& layer, SvgTextPlacement placement) {
    const String position = " transform=\"translate(" + std::to_string(layer.origin.x) + " " +
                            std::to_string(layer.origin.y) + ")\"";
    // The frame belongs to the window's painting, drawn before what it holds.
    String frame;
    if (layer.framed) {
        Frame(frame, layer.width, layer.height, layer.caption, layer.active, placement);
        // The caption bar's close button, found by its role as a person names it.
        frame += "<g role=\"button\" aria-label=\"Close\"><rect x=\"" +
                 std::to_string(layer.width - 18) + "\" y=\"" + std::to_string(-CaptionHeight + 2) +
                 "\" width=\"16\" height=\"14\" fill=\"transparent\"/></g>\n";
    }
    return Parts(layer.window, placement, position, frame);
}

void AppendSvgWindowPart(String& out, const SvgWindowPart& part) {
    out += part.opening;
    out += part.paint;
    // Children follow their parent's painting and so appear on top of it, a later child above an
    // earlier one.
    for (const SvgWindowPart& child : part.children) {
        AppendSvgWindowPart(out, child);
    }
    out += "</g>\n";
}

String ScreenLayerToSvg(const ScreenLayer& layer, SvgTextPlacement placement) {
    String out;
    AppendSvgWindowPart(out, ScreenLayerParts(layer, placement));
    return out;
}

String ScreenToSvg(const Screen& screen, SvgTextPlacement placement) {
    String out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += SvgHeader(0, 0, screen.width, screen.height);
    out += "<g shape-rendering=\"crispEdges\">\n";
    // The desktop colour goes first, and the layers then cover it in the order they are listed.
    Rectangle(out, 0, 0, screen.width, screen.height, RGBColor(0, 128, 128));
    for (const ScreenLayer& layer : screen.layers) {
        out += ScreenLayerToSvg(layer, placement);
    }
    out += "</g>\n</svg>\n";
    return out;
}

String PictureToSvg(const Picture& picture, SvgTextPlacement placement) {
    const int margin = picture.framed ? FrameWidth : 0;
    const int above = picture.framed ? FrameWidth + CaptionHeight : 0;
    // The frame, and what of the owned pop-ups lies beyond it.
    const int left = std::min(-margin, static_cast<int>(picture.extent.left));
    const int top = std::min(-above, static_cast<int>(picture.extent.top));
    const int right = std::max(picture.width + margin, static_cast<int>(picture.extent.right));
    const int bottom = std::max(picture.height + margin, static_cast<int>(picture.extent.bottom));
    const int width = right - left;
    const int height = bottom - top;
    String out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += SvgHeader(left, top, width, height);
    if (!picture.caption.empty()) {
        out += "<title>" + Escaped(picture.caption) + "</title>\n";
    }
    out += "<g shape-rendering=\"crispEdges\">\n";
    if (picture.framed) {
        // The frame precedes the operations, since its first rectangle also fills the client area.
        Frame(out, picture.width, picture.height, picture.caption, picture.active, placement);
    }
    for (const PaintOperation& operation : picture.operations) {
        Operation(out, operation, placement);
    }
    out += "</g>\n</svg>\n";
    return out;
}

} // namespace win32
