/*
 * Checks TStringList: order and attached objects under edits, search and sorting without regard to
 * case, splitting and joining of text, and change events. Lists are compared through their joined
 * texts, so a wrong order or a missing item shows in one comparison. The last test counts events
 * while nested updates hold them back.
 */
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

namespace {

class Tag : public TObject {};

// Joins with bare commas and no quoting, so a text with a space or quote appears as it stands,
// unlike in CommaText.
String Texts(const TStrings& list) {
    String result;
    for (Integer i = 0; i < list.Count(); ++i) {
        if (i > 0) {
            result += ',';
        }
        result += list.Strings(i);
    }
    return result;
}

} // namespace

TEST(StringList, MoveAndExchangeCarryTheAttachedObjects) {
    Tag a, b, c, d;
    TStringList list;
    list.AddObject("A", &a);
    list.AddObject("B", &b);
    list.AddObject("C", &c);
    list.InsertObject(0, "D", &d);
    list.Move(0, 3);     // A B C D
    list.Move(2, 0);     // C A B D
    list.Exchange(1, 3); // C D B A
    ASSERT_EQ(Texts(list), "C,D,B,A");
    const TObject* expected[] = {&c, &d, &b, &a};
    for (Integer i = 0; i < 4; ++i) {
        EXPECT_EQ(list.Objects(i), expected[i]) << i;
    }
    list.Delete(1);
    EXPECT_EQ(Texts(list), "C,B,A");
    // Objects shift together with their texts: with D gone, B and its object sit at index 1, and
    // replacing only the text keeps the object.
    EXPECT_EQ(list.Objects(1), &b);
    list.SetStrings(1, "Bee");
    EXPECT_EQ(list.Objects(1), &b);
    list.SetObjects(1, &d);
    EXPECT_EQ(list.IndexOfObject(&d), 1);
    EXPECT_THROW(list.Strings(3), EListError);
    // With three items, 3 is no index to move to, while Insert accepts 3 as the end and rejects 4.
    EXPECT_THROW(list.Move(0, 3), EListError);
    EXPECT_THROW(list.Insert(4, "x"), EListError);
    list.Insert(3, "end");
    EXPECT_EQ(Texts(list), "C,Bee,A,end");
}

TEST(StringList, IndexOfAndSortIgnoreCase) {
    TStringList list;
    Tag tag;
    list.SetCommaText("c:\\Lib,C:\\src,\"C:\\Program Files\",b,C:\\LIB");
    ASSERT_EQ(list.Count(), 5);
    list.SetObjects(2, &tag);
    EXPECT_EQ(list.IndexOf("C:\\LIB"), 0);
    EXPECT_EQ(list.IndexOf("c:\\SRC"), 1);
    EXPECT_EQ(list.IndexOf("C:\\Sr"), -1);
    // c:\Lib and C:\LIB compare equal and keep their earlier order; the tag set at index 2 travels
    // with its text to index 3.
    list.Sort();
    EXPECT_EQ(Texts(list), "b,c:\\Lib,C:\\LIB,C:\\Program Files,C:\\src");
    EXPECT_EQ(list.Objects(3), &tag);
    EXPECT_EQ(list.CommaText(), "b,c:\\Lib,C:\\LIB,\"C:\\Program Files\",C:\\src");

    TStringList sorted;
    sorted.SetSorted(true);
    for (const char* text : {"pas", "INC", "Cpp", "h"}) {
        sorted.Add(text);
    }
    EXPECT_EQ(Texts(sorted), "Cpp,h,INC,pas");
    EXPECT_EQ(sorted.IndexOf("inc"), 2);
    // A sorted list chooses positions itself, so an explicit Insert raises.
    EXPECT_THROW(sorted.Insert(0, "x"), EListError);
}

TEST(StringList, TextSplitsAtAnyLineBreak) {
    TStringList list;
    list.SetText("one\r\ntwo\nthree\rfour");
    EXPECT_EQ(Texts(list), "one,two,three,four");
    EXPECT_EQ(list.Text(), "one\r\ntwo\r\nthree\r\nfour\r\n");
    list.SetCommaText("\"say \"\"hi\"\"\",x y,,z,"); // a trailing comma adds nothing
    EXPECT_EQ(Texts(list), "say \"hi\",x,y,,z");
}

TEST(StringList, UpdatesReportOneChangeAtTheOutermostEnd) {
    TStringList list;
    int changes = 0;
    int changings = 0;
    list.OnChange = [&](TObject* sender) {
        EXPECT_EQ(sender, &list);
        ++changes;
    };
    list.OnChanging = [&](TObject*) { ++changings; };
    list.Add("a");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(changings, 1);
    list.BeginUpdate();
    list.BeginUpdate();
    list.Add("b");
    list.Move(0, 1);
    list.EndUpdate();
    EXPECT_EQ(changes, 1);
    list.Delete(0);
    list.EndUpdate();
    // Add, Move and Delete inside the nested updates count as one change, raised when the outer
    // update ends.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(changings, 2);
    list.EndUpdate(); // unbalanced: ignored
    EXPECT_EQ(list.UpdateCount(), 0);
    TStringList other;
    other.SetCommaText("x,y,z");
    // Assign replaces the whole content but raises a single change.
    list.Assign(other);
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(Texts(list), "x,y,z");
}
