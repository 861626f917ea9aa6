/*
 * Loads a form from resource text and checks that the objects, properties and event handlers named
 * there end up in the C++ form. The fixture registers the text under the form's class name; the
 * form's constructor binds names to members and handlers, then reads the text, which creates the
 * controls and connects them. The handlers write to a log owned by the test, so one comparison
 * shows which events fired and in what order. A second text with a misspelt property checks the
 * failure path.
 */
#include "VclTestSupport.h"

#include "platform/vcl/Buttons.h"
#include "platform/vcl/CheckLst.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/FormResources.h"
#include "platform/vcl/StdCtrls.h"

#include <vector>

using namespace vcltest;

namespace {

// A bitmap file header of a 32 x 16 picture, without its pixels.
#define GLYPH_HEADER "424D760100000000000076000000280000002000000010000000"

// Two properties name objects that come later in the text: FocusControl of Label1 names ComboFile,
// and ActivePage of pcList names CustomSheet, so they cannot be settled as soon as they are read.
// The raw string is interrupted twice because a macro is not expanded inside a literal; the
// compiler joins the adjacent pieces into one text.
const char* const controlsFormResource = R"(object ControlsForm: TControlsForm
  BorderStyle = bsDialog
  Caption = 'Controls'
  ClientHeight = 389
  ClientWidth = 423
  OldCreateOrder = True
  Position = poScreenCenter
  object Label1: TLabel
    Left = 8
    Top = 11
    Width = 147
    Height = 13
    Caption = 'Enter &name of file to be loaded:'
    FocusControl = ComboFile
  end
  object ComboFile: TComboBox
    Left = 16
    Top = 27
    Width = 257
    Height = 21
    ItemHeight = 13
    Items.Strings = (
      'Unit1'
      'Unit10')
    TabOrder = 0
    OnKeyPress = ComboFileKeyPress
  end
  object btOK: TButton
    Left = 16
    Top = 66
    Width = 75
    Height = 25
    Caption = 'Ok'
    Default = True
    TabOrder = 1
    OnClick = btOKClick
  end
  object btCancel: TButton
    Left = 106
    Top = 66
    Width = 75
    Height = 25
    Cancel = True
    Caption = 'Cancel'
    ModalResult = 2
    TabOrder = 2
  end
  object FindAnimate: TAnimate
    Left = 312
    Top = 8
    Width = 48
    Height = 50
    Active = False
    CommonAVI = aviFindFile
    StopFrame = 23
    OnOpen = FindAnimateStatusChange
    OnClose = FindAnimateStatusChange
  end
  object pcList: TPageControl
    Left = 7
    Top = 100
    Width = 410
    Height = 280
    ActivePage = CustomSheet
    TabOrder = 3
    OnChange = pcListChange
    object DelphiSheet: TTabSheet
      Caption = 'Library path'
      ShowHint = True
      object Panel5: TPanel
        Left = 0
        Top = 235
        Width = 402
        Height = 17
        Align = alBottom
        BevelOuter = bvNone
        Caption = 'Uncheck item to temporarily exclude from path'
        TabOrder = 1
      end
      object pDelphi: TPanel
        Left = 0
        Top = 0
        Width = 402
        Height = 235
        Align = alClient
        BevelOuter = bvNone
        TabOrder = 0
        object DelphiList: TCheckListBox
          Left = 12
          Top = 4
          Width = 386
          Height = 227
          ItemHeight = 16
          Style = lbOwnerDrawFixed
          TabOrder = 0
          OnClickCheck = DelphiListClickCheck
          OnDrawItem = ListDrawItem
        end
      end
    end
    object CustomSheet: TTabSheet
      Caption = 'Custom search path'
      object HotKey: THotKey
        Left = 100
        Top = 64
        Width = 165
        Height = 22
        HotKey = 24589
        InvalidKeys = [hcNone, hcShift]
        Modifiers = [hkShift, hkCtrl]
        TabOrder = 0
      end
      object chkInMenu: TCheckBox
        Left = 224
        Top = 93
        Width = 177
        Height = 17
        Caption = '...via menu item'
        Checked = True
        State = cbChecked
        TabOrder = 1
        OnClick = cbShowWhere
      end
      object btUp: TSpeedButton
        Left = 6
        Top = 25
        Width = 25
        Height = 25
        Flat = True
        Glyph.Data = {
          76010000)" GLYPH_HEADER R"(}
        NumGlyphs = 2
        OnClick = btUpClick
      end
      object btDelete: TBitBtn
        Left = 6
        Top = 59
        Width = 25
        Height = 25
        TabStop = False
        NumGlyphs = 2
      end
      object Bevel1: TBevel
        Left = 5
        Top = 127
        Width = 26
        Height = 14
        Shape = bsTopLine
      end
      object bmpEmptyTrash: TImage
        Left = 40
        Top = 120
        Width = 32
        Height = 16
        Picture.Data = {
          07544269746D617076010000)" GLYPH_HEADER R"(}
        Visible = False
      end
    end
  end
end
)";

