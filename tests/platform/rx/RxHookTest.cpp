/*
 * Checks that a window hook sees a control's messages before and after the control does, and that
 * it attaches, follows and detaches as the control's window comes and goes. The fixture's
 * AfterMessage adds 40 to the item count, so an answer of 42 instead of 2 proves that the hook is
 * in the message path. Later tests vary the order in which hook, control and window disappear.
 */
#include "platform/vcl/VclTestSupport.h"

#include "platform/rx/RxHook.h"
#include "platform/vcl/CheckLst.h"
#include "platform/win32/ControlMessages.h"

#include <vector>

using namespace vcltest;

namespace {

// A list of two items in a panel of a form; the hook watches the list.
class WindowHook : public VclTest {
protected:
    void SetUp() override {
        VclTest::SetUp();
        // Panel, list and hook get the form as their owner, so the fixture holds them by plain
        // pointers. A test may still delete the hook or the list early, since a component leaves
        // its owner when destroyed.
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 300, 200);
        panel = new TTestPanel(form.get());
        panel->SetBounds(0, 0, 250, 150);
        panel->SetParent(form.get());
        list = new TCheckListBox(form.get());
        list->SetBounds(10, 10, 200, 100);
        list->SetParent(panel);
        list->Items()->Add("C:\\one");
        list->Items()->Add("C:\\two");
        hook = new TRxWindowHook(form.get());
        hook->AfterMessage = [this](TObject* sender, TMessage& message, bool& handled) {
            EXPECT_EQ(sender, hook);
            EXPECT_FALSE(handled);
            if (message.Msg == LB_GETCOUNT) {
                seenCounts.push_back(message.Result);
                message.Result += 40;
                handled = true;
            }
        };
    }
    LRESULT Count() { return SendMessage(list->Handle(), LB_GETCOUNT, 0, 0); }

    std::unique_ptr<TForm> form;
    TTestPanel* panel = nullptr;
    TCheckListBox* list = nullptr;
    TRxWindowHook* hook = nullptr;
    std::vector<LRESULT> seenCounts;
};

TEST_F(WindowHook, AfterMessageSeesTheControlsResultAndWhatItLeavesIsAnswered) {
    hook->SetWinControl(list);
    // The list answers 2, which the handler records before adding its 40.
    EXPECT_EQ(Count(), 42);
    EXPECT_EQ(seenCounts, std::vector<LRESULT>{2});

    // BeforeMessage that handles a message keeps it from the control.
    hook->BeforeMessage = [](TObject*, TMessage& message, bool& handled) {
        if (message.Msg == LB_GETCOUNT) {
            message.Result = 7;
            handled = true;
        }
    };
    // AfterMessage still runs on the result that BeforeMessage left, with handled false again: 7 +
    // 40 = 47.
    EXPECT_EQ(Count(), 47);
    EXPECT_EQ(seenCounts, (std::vector<LRESULT>{2, 7}));
}

TEST_F(WindowHook, FreeingTheHookGivesTheWindowItsProcedureBack) {
    const LONG_PTR original = GetWindowLongPtr(list->Handle(), GWL_WNDPROC);
    // Taken before hooking, so a window procedure that the hook fails to release shows as a
    // difference.
    const std::size_t procedures = win32::ObjectWindowProcsInUse();
    hook->SetWinControl(list);
    EXPECT_NE(GetWindowLongPtr(list->Handle(), GWL_WNDPROC), original);
    delete hook;
    EXPECT_EQ(GetWindowLongPtr(list->Handle(), GWL_WNDPROC), original);
    EXPECT_EQ(win32::ObjectWindowProcsInUse(), procedures);
    EXPECT_EQ(Count(), 2);
    EXPECT_TRUE(seenCounts.empty());
}

TEST_F(WindowHook, HookFollowsTheControlIntoItsNewWindow) {
    hook->SetWinControl(list);
    HWND old = list->Handle();
    // Moving the list to another parent makes it a new window.
    list->SetParent(form.get());
    ASSERT_NE(list->Handle(), old);
    EXPECT_EQ(hook->HookedWindow(), list->Handle());
    EXPECT_EQ(Count(), 42);
    list->RecreateWnd();
    // RecreateWnd replaces the window once more and the hook must follow again. One record per
    // Count shows that it is not attached twice.
    EXPECT_EQ(Count(), 42);
    EXPECT_EQ(seenCounts.size(), 2u);
}

TEST_F(WindowHook, ALaterSubclassKeepsWorkingWhenTheHookGoesFirst) {
    const std::size_t procedures = win32::ObjectWindowProcsInUse();
    hook->SetWinControl(list);
    HWND window = list->Handle();
    // A lambda that converts to WNDPROC cannot capture, so the previous procedure and the counter
    // are static; the counter is reset because it outlives a single run of the test.
    static WNDPROC below = nullptr;
    static int passed = 0;
    passed = 0;
    below = reinterpret_cast<WNDPROC>(SetWindowLongPtr(
        window, GWL_WNDPROC,
        reinterpret_cast<LONG_PTR>(+[](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
            ++passed;
            return CallWindowProc(below, w, m, wp, lp);
        })));
    // The hook's procedure is no longer the topmost one. Restoring the list's own procedure now
    // would cut off the later subclass, so the hook's procedure stays in the chain and only passes
    // messages on.
    delete hook;
    EXPECT_EQ(Count(), 2); // through the later subclass and the passive hook to the list
    EXPECT_GT(passed, 0);
    EXPECT_TRUE(seenCounts.empty());
    list->SetParent(form.get()); // the old window goes, and the passed-on procedure with it
    EXPECT_EQ(win32::ObjectWindowProcsInUse(), procedures);
}

TEST_F(WindowHook, AControlFreedFirstLeavesTheHookWithoutControl) {
    hook->SetWinControl(list);
    delete list;
    // The hook must let go of the list when it dies, or it would keep pointing at a destroyed
    // control.
    EXPECT_EQ(hook->WinControl(), nullptr);
    EXPECT_EQ(hook->HookedWindow(), nullptr);
}

TEST_F(WindowHook, AControlWithoutWindowIsHookedWhenItGetsOne) {
    auto* late = new TCheckListBox(form.get());
    late->Items()->Add("C:\\x");
    hook->SetWinControl(late);
    EXPECT_EQ(hook->HookedWindow(), nullptr);
    // Getting a parent lets the control have a window, and the hook attaches to it: one item plus
    // 40 is 41.
    late->SetParent(panel);
    EXPECT_EQ(SendMessage(late->Handle(), LB_GETCOUNT, 0, 0), 41);
}

} // namespace
