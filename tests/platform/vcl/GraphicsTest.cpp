#include "VclTestSupport.h"

#include "platform/vcl/Graphics.h"
#include "platform/win32/ScriptedUser.h"

using namespace vcltest;

TEST(Graphics, TheFontModelGivesTheFormFontsMetrics) {
    TCanvas canvas;
    EXPECT_EQ(canvas.Font()->Name(), "MS Sans Serif");
    EXPECT_EQ(canvas.Font()->Size(), 8);
    EXPECT_EQ(canvas.TextHeight("Wg"), 13);
    // Characters have the dialog font's widths: 6, 6 and 5 pixels here.
    EXPECT_EQ(canvas.TextWidth("abc"), 17);
    EXPECT_EQ(canvas.TextWidth("Enter name of file to be loaded:"), 147);
    canvas.Font()->SetStyle({fsBold});
    // Bold adds one pixel to each character: 17 + 3 = 20.
    EXPECT_EQ(canvas.TextWidth("abc"), 20);
    // A negative height is that of the characters without internal leading, so the line comes out
    // taller, 11 for -9.
    canvas.Font()->SetHeight(-9);
    EXPECT_EQ(canvas.TextHeight("x"), 11);
    EXPECT_EQ(ColorToRGB(clBtnFace), RGB(192, 192, 192));
    EXPECT_EQ(ColorToRGB(clRed), RGB(255, 0, 0));
}

TEST(Graphics, TheCanvasRecordsWhatWasDrawnClippedToItsRectangle) {
    TCanvas canvas;
    canvas.Brush()->SetColor(clHighlight);
    canvas.Font()->SetColor(clHighlightText);
    canvas.FillRect(Rect(0, 0, 40, 16));
    // The fill is already recorded, so the new colour applies only to the texts that follow.
    canvas.Font()->SetColor(clRed);
    canvas.TextRect(Rect(0, 0, 40, 16), 2, 1, "C:\\Folder");
    canvas.TextRect(Rect(0, 20, 40, 36), 2, 30, "cut below");
    ASSERT_EQ(canvas.Operations().size(), 3u);
    const TCanvasOperation& fill = canvas.Operations()[0];
    EXPECT_EQ(fill.Kind, TCanvasOperation::FillRect);
    EXPECT_EQ(fill.BrushColor, clHighlight);
    EXPECT_EQ(fill.Rectangle, Rect(0, 0, 40, 16));
    const TCanvasOperation& text = canvas.Operations()[1];
    EXPECT_EQ(text.Text, "C:\\Folder");
    EXPECT_EQ(text.VisibleText, "C:\\Fold"); // the seventh ends at 37, the eighth at 43
    EXPECT_EQ(text.Position, Point(2, 1));
    EXPECT_EQ(text.FontColor, clRed);
    // The line would run from 30 to 43, past the bottom edge at 36, and a line cut in height
    // counts as not visible at all.
    EXPECT_EQ(canvas.Operations()[2].VisibleText, "");
}

TEST(Graphics, BitmapsKeepTheirMemoryStateAndCopy) {
    TPicture picture;
    picture.Bitmap()->SetWidth(32);
    picture.Bitmap()->SetHeight(16);
    picture.Bitmap()->SetData("424D");
    TBitmap glyph;
    // The source image is freed next, so what is read back from glyph afterwards must be a copy of
    // its own.
    glyph.Assign(picture.Bitmap());
    picture.Bitmap()->FreeImage();
    EXPECT_TRUE(picture.Bitmap()->ImageFreed());
    EXPECT_FALSE(glyph.ImageFreed());
    EXPECT_EQ(glyph.Width(), 32);
    EXPECT_EQ(glyph.Data(), "424D");
    glyph.Dormant();
    EXPECT_TRUE(glyph.IsDormant());
    EXPECT_FALSE(glyph.HandleAllocated());
    EXPECT_EQ(picture.Width(), 32); // the picture itself stays as it was
}

namespace {

class Hints : public VclTest {};

} // namespace

TEST_F(Hints, TheControlUnderTheMouseShowsItsHintWhenHintsAreOn) {
    TForm* form = new TForm(Application);
    form->SetBounds(0, 0, 200, 100);
    form->SetShowHint(true);
    auto* field = new TTestEdit(form);
    field->SetHint("Choose a file to open|longer text");
    field->SetBounds(10, 10, 100, 20);
    field->SetParent(form);
    auto* quiet = new TTestEdit(form);
    quiet->SetBounds(10, 50, 100, 20);
    // Turned off on the control itself, this wins over the form's setting, so the hint text below
    // must not show.
    quiet->SetShowHint(false);
    quiet->SetHint("never");
    quiet->SetParent(form);
    form->Show();
    win32::ScriptedUser user;
    user.MoveMouse(win32::WindowCentre(field->Handle()));
    Application->ProcessMessages();
    EXPECT_EQ(Application->HintControl(), field);
    // Only the part before the bar is the short hint.
    EXPECT_EQ(Application->Hint(), "Choose a file to open");
    user.MoveMouse(win32::WindowCentre(quiet->Handle()));
    Application->ProcessMessages();
    // Moving onto a control without hints also clears the one shown before.
    EXPECT_EQ(Application->HintControl(), nullptr);
}
