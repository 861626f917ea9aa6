#pragma once
// The list of the file-open dialog: a folder's subfolders and files, one row
// each with its small icon and name, in the order given (the dialog puts the
// folders first). A single selection: a click or the keys move it (arrows,
// Home, End, the page keys, a letter to the next name beginning with it),
// the wheel scrolls three rows a notch. The top row is kept so that the
// last row fills the list, never blank rows below it.
//
// Geometry: row i lies ItemHeight pixels high from edge + (i - TopIndex) *
// ItemHeight down, where edge is the two pixels of the sunken frame; it is
// hit-tested where it is painted.

#include "platform/vcl/Controls.h"

#include <vector>

namespace vcl {

struct FileListEntry {
    String Name;
    bool Folder = false;
};

class TFileListView : public TCustomControl {
public:
    explicit TFileListView(TComponent* AOwner);
    ~TFileListView() override;

    // New rows: no selection, the first row at the top.
    void SetEntries(std::vector<FileListEntry> entries);
    const std::vector<FileListEntry>& Entries() const { return FEntries; }
    Integer Count() const { return static_cast<Integer>(FEntries.size()); }

    // -1 when no row is selected. Setting it by code raises no event and
    // scrolls the row into view.
    Integer ItemIndex() const { return FItemIndex; }
    void SetItemIndex(Integer value);
    const FileListEntry* SelectedEntry() const;
    Integer TopIndex() const { return FTopIndex; }
    void SetTopIndex(Integer value);
    // How far the rows are scrolled sideways, in pixels.
    Integer LeftOffset() const { return FLeftOffset; }

    static constexpr Integer ItemHeight = 16;
    // The row under a client point; -1 where there is none.
    Integer ItemAtPos(TPoint point) const;
    // The row's rectangle in client coordinates.
    TRect ItemRect(Integer index) const;
    // The rectangle the name's highlight takes in the row: the icon's room
    // and the name's width.
    TRect LabelRect(Integer index) const;
    // The number of whole rows the list shows.
    Integer VisibleRows() const;
    // Where the rows are shown, in client coordinates.
    TRect RowsArea() const;

    // The user moved the selection (click or key).
    TNotifyEvent OnSelect;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWindowHandleDone() override;
    void WndProc(TMessage& Message) override;
    void DefaultHandler(TMessage& Message) override;
    void Paint() override;
    TLookState LookState() const override;

private:
    void SelectByUser(Integer index);
    bool KeyMessage(TMessage& Message);
    bool ScrollMessage(TMessage& Message);
    Integer MaxTopIndex() const;
    // The width of the widest row: what scrolls sideways.
    Integer RowsWidth() const;
    void SetLeftOffset(Integer value);
    void UpdateScrollBars();

    std::vector<FileListEntry> FEntries;
    Integer FItemIndex = -1;
    Integer FTopIndex = 0;
    Integer FLeftOffset = 0;
    Integer FRowsWidth = 0;
    bool FUpdatingScrollBars = false;
};

} // namespace vcl
