// The configuration form's drag and drop: reordering an entry by dragging it
// within its list (the common controls' drag list, whose notifications reach
// the list's panel), folders dropped from the shell, the folder field's text
// dragged onto a list, and the keys of the lists.

#include "config/dclZVPathlarkCfg.h"

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/DragDrop.h"
#include "platform/win32/Windows.h"

namespace {

// Suspends a list's updates for one change, also when it fails.
class TItemsUpdate {
public:
    // The update block opens here and closes in the destructor, so an exception thrown between two
    // changes can't leave the list with its updates suspended.
    explicit TItemsUpdate(TStrings* items) : FItems(items) { FItems->BeginUpdate(); }
    TItemsUpdate(const TItemsUpdate&) = delete;
    TItemsUpdate& operator=(const TItemsUpdate&) = delete;
    ~TItemsUpdate() { FItems->EndUpdate(); }

private:
    // Borrowed, not owned: the list must outlive the guard.
    TStrings* FItems;
};

// Releases a shell drop on every way out.
class TDropHandle {
public:
    // Takes over the handle that came with WM_DROPFILES. Copying is disabled because DragFinish
    // frees the drop's memory and must run once per handle.
    explicit TDropHandle(HDROP drop) : FDrop(drop) {}
    TDropHandle(const TDropHandle&) = delete;
    TDropHandle& operator=(const TDropHandle&) = delete;
    ~TDropHandle() { DragFinish(FDrop); }

private:
    HDROP FDrop;
};

// The handler is set before the control, so the hook is complete by the time it attaches. The form
// passed as owner frees the hook unless InstallListHooks deletes it first.
TRxWindowHook* MakeHook(TComponent* owner, TWinControl* control, THookMessageEvent after) {
    auto* hook = new TRxWindowHook(owner);
    hook->AfterMessage = std::move(after);
    hook->SetWinControl(control);
    return hook;
}

} // namespace

// May be called again, for example after the page got another parent: the old hooks are replaced
// instead of stacked, so one drop isn't handled twice.
void TfrmTestHookTemplate::InstallListHooks() {
    // Both lists take files dropped from the shell.
    DragAcceptFiles(DelphiList->Handle(), TRUE);
    DragAcceptFiles(CustomList->Handle(), TRUE);
    // Hooks of an earlier call (the page moved to another window) go first;
    // then each list hears of shell drops, each panel of drag-list messages.
    for (TRxWindowHook** hook :
         {&CustomListHook, &DelphiListHook, &DelphiPanelHook, &CustomPanelHook}) {
        delete *hook;
        *hook = nullptr;
    }
    // WM_DROPFILES goes to the window registered with DragAcceptFiles, so this handler hooks the
    // lists themselves.
    auto dropHook = [this](TObject* sender, TMessage& message, bool& handled) {
        DragDropHook(sender, message, handled);
    };
    // A drag list sends its notifications to its parent window, so this handler hooks the two
    // panels.
    auto dragHook = [this](TObject* sender, TMessage& message, bool& handled) {
        ListDragDropHook(sender, message, handled);
    };
    CustomListHook = MakeHook(this, CustomList, dropHook);
    DelphiListHook = MakeHook(this, DelphiList, dropHook);
    DelphiPanelHook = MakeHook(this, pDelphi, dragHook);
    CustomPanelHook = MakeHook(this, pCustom, dragHook);
    // Both lists become drag lists (an entry is dragged to another place).
    MakeDragList(DelphiList->Handle());
    MakeDragList(CustomList->Handle());
}

// Runs a drag within one list from the notifications its panel receives. Msg.Result carries the
// answer back to the drag list: whether a drag may begin, and which cursor to show while it lasts.
void TfrmTestHookTemplate::ListDragDropHook(TObject*, TMessage& Msg, bool& Handled) {
    if (Msg.Msg != FDragListMsg || Msg.LParam == 0) {
        return;
    }
    Handled = true;
    const auto* info = reinterpret_cast<const DRAGLISTINFO*>(Msg.LParam);
    TCheckListBox* list = info->hWnd == DelphiList->Handle() ? DelphiList : CustomList;
    HWND panel = list->Parent()->Handle();
    switch (info->uNotification) {
    case DL_BEGINDRAG: {
        // The cursor comes in screen coordinates, as LBItemFromPt expects; TRUE lets the list
        // scroll when the cursor is above or below it.
        FDragIndex = LBItemFromPt(info->hWnd, info->ptCursor, TRUE);
        // A nonzero result allows the drag; zero would end it here.
        Msg.Result = 1;
        const TPoint point = list->ScreenToClient(Point(info->ptCursor.x, info->ptCursor.y));
        list->MouseDown(mbLeft, TShiftState{}, point.X, point.Y);
        break;
    }
    case DL_DRAGGING: {
        const int item = LBItemFromPt(info->hWnd, info->ptCursor, TRUE);
        if (item != -1) {
            DrawInsert(panel, info->hWnd, item);
            Msg.Result = DL_MOVECURSOR;
        } else {
            // Index -1 erases the insert arrow while the cursor is over no entry.
            DrawInsert(panel, nullptr, -1);
            Msg.Result = DL_STOPCURSOR;
        }
        break;
    }
    case DL_DROPPED: {
        int item = LBItemFromPt(info->hWnd, info->ptCursor, TRUE);
        if (item != -1 && FDragIndex != -1) {
            // Taking the dragged entry out shifts the later ones up by one. Dragging entry 1 onto
            // entry 4 gives index 3, just before the old entry 4; dragging 4 onto 1 keeps index 1.
            if (FDragIndex < item) {
                --item; // the dragged entry lands before the entry under the cursor
            }
            if (list->Count() > 0) {
                // Read before the move, since afterwards FDragIndex may denote another entry; the
                // state is then set again at the new index.
                const bool checked = list->Checked(FDragIndex);
                list->Items()->Move(FDragIndex, item);
                list->SetItemIndex(item);
                list->SetChecked(item, checked);
                // A press released where it began is a click that selects:
                // only an entry that moved changes the library path.
                if (list == DelphiList && item != FDragIndex) {
                    FDelphiPathChanged = true;
                }
            }
        }
        DrawInsert(panel, nullptr, -1);
        Msg.Result = 0;
        break;
    }
    case DL_CANCELDRAG:
        FDragIndex = -1;
        // The arrow of the last move would stay on screen otherwise.
        DrawInsert(panel, nullptr, -1);
        break;
    default:
        break;
    }
}

