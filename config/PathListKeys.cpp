#include "config/PathListKeys.h"

#include "config/dclZVPathlarkCfg.h"
#include "platform/rtl/SysUtils.h"

namespace {

void CountKey(std::unordered_map<String, Integer>& keys, const String& key, Integer by) {
    const auto found = keys.find(key);
    if (found == keys.end()) {
        if (by > 0) {
            keys.emplace(key, by);
        }
    } else if ((found->second += by) <= 0) {
        keys.erase(found);
    }
}

} // namespace

void TPathListKeys::Follow(const TStrings& Items) {
    if (FEntries == Items.Count() && FBasePath == BasePath) {
        return;
    }
    FPathKeys.clear();
    FTexts.clear();
    FEntries = 0;
    FBasePath = BasePath;
    for (Integer i = 0; i < Items.Count(); ++i) {
        Added(Items.Strings(i));
    }
}

void TPathListKeys::Forget() {
    FPathKeys.clear();
    FTexts.clear();
    FEntries = -1;
}

bool TPathListKeys::HoldsPathKey(const String& Key) const {
    return FPathKeys.contains(Key);
}

bool TPathListKeys::HoldsText(const String& Text) const {
    return FTexts.contains(UpperCase(Text));
}

void TPathListKeys::Added(const String& Text) {
    if (FEntries >= 0) {
        Count(Text, 1);
        ++FEntries;
    }
}

void TPathListKeys::Deleted(const String& Text) {
    if (FEntries > 0) {
        Count(Text, -1);
        --FEntries;
    }
}

void TPathListKeys::Count(const String& Text, Integer By) {
    const String key = PathKey(Text);
    const String collapsed = PathKey(CollapsePath(Text));
    CountKey(FPathKeys, key, By);
    if (collapsed != key) {
        CountKey(FPathKeys, collapsed, By);
    }
    CountKey(FTexts, UpperCase(Text), By);
}
