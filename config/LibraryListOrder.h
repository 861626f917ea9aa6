#pragma once
// The order of the library list as LoadDelphiPath builds it: the entries of
// the library path in turn, and each disabled entry put behind the first
// entry that equals (without regard to case) the name stored before it. The
// first entry of a text is found through an index and entries compare their
// places by number, so that loading a long list costs the same per entry as
// a short one.

#include "platform/rtl/SysTypes.h"

#include <cstdint>
#include <functional>
#include <list>
#include <unordered_map>

class TLibraryListOrder {
public:
    // TEXT at the end.
    void Append(const String& Text, bool Checked);
    // TEXT, unchecked, at the top.
    void InsertFirst(const String& Text);
    // TEXT, unchecked, just behind the first entry equal to PREDECESSOR
    // without regard to case; at the end when there is none.
    void InsertBehind(const String& Predecessor, const String& Text);

    // The entries from first to last.
    void ForEach(const std::function<void(const String& Text, bool Checked)>& visit) const;

private:
    struct TEntry {
        String Text;
        bool Checked;
        std::uint64_t Place; // grows from first to last
    };
    using TPosition = std::list<TEntry>::iterator;

    // Inserts before NEXT, between its neighbours' places.
    void InsertBefore(TPosition Next, const String& Text, bool Checked);
    // Spreads the places out evenly again, when two neighbours left no room.
    void Renumber();
    void Index(TPosition Entry);

    std::list<TEntry> FEntries;
    // The first entry of each text, by its upper case.
    std::unordered_map<String, TPosition> FFirst;
};
