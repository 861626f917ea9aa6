#pragma once
// Ends a FindFirst/FindNext enumeration on every way out of the scope that
// started it.

#include "platform/rtl/Files.h"

class TFindGuard {
public:
    explicit TFindGuard(TSearchRec& Search) : FSearch(Search) {}
    TFindGuard(const TFindGuard&) = delete;
    TFindGuard& operator=(const TFindGuard&) = delete;
    ~TFindGuard() { FindClose(FSearch); }

private:
    TSearchRec& FSearch;
};
