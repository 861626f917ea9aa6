/*
 * Builds a form from a resource in text form and checks that components, properties, fields and
 * event handlers all arrive where the text says. The fixture registers the component classes and
 * the resource; the form's constructor then binds its fields and methods by name and loads, which
 * creates the components and calls OnCreate. A log passed into the form records the order in which
 * its handlers run. Further tests break the text one name at a time to check the errors, and look
 * up strings by number.
 */
#include "VclTestSupport.h"

#include "platform/vcl/FormResources.h"
#include "platform/vcl/StringTable.h"
#include "platform/win32/ScriptedUser.h"

#include <vector>

using namespace vcltest;

namespace {

// A control with a string list property, as combo boxes have.
class TTestList : public TWinControl {
public:
    explicit TTestList(TComponent* AOwner) : TWinControl(AOwner) {}
    std::vector<String> Items;
    TKeyPressEvent OnFind;
};

void RegisterTestClasses() {
    // The string names the class as the resource writes it, and the second one names the
    // registered class whose properties it inherits. So only the additions need a setter here, and
    // the panel and the edit need none. A property for which no setter is found fails the load.
    vcl::RegisterComponentClass<TTestButton>("TTestButton", "TWinControl")
        .Property(
            "ModalResult",
            [](TTestButton& b, const vcl::TPropertyValue& v) { b.ModalResult = v.AsInteger(); })
        .Property("Default",
                  [](TTestButton& b, const vcl::TPropertyValue& v) { b.Default = v.AsBoolean(); })
        .Property("Cancel",
                  [](TTestButton& b, const vcl::TPropertyValue& v) { b.Cancel = v.AsBoolean(); });
    vcl::RegisterComponentClass<TTestPanel>("TTestPanel", "TWinControl");
    vcl::RegisterComponentClass<TTestEdit>("TTestEdit", "TWinControl");
    vcl::RegisterComponentClass<TTestList>("TTestList", "TWinControl")
        .Property("Items.Strings",
                  [](TTestList& l, const vcl::TPropertyValue& v) { l.Items = v.AsStrings(); })
        .Event("OnFind", &TTestList::OnFind);
}

// ActiveControl names btOK before that object appears, so it can only be resolved once the
// children exist. The hint joins two literals and holds character codes and doubled quotes. pmList
// has no field in the form and is reached by name alone. UnknownNamesAreErrorsThatNameThem
// replaces pieces of this text, so a change here, even of indentation, must keep those pieces
// findable.
const char* const openFormResource = R"(object TestForm: TTestForm
  Left = 10
  Top = 20
  BorderStyle = bsDialog
  Caption = 'Open File'
  ClientHeight = 100
  ClientWidth = 377
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  KeyPreview = True
  OldCreateOrder = True
  Position = poScreenCenter
  ShowHint = True
  ActiveControl = btOK
  OnCreate = FormCreate
  PixelsPerInch = 96
  TextHeight = 13
  object Panel1: TTestPanel
    Left = 0
    Top = 60
    Width = 377
    Height = 40
    Align = alBottom
    Hint = 'first line'#13#10 +
      'second ''quoted'' line'
    object btOK: TTestButton
      Left = 16
      Top = 6
      Width = 75
      Height = 25
      Caption = 'Ok'
      Default = True
      TabOrder = 0
      OnClick = btOKClick
    end
    object btCancel: TTestButton
      Left = 106
      Top = 6
      Width = 75
      Height = 25
      Caption = 'Cancel'
      Cancel = True
      ModalResult = 2
      TabOrder = 1
    end
  end
  object ComboFile: TTestList
    Left = 16
    Top = 27
    Width = 257
    Height = 21
    Font.Style = [fsBold]
    Items.Strings = (
      'Unit1'
      'Unit10')
    OnKeyPress = ComboFileKeyPress
  end
  object pmList: TPopupMenu
    object mnuCopyItem: TMenuItem
      Caption = 'Copy item'
      Default = True
      OnClick = mnuCopyItemClick
    end
  end
end
)";

