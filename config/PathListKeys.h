#pragma once
// The comparison keys of a path list's entries, kept beside the list so that
// AddPath's duplicate test costs the same for a long list as for a short one.
// Each entry counts with PathKey of its text and PathKey of its macro form,
// and, for the custom list's token, with its text in upper case.

#include "platform/rtl/Classes.h"
#include "platform/rtl/SysTypes.h"

#include <unordered_map>

class TPathListKeys {
public:
    // Makes the keys those of ITEMS unless they already are: the set follows
    // the entries added and deleted through it, and is built again when the
    // number of entries or BasePath shows a change made elsewhere (a load,
    // a restore). Moving entries changes no key.
    void Follow(const TStrings& Items);
    // Forgets every key, so that the next Follow builds them again.
    void Forget();

    // Whether an entry's PathKey or its macro form's PathKey is KEY.
    bool HoldsPathKey(const String& Key) const;
    // Whether an entry equals TEXT without regard to case (letters a to z).
    bool HoldsText(const String& Text) const;

    // The entry TEXT was appended to, or deleted from, the list.
    void Added(const String& Text);
    void Deleted(const String& Text);

private:
    void Count(const String& Text, Integer By);

    std::unordered_map<String, Integer> FPathKeys;
    std::unordered_map<String, Integer> FTexts;
    Integer FEntries = -1; // -1: not built
    String FBasePath;
};
