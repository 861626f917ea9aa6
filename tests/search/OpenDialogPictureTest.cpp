// What the user sees of the Open File dialog while it searches: "Press ESC"
// in the first label's place, the controls that would start another search
// or close the dialog drawn disabled, the animation's frame.

#include "SearchFixture.h"
#include "platform/win32/ScriptedUser.h"

#include <map>

namespace search_test {
namespace {

using win32::PaintOperation;

class OpenDialogPictureTest : public SearchFixture {
protected:
    void SetUp() override {
        SetExtensions(".PAS");
        // A tree to walk: the search stays busy long enough to be seen.
        for (int i = 0; i < 20; ++i) {
            volume.AddFolder("C:\\Tree\\Sub" + std::to_string(i) + "\\Below");
        }
        SetCustomPaths({{"C:\\Tree", true}});
    }
};

const COLORREF black = RGBColor(0, 0, 0);
const COLORREF shadow = RGBColor(128, 128, 128);
const COLORREF highlight = RGBColor(255, 255, 255);

} // namespace

TEST_F(OpenDialogPictureTest, TheSearchingLookShowsTheDisabledControlsAndTheAnimation) {
    auto form = NewForm("Missing.pas");
    TOpenForm* dialog = form.get();
    win32::Picture picture;
    win32::ScriptedUser user;
    user.WaitUntil([dialog] { return dialog->FindAnimate->Active(); }, "the search")
        .Do(
            [&] {
                HWND window = dialog->Handle();
                RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
                picture = win32::ComposeWindow(window);
            },
            "look")
        .Press(VK_ESCAPE)
        .WaitUntil([dialog] { return !dialog->FindAnimate->Open(); }, "idle again")
        .Press(VK_ESCAPE);
    EXPECT_EQ(form->ShowModal(), mrCancel);

    // Each text with the colours it is drawn in (a disabled caption is
    // etched: highlight, then shadow).
    std::map<String, std::vector<COLORREF>> texts;
    std::map<String, RECT> where;
    bool pageDrawn = false;
    int whiteInField = 0;
    for (const PaintOperation& op : picture.operations) {
        if (op.kind == PaintOperation::Text) {
            texts[op.text].push_back(op.color);
            where[op.text] = op.rect;
        }
        // The field (16, 27; 257 x 21) is disabled: empty (the name comes
        // after the automatic search) on the button face, not white.
        if (op.kind == PaintOperation::Fill && op.color == highlight && op.rect.left >= 18 &&
            op.rect.right <= 16 + 257 - 18 && op.rect.top >= 29 && op.rect.bottom <= 46) {
            ++whiteInField;
        }
        // The animation's page: white inside its bounds (312, 8; 48 x 50).
        pageDrawn = pageDrawn || (op.kind == PaintOperation::Fill && op.color == highlight &&
                                  op.rect.left >= 312 && op.rect.right <= 360 && op.rect.top >= 8 &&
                                  op.rect.bottom <= 58 && op.rect.right - op.rect.left >= 10);
    }
    const std::map<String, std::vector<COLORREF>> expected = {
        {"Press ESC to abort search...", {black}},
        {"Ok", {highlight, shadow}},
        {"Cancel", {highlight, shadow}},
        {"Clear history", {highlight, shadow}},
        {"Remove", {black}},
        {"...", {black}},
    };
    EXPECT_EQ(texts, expected);
    // "Press ESC" stands in the first label's place.
    EXPECT_EQ(where["Press ESC to abort search..."].left, 8);
    EXPECT_EQ(where["Press ESC to abort search..."].top, 11);
    EXPECT_LE(where["Press ESC to abort search..."].right, 8 + 133);
    EXPECT_TRUE(pageDrawn);
    EXPECT_EQ(whiteInField, 0);
}

} // namespace search_test
