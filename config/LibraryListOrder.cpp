#include "config/LibraryListOrder.h"

#include "platform/rtl/SysUtils.h"

namespace {

// The room between two neighbours when the places are spread out; an entry
// put between them takes a small part of it, so that a run of entries put
// one behind the other leaves room for many more.
constexpr std::uint64_t Spacing = std::uint64_t{1} << 32;
constexpr std::uint64_t Step = Spacing >> 10;

} // namespace

void TLibraryListOrder::Append(const String& Text, bool Checked) {
    InsertBefore(FEntries.end(), Text, Checked);
}

void TLibraryListOrder::InsertFirst(const String& Text) {
    InsertBefore(FEntries.begin(), Text, false);
}

void TLibraryListOrder::InsertBehind(const String& Predecessor, const String& Text) {
    const auto found = FFirst.find(UpperCase(Predecessor));
    InsertBefore(found == FFirst.end() ? FEntries.end() : std::next(found->second), Text, false);
}

void TLibraryListOrder::ForEach(
    const std::function<void(const String& Text, bool Checked)>& visit) const {
    for (const TEntry& entry : FEntries) {
        visit(entry.Text, entry.Checked);
    }
}

void TLibraryListOrder::InsertBefore(TPosition Next, const String& Text, bool Checked) {
    const auto room = [this, &Next](std::uint64_t& place) {
        const std::uint64_t after =
            Next == FEntries.begin() ? 0 : std::prev(Next)->Place; // 0: nothing before
        if (Next == FEntries.end()) {
            if (after > UINT64_MAX - Spacing) {
                return false;
            }
            place = after + Spacing;
            return true;
        }
        const std::uint64_t gap = Next->Place - after;
        if (gap < 2) {
            return false;
        }
        place = after + std::min(Step, gap / 2);
        return true;
    };
    std::uint64_t place = 0;
    if (!room(place)) {
        Renumber();
        room(place);
    }
    Index(FEntries.insert(Next, TEntry{Text, Checked, place}));
}

void TLibraryListOrder::Renumber() {
    std::uint64_t place = 0;
    for (TEntry& entry : FEntries) {
        place += Spacing;
        entry.Place = place;
    }
}

void TLibraryListOrder::Index(TPosition Entry) {
    const auto [first, added] = FFirst.try_emplace(UpperCase(Entry->Text), Entry);
    if (!added && Entry->Place < first->second->Place) {
        first->second = Entry;
    }
}