#undef GLYPH_HEADER

// The member and handler names repeat those of the resource text; a name changed here has to
// change in the text and in the Bind call as well.
class TControlsForm : public TForm {
public:
    // The log pointer is set before the body runs, because reading the resource ends with OnOpen
    // of the animation, whose handler uses FLog and FindAnimate. For the same reason the bindings
    // come before LoadFromResource.
    TControlsForm(TComponent* AOwner, std::vector<String>* log) : TForm(AOwner), FLog(log) {
        BindField("Label1", Label1);
        BindField("ComboFile", ComboFile);
        BindField("btOK", btOK);
        BindField("btCancel", btCancel);
        BindField("FindAnimate", FindAnimate);
        BindField("pcList", pcList);
        BindField("DelphiSheet", DelphiSheet);
        BindField("CustomSheet", CustomSheet);
        BindField("pDelphi", pDelphi);
        BindField("DelphiList", DelphiList);
        BindField("HotKey", HotKey);
        BindField("chkInMenu", chkInMenu);
        BindField("btUp", btUp);
        BindField("btDelete", btDelete);
        BindField("Bevel1", Bevel1);
        BindField("bmpEmptyTrash", bmpEmptyTrash);
        // Handlers are bound by the name the text gives, not by event, so one method can serve
        // several: FindAnimateStatusChange is named by both OnOpen and OnClose.
        BindHandler("ComboFileKeyPress", &TControlsForm::ComboFileKeyPress);
        BindHandler("btOKClick", &TControlsForm::btOKClick);
        BindHandler("FindAnimateStatusChange", &TControlsForm::FindAnimateStatusChange);
        BindHandler("pcListChange", &TControlsForm::pcListChange);
        BindHandler("DelphiListClickCheck", &TControlsForm::DelphiListClickCheck);
        BindHandler("ListDrawItem", &TControlsForm::ListDrawItem);
        BindHandler("cbShowWhere", &TControlsForm::cbShowWhere);
        BindHandler("btUpClick", &TControlsForm::btUpClick);
        LoadFromResource();
    }

    // The null initialisers run before the constructor body, so they do not overwrite the pointers
    // that loading stores. Nothing in this class deletes the controls through them.
    TLabel* Label1 = nullptr;
    TComboBox* ComboFile = nullptr;
    TButton* btOK = nullptr;
    TButton* btCancel = nullptr;
    TAnimate* FindAnimate = nullptr;
    TPageControl* pcList = nullptr;
    TTabSheet* DelphiSheet = nullptr;
    TTabSheet* CustomSheet = nullptr;
    TPanel* pDelphi = nullptr;
    TCheckListBox* DelphiList = nullptr;
    THotKey* HotKey = nullptr;
    TCheckBox* chkInMenu = nullptr;
    TSpeedButton* btUp = nullptr;
    TBitBtn* btDelete = nullptr;
    TBevel* Bevel1 = nullptr;
    TImage* bmpEmptyTrash = nullptr;

    // Key comes by reference, so a handler could change it; this one leaves it alone and the
    // character goes on into the field.
    void ComboFileKeyPress(TObject*, char& Key) { FLog->push_back(String("key ") + Key); }
    void btOKClick(TObject*) {
        FLog->push_back("ok");
        SetModalResult(mrOk);
    }
    // Serves opening and closing alike and tells them apart by Open(), which therefore has to hold
    // the new state before the event is raised.
    void FindAnimateStatusChange(TObject*) {
        FLog->push_back(FindAnimate->Open() ? "searching look" : "idle look");
    }
    void pcListChange(TObject*) { FLog->push_back("page " + pcList->ActivePage()->Name()); }
    void DelphiListClickCheck(TObject*) { FLog->push_back("check"); }
    // DelphiList is owner-drawn, so painting an entry would end here; the test never shows the
    // form and expects no draw line.
    void ListDrawItem(TWinControl*, Integer Index, TRect, TOwnerDrawState) {
        FLog->push_back("draw " + std::to_string(Index));
    }
    void cbShowWhere(TObject*) { FLog->push_back("show where"); }
    void btUpClick(TObject*) { FLog->push_back("up"); }

private:
    std::vector<String>* FLog;
};

