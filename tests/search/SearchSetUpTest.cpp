// The search list and extensions that the dialog's constructor assembles.

#include "SearchFixture.h"

#include "platform/rtl/Exceptions.h"

namespace search_test {
namespace {

// Checks how stored settings become the dialog's search list and extensions, without showing the
// dialog. SplitSearchList is tested by itself first. The other tests store settings, build a form
// and read FFolders and FExtensions from it, so settings must be written before NewForm is called.
// Library entries are never recursive; custom entries follow them and carry their own flag.
std::vector<String> Split(const String& text) {
    TStringList list;
    SplitSearchList(text, list);
    std::vector<String> items;
    for (Integer i = 0; i < list.Count(); ++i) {
        items.push_back(list.Strings(i));
    }
    return items;
}

TEST(SplitSearchList, KeepsEveryItemAsItStands) {
    // There is always one item more than there are semicolons: "A;;B;" has three and gives four
    // items, and an empty text gives one empty item. Blanks, letter case and macros pass through
    // unchanged.
    const struct {
        String text;
        std::vector<String> items;
    } cases[] = {
        {"A;;B;", {"A", "", "B", ""}},
        {"", {""}},
        {";", {"", ""}},
        {" C:\\X ; c:\\y", {" C:\\X ", " c:\\y"}},
        {".PAS;", {".PAS", ""}},
        {"$(DELPHI)\\Lib", {"$(DELPHI)\\Lib"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Split(c.text), c.items) << "'" << c.text << "'";
    }
}

using Folders = std::vector<std::pair<String, bool>>;

// Turns the entries into plain pairs, so a whole list can be compared at once, order included.
Folders FoldersOf(const TOpenForm& form) {
    Folders folders;
    for (const TSearchFolder& entry : form.FFolders) {
        folders.emplace_back(entry.Folder, entry.Recurse);
    }
    return folders;
}

class SearchSetUpTest : public SearchFixture {};

TEST_F(SearchSetUpTest, LibraryEntriesComeFirstThenCustomEntriesInStoredOrder) {
    SetLibraryPath("C:\\A;;$(DELPHI)\\Lib; C:\\X;C:\\Both;");
    SetCustomPaths({{"C:\\Custom", true}, {"%PROJECTDIR%", true}, {"c:\\both", false}});
    services.ProjectName = "C:\\Work\\App.dpr";
    const auto form = NewForm();
    // Five semicolons in the library path give six entries, two of them empty, and the three
    // custom ones follow. The placeholder becomes the project file's folder with its trailing
    // backslash. "C:\Both" and "c:\both" both stay, as duplicates are not removed.
    EXPECT_EQ(FoldersOf(*form), (Folders{{"C:\\A", false},
                                         {"", false},
                                         {"$(DELPHI)\\Lib", false},
                                         {" C:\\X", false},
                                         {"C:\\Both", false},
                                         {"", false},
                                         {"C:\\Custom", true},
                                         {"C:\\Work\\", true},
                                         {"c:\\both", false}}));
}

TEST_F(SearchSetUpTest, PlaceholderInOtherLetterCaseIsAnOrdinaryFolder) {
    SetCustomPaths({{"%projectdir%", true}});
    services.ProjectName = "C:\\Work\\App.dpr";
    const auto form = NewForm();
    EXPECT_EQ(FoldersOf(*form), (Folders{{"", false}, {"%projectdir%", true}}));
}

TEST_F(SearchSetUpTest, ProjectPlaceholderWithoutProjectAddsNothing) {
    SetLibraryPath("C:\\Lib");
    SetCustomPaths({{"%PROJECTDIR%", true}, {"C:\\Custom", false}});
    // ProjectName is still empty here, so the placeholder's entry is dropped whole instead of
    // becoming an empty folder.
    const auto form = NewForm();
    EXPECT_EQ(FoldersOf(*form), (Folders{{"C:\\Lib", false}, {"C:\\Custom", false}}));
}

TEST_F(SearchSetUpTest, NothingStoredGivesOneEmptyEntryAndTheDefaultExtensions) {
    const auto form = NewForm();
    // A missing library path counts as an empty text, which splits into one empty item.
    EXPECT_EQ(FoldersOf(*form), (Folders{{"", false}}));
    EXPECT_EQ(form->FExtensions.CommaText(),
              ".PAS,.INC,.C,.CPP,.INT,.H,.HPP,.TXT,.DOC,.DPR,.DPK,.BPK");
}

TEST_F(SearchSetUpTest, ExtensionsAreSplitAsStored) {
    const struct {
        String stored;
        std::vector<String> extensions;
    } cases[] = {
        {"", {""}},
        {".PAS;", {".PAS", ""}},
        {"pas;.Inc", {"pas", ".Inc"}},
    };
    for (const auto& c : cases) {
        SetExtensions(c.stored);
        const auto form = NewForm();
        std::vector<String> extensions;
        for (Integer i = 0; i < form->FExtensions.Count(); ++i) {
            extensions.push_back(form->FExtensions.Strings(i));
        }
        EXPECT_EQ(extensions, c.extensions) << "'" << c.stored << "'";
    }
}

TEST_F(SearchSetUpTest, CustomValueThatIsNoIntegerFailsTheConstruction) {
    SetCustomPaths({{"C:\\Good", true}});
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(ListKeyPath(BaseKey, SubKeyCustomPaths), false));
        // WriteBool stores an integer, this a string. The valid entry beside it does not save the
        // construction, and the message must name the value at fault.
        registry.WriteString("C:\\Text", "1");
    }
    // The form is created with Application as its owner, so a construction that fails halfway must
    // also take the form off the owner's list.
    const int owned = Application->ComponentCount();
    try {
        NewForm();
        FAIL() << "the construction succeeded";
    } catch (const ERegistryException& error) {
        EXPECT_NE(error.Message().find("C:\\Text"), String::npos) << error.Message();
    }
    // Nothing of the failed dialog stays with the application.
    EXPECT_EQ(Application->ComponentCount(), owned);
}

} // namespace
} // namespace search_test