class TTestForm : public TForm {
public:
    explicit TTestForm(TComponent* AOwner, std::vector<String>* log) : TForm(AOwner), FLog(log) {
        // All names must be bound before LoadFromResource, which looks them up while it reads the
        // text.
        BindField("Panel1", Panel1);
        BindField("btOK", btOK);
        BindField("btCancel", btCancel);
        BindField("ComboFile", ComboFile);
        BindField("mnuCopyItem", mnuCopyItem);
        BindHandler("FormCreate", &TTestForm::FormCreate);
        BindHandler("btOKClick", &TTestForm::btOKClick);
        BindHandler("ComboFileKeyPress", &TTestForm::ComboFileKeyPress);
        BindHandler("mnuCopyItemClick", &TTestForm::mnuCopyItemClick);
        // OnCreate runs inside this call, so FLog has to be set by then, and FormCreate's entry
        // comes before the one added below.
        LoadFromResource();
        FLog->push_back("constructor continues");
    }
    // Set by the load. The form owns the components, so these pointers are not deleted here.
    TTestPanel* Panel1 = nullptr;
    TTestButton* btOK = nullptr;
    TTestButton* btCancel = nullptr;
    TTestList* ComboFile = nullptr;
    TMenuItem* mnuCopyItem = nullptr;

    void FormCreate(TObject*) {
        // The entry shows that the fields are already set when OnCreate runs, and that the canvas
        // measures with a font.
        FLog->push_back("FormCreate, btOK " + String(btOK ? "bound" : "missing") +
                        ", text height " + std::to_string(Canvas()->TextHeight("Wg")));
    }
    void btOKClick(TObject* Sender) {
        FLog->push_back("btOKClick from " + static_cast<TComponent*>(Sender)->Name());
        // Setting a modal result is what ends ShowModal, which then returns this value.
        SetModalResult(mrOk);
    }
    void ComboFileKeyPress(TObject*, char& Key) { FLog->push_back(String("key ") + Key); }
    void mnuCopyItemClick(TObject*) { FLog->push_back("copy"); }

private:
    // Belongs to the test and must outlive the form.
    std::vector<String>* FLog;
};

class FormResources : public VclTest {
protected:
    void SetUp() override {
        VclTest::SetUp();
        RegisterTestClasses();
        // Registering a name again replaces its text, so each test starts from the intact resource
        // even after another one has registered a broken copy.
        RegisterFormResource("TTestForm", openFormResource);
    }
};

} // namespace