void TfrmTestHookTemplate::DragDropHook(TObject* Sender, TMessage& Msg, bool& Handled) {
    if (Msg.Msg != WM_DROPFILES) {
        return;
    }
    // Sender is the hook that caught the message, not the list, so the list is found by comparing
    // hooks.
    TCheckListBox* list = Sender == DelphiListHook ? DelphiList : CustomList;
    auto drop = reinterpret_cast<HDROP>(Msg.WParam);
    const TDropHandle release(drop);
    POINT point{0, 0};
    Integer target = -1;
    if (DragQueryPoint(drop, &point)) {
        // With false, a point below the last entry yields the entry count. In a list of three, a
        // folder dropped there gets target 3, which is also the index AddPath returns, so it stays
        // at the end.
        target = list->ItemAtPos(Point(point.x, point.y), false);
    }
    Handled = true;
    const UINT count = DragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0);
    for (UINT k = 0; k < count; ++k) {
        const UINT length = DragQueryFile(drop, k, nullptr, 0);
        // The reported length leaves out the terminating null, which DragQueryFile writes too: a
        // 6-character name needs 7 bytes, and the resize cuts it back to 6.
        String name(static_cast<std::size_t>(length) + 1, '\0');
        DragQueryFile(drop, k, name.data(), length + 1);
        name.resize(std::char_traits<char>::length(name.c_str()));
        // New entries start unchecked. A refused folder returns -1 and is skipped, while the rest
        // of the drop goes on.
        const Integer index = AddPath(list, name, false);
        if (target != -1 && index != -1) {
            MoveItemTo(list, index, target);
        }
    }
}

// ToIndex is the entry's final position, counted after its removal: moving 5 to 2 pushes entries 2
// to 4 down to 3 to 5. For the library list the change flag is set even when nothing moves, as the
// callers here have just added an entry.
void TfrmTestHookTemplate::MoveItemTo(TCheckListBox* List, Integer FromIndex, Integer ToIndex) {
    if (List == DelphiList) {
        FDelphiPathChanged = true;
    }
    if (FromIndex == -1 || FromIndex == ToIndex) {
        return;
    }
    // Text and check state are saved first because Delete discards both.
    const bool checked = List->Checked(FromIndex);
    const String text = List->Items()->Strings(FromIndex);
    {
        const TItemsUpdate update(List->Items());
        List->Items()->Delete(FromIndex);
        List->Items()->Insert(ToIndex, text);
        List->SetChecked(ToIndex, checked);
    }
    List->SetItemIndex(ToIndex);
}

// Shift states must match exactly, so Ctrl+Shift+Up does nothing here. Clearing Key keeps the list
// box from also moving its selection with the arrow after the entry has moved.
void TfrmTestHookTemplate::ListKeyDown(TObject* Sender, Word& Key, TShiftState Shift) {
    if (Key == VK_DELETE && Shift == TShiftState{}) {
        btDeleteClick(Sender);
    } else if (Key == VK_UP && Shift == TShiftState{ssCtrl}) {
        Key = 0;
        btUpClick(Sender);
    } else if (Key == VK_DOWN && Shift == TShiftState{ssCtrl}) {
        Key = 0;
        btDownClick(Sender);
    }
}

void TfrmTestHookTemplate::ListDragOver(TObject* Sender, TObject* Source, Integer X, Integer Y,
                                        TDragState, bool& Accept) {
    auto* list = dynamic_cast<TCheckListBox*>(Sender);
    // Only the folder field's text is accepted, and only over an existing entry; the blank area
    // below the last one refuses it.
    Accept = list && Source == DirEdit && list->ItemAtPos(Point(X, Y), true) != -1;
}

void TfrmTestHookTemplate::ListDragDrop(TObject* Sender, TObject* Source, Integer X, Integer Y) {
    auto* list = dynamic_cast<TCheckListBox*>(Sender);
    if (!list || Source != DirEdit) {
        return;
    }
    // Found before AddPath, so it denotes the entry the user saw under the cursor; the new entry
    // then takes that position.
    const Integer target = list->ItemAtPos(Point(X, Y), true);
    const Integer index = AddPath(list, DirEdit->Text(), false);
    if (target != -1 && index != -1) {
        MoveItemTo(list, index, target);
    }
}

void TfrmTestHookTemplate::DirEditMouseDown(TObject*, TMouseButton Button, TShiftState, Integer,
                                            Integer) {
    // A press that moves on starts the drag; a plain click stays a click.
    if (Button == mbLeft && !Trim(DirEdit->Text()).empty()) {
        DirEdit->BeginDrag(false);
    }
}