class ControlResources : public VclTest {
protected:
    // Registers the text anew for each test, so a test that registers another one under the same
    // name does not affect the next.
    void SetUp() override {
        VclTest::SetUp();
        RegisterFormResource("TControlsForm", controlsFormResource);
    }
};

} // namespace

TEST_F(ControlResources, AFormOfTheseControlsLoadsWithItsSettingsAndHandlers) {
    std::vector<String> log;
    auto* form = new TControlsForm(Application, &log);
    // Reading runs no events; the clip opens when loading is done.
    EXPECT_EQ(log, std::vector<String>{"searching look"});
    EXPECT_EQ(form->Label1->FocusControl(), form->ComboFile);
    // Bounds takes a width and a height where Rect takes edges: 8 + 147 and 11 + 13 give a right
    // edge of 155 and a bottom edge of 24.
    EXPECT_EQ(form->Label1->BoundsRect(), Bounds(8, 11, 147, 13));
    EXPECT_EQ(form->ComboFile->Items()->Count(), 2);
    EXPECT_EQ(form->ComboFile->ItemHeight(), 13);
    EXPECT_TRUE(form->btOK->Default());
    EXPECT_TRUE(form->btCancel->Cancel());
    EXPECT_EQ(form->btCancel->ModalResult(), mrCancel);
    EXPECT_EQ(form->FindAnimate->CommonAVI(), aviFindFile);
    EXPECT_EQ(form->FindAnimate->StopFrame(), 23);
    EXPECT_FALSE(form->FindAnimate->Active());
    EXPECT_EQ(form->pcList->PageCount(), 2);
    EXPECT_EQ(form->pcList->ActivePage(), form->CustomSheet);
    EXPECT_EQ(form->DelphiSheet->PageControl(), form->pcList);
    EXPECT_EQ(form->DelphiList->Parent(), form->pDelphi);
    EXPECT_EQ(form->DelphiList->Style(), lbOwnerDrawFixed);
    EXPECT_EQ(form->pDelphi->BevelOuter(), bvNone);
    EXPECT_EQ(form->HotKey->HotKey(), 24589);
    EXPECT_EQ(form->HotKey->InvalidKeys(), (THKInvalidKeys{hcNone, hcShift}));
    EXPECT_EQ(form->HotKey->Modifiers(), (THKModifiers{hkShift, hkCtrl}));
    EXPECT_TRUE(form->chkInMenu->Checked());
    EXPECT_TRUE(form->btUp->Flat());
    EXPECT_EQ(form->btUp->Glyph()->Width(), 32);
    EXPECT_EQ(form->btUp->Glyph()->Height(), 16);
    EXPECT_EQ(form->btUp->NumGlyphs(), 2);
    EXPECT_FALSE(form->btDelete->TabStop());
    EXPECT_EQ(form->Bevel1->Shape(), bsTopLine);
    EXPECT_EQ(form->bmpEmptyTrash->Picture()->Width(), 32);
    EXPECT_FALSE(form->bmpEmptyTrash->Visible());

    // The handlers fire from the controls.
    log.clear();
    form->FindAnimate->SetOpen(false);
    form->pcList->SetActivePage(form->DelphiSheet);
    // Changing Checked from code raises OnClick too, which is why "show where" is expected.
    form->chkInMenu->SetChecked(false);
    form->btUp->Click();
    form->DelphiList->Items()->Add("C:\\one");
    // The new entry is 16 pixels high and starts at the top, so (3, 3) falls on its check box and
    // toggles it.
    SendMessage(form->DelphiList->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    SendMessage(form->ComboFile->Handle(), WM_CHAR, 'u', 0);
    EXPECT_EQ(log, (std::vector<String>{"idle look", "page DelphiSheet", "show where", "up",
                                        "check", "key u"}));
    EXPECT_EQ(form->ComboFile->Text(), "u");
    delete form;
}

TEST_F(ControlResources, AnUnknownControlPropertyIsAnErrorThatNamesIt) {
    RegisterFormResource("TControlsForm", R"(object ControlsForm: TControlsForm
  object btOK: TButton
    Defualt = True
  end
end
)");
    std::vector<String> log;
    try {
        // The constructor throws while reading, so FAIL is reached only if the bad property was
        // accepted. Another exception type is not caught here and fails the test by itself.
        TControlsForm form(nullptr, &log);
        FAIL() << "the resource was read";
    } catch (const EReadError& error) {
        EXPECT_NE(String(error.what()).find("Defualt"), String::npos) << error.what();
    }
}