TEST_F(FormResources, AFormIsBuiltFromItsResourceWithFieldsAndHandlersBound) {
    std::vector<String> log;
    auto* form = new TTestForm(Application, &log);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "FormCreate, btOK bound, text height 13");
    EXPECT_EQ(log[1], "constructor continues");

    EXPECT_EQ(form->Name(), "TestForm");
    EXPECT_EQ(form->Caption(), "Open File");
    EXPECT_EQ(form->ClientWidth(), 377);
    EXPECT_EQ(form->BorderStyle(), bsDialog);
    EXPECT_EQ(form->Position(), poScreenCenter);
    EXPECT_TRUE(form->KeyPreview());
    EXPECT_EQ(form->ActiveControl(), form->btOK);
    ASSERT_NE(form->btOK, nullptr);
    EXPECT_EQ(form->btOK->Parent(), form->Panel1);
    EXPECT_EQ(form->btOK->Owner(), form);
    EXPECT_TRUE(form->btOK->Default);
    EXPECT_EQ(form->btCancel->ModalResult, mrCancel);
    EXPECT_EQ(form->btCancel->TabOrder(), 1);
    EXPECT_EQ(form->Panel1->Hint(), "first line\r\nsecond 'quoted' line");
    // The bounds are edges, not sizes: Top 60 and Height 40 give the bottom edge 100, which is
    // also the form's ClientHeight, as alBottom needs.
    EXPECT_EQ(form->Panel1->BoundsRect(), Rect(0, 60, 377, 100));
    EXPECT_EQ(form->ComboFile->Items, (std::vector<String>{"Unit1", "Unit10"}));
    EXPECT_TRUE(form->ComboFile->Font()->Style().Contains(fsBold));
    EXPECT_FALSE(form->btOK->Font()->Style().Contains(fsBold)); // took the form's font
    // The button's own text doesn't mention ShowHint; it follows the form's setting through its
    // parents.
    EXPECT_TRUE(form->btOK->ShowHint());
    // The lower-case name checks that components are found without regard to case.
    EXPECT_EQ(form->FindComponent("pmlist")->ClassName(), "TPopupMenu");
    auto* popup = static_cast<TPopupMenu*>(form->FindComponent("pmList"));
    ASSERT_EQ(popup->Items()->Count(), 1);
    EXPECT_EQ(popup->Items()->Items(0), form->mnuCopyItem);

    // The handler takes the key by reference, so it needs a variable and not a literal.
    char key = 'u';
    form->ComboFile->OnKeyPress(form->ComboFile, key);
    form->mnuCopyItem->Click();
    win32::ScriptedUser user;
    // Queued before ShowModal, which doesn't return until the click has closed the form.
    user.Click(win32::WindowQuery::ControlCaptioned("Open File", "Ok"));
    EXPECT_EQ(form->ShowModal(), mrOk);
    EXPECT_EQ(log.back(), "btOKClick from btOK");
    EXPECT_EQ(log[2], "key u");
    EXPECT_EQ(log[3], "copy");
    delete form;
}

TEST_F(FormResources, UnknownNamesAreErrorsThatNameThem) {
    struct Case {
        const char* replace;
        const char* with;
        const char* named;
    };
    const Case cases[] = {
        {"TTestList", "TNoSuchList", "TNoSuchList"},
        {"Default = True\n      TabOrder", "Defualt = True\n      TabOrder", "Defualt"},
        {"btOKClick\n", "btOKClack\n", "btOKClack"},
        {"ActiveControl = btOK", "ActiveControl = btNone", "btNone"},
        {"Position = poScreenCenter", "Position = poNowhere", "poNowhere"},
        {"Caption = 'Open File'", "Caption = 12", "Caption"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        // A fresh copy for each case, so the errors don't add up.
        String text = openFormResource;
        const auto at = text.find(c.replace);
        ASSERT_NE(at, String::npos);
        // Only the first match is replaced. The pieces that run across a line end pin down one
        // place: "btOKClick" with its line end is the handler's name in full.
        text.replace(at, std::char_traits<char>::length(c.replace), c.with);
        RegisterFormResource("TTestForm", text);
        std::vector<String> log;
        try {
            // Loading throws out of the constructor, so the next line is reached only if the
            // broken text was accepted. An exception of another type isn't caught and fails the
            // test.
            TTestForm form(nullptr, &log);
            ADD_FAILURE() << "loaded";
        } catch (const EReadError& error) {
            EXPECT_NE(error.Message().find(c.named), String::npos) << error.Message();
        }
    }
    // No resource is registered under this class's name, which raises a different error from a
    // faulty text.
    struct TUnregistered : TForm {
        explicit TUnregistered(TComponent* owner) : TForm(owner) { LoadFromResource(); }
    };
    EXPECT_THROW(TUnregistered(nullptr), EResNotFound);
}

TEST(StringTable, LoadStrFindsRegisteredStrings) {
    RegisterStringResource(65526, "The configuration dialog must show up.");
    EXPECT_EQ(LoadStr(65526), "The configuration dialog must show up.");
    // An unknown number gives an empty string and no exception.
    EXPECT_EQ(LoadStr(65000), "");
}
