/*
 * Builds text lists in two layers. TStrings composes replacing, moving, joining and parsing from
 * primitives such as Get, Insert, Delete and GetCount; TStringList supplies those primitives over
 * a vector and overrides several of the composites with direct edits. An edit of TStringList calls
 * Changing, alters FItems, then calls Changed. Both calls stay silent while the shared update
 * count is above zero, and SetUpdateState reports at the two ends of the outermost update instead,
 * so each BeginUpdate needs its EndUpdate. The sorted flag sends Add and IndexOf through the
 * binary search in Find and makes Put, Insert and Move throw.
 */
#include "platform/rtl/Classes.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>

TStrings::~TStrings() = default;

void TStrings::IndexError(Integer index) {
    throw EListError(Format("List index out of bounds (%d)", {index}));
}

Integer TStrings::Add(const String& text) {
    const Integer index = GetCount();
    Insert(index, text);
    return index;
}

Integer TStrings::AddObject(const String& text, TObject* object) {
    // The object must go to the index Add returns, not to the end: a sorted TStringList may place
    // the text anywhere. Outside an update, TStringList reports the text and the object as two
    // changes, and the object is still null during the first.
    const Integer index = Add(text);
    PutObject(index, object);
    return index;
}

void TStrings::InsertObject(Integer index, const String& text, TObject* object) {
    Insert(index, text);
    PutObject(index, object);
}

// Fallback for lists that cannot replace a text in place. The object is read first because Delete
// drops it along with the text, and the update bracket merges the delete and the insert into one
// report.
void TStrings::Put(Integer index, const String& text) {
    TObject* object = GetObject(index);
    BeginUpdate();
    Delete(index);
    InsertObject(index, text, object);
    EndUpdate();
}

// A list without object storage inherits this pair: objects read as null and stored ones are
// dropped, so AddObject and Assign still work on the texts.
TObject* TStrings::GetObject(Integer) const {
    return nullptr;
}

void TStrings::PutObject(Integer, TObject*) {}

// The new index counts positions after the removal: moving 0 to 2 in A, B, C first leaves B, C and
// then gives B, C, A.
void TStrings::Move(Integer currentIndex, Integer newIndex) {
    if (currentIndex == newIndex) {
        return;
    }
    BeginUpdate();
    const String text = Get(currentIndex);
    TObject* object = GetObject(currentIndex);
    Delete(currentIndex);
    InsertObject(newIndex, text, object);
    EndUpdate();
}

void TStrings::Exchange(Integer index1, Integer index2) {
    BeginUpdate();
    // The first entry's text and object are saved because the next two calls overwrite them before
    // the second position is filled.
    const String text = Get(index1);
    TObject* object = GetObject(index1);
    Put(index1, Get(index2));
    PutObject(index1, GetObject(index2));
    Put(index2, text);
    PutObject(index2, object);
    EndUpdate();
}

Integer TStrings::IndexOf(const String& text) const {
    const Integer count = GetCount();
    for (Integer i = 0; i < count; ++i) {
        if (AnsiSameText(Get(i), text)) {
            return i;
        }
    }
    return -1;
}

// Compares pointers, not contents; null finds the first entry that has no object.
Integer TStrings::IndexOfObject(const TObject* object) const {
    const Integer count = GetCount();
    for (Integer i = 0; i < count; ++i) {
        if (GetObject(i) == object) {
            return i;
        }
    }
    return -1;
}

void TStrings::AddStrings(const TStrings& strings) {
    BeginUpdate();
    for (Integer i = 0; i < strings.Count(); ++i) {
        AddObject(strings.Strings(i), strings.Objects(i));
    }
    EndUpdate();
}

void TStrings::Assign(const TStrings& source) {
    // Without this check, Clear would empty the source before it is copied.
    if (&source == this) {
        return;
    }
    BeginUpdate();
    Clear();
    AddStrings(source);
    EndUpdate();
}

String TStrings::Text() const {
    String text;
    for (Integer i = 0; i < GetCount(); ++i) {
        text += Get(i);
        text += "\r\n";
    }
    return text;
}

void TStrings::SetText(const String& text) {
    BeginUpdate();
    Clear();
    std::size_t start = 0;
    // Each pass takes one line and its terminator. CR and LF are skipped by separate tests, so a
    // CR LF pair ends one line while LF LF yields an empty line between them. A terminator at the
    // very end adds no further line, which lets the result of Text be read back unchanged.
    while (start < text.size()) {
        std::size_t end = start;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n') {
            ++end;
        }
        Add(text.substr(start, end - start));
        if (end < text.size() && text[end] == '\r') {
            ++end;
        }
        if (end < text.size() && text[end] == '\n') {
            ++end;
        }
        start = end;
    }
    EndUpdate();
}

String TStrings::CommaText() const {
    String result;
    for (Integer i = 0; i < GetCount(); ++i) {
        const String item = Get(i);
        // An empty item is quoted too, so that a list holding one empty text gives "" and differs
        // from an empty list.
        const bool quote = item.empty() || std::any_of(item.begin(), item.end(), [](char c) {
                               return static_cast<unsigned char>(c) <= ' ' || c == ',' || c == '"';
                           });
        if (i > 0) {
            result += ',';
        }
        if (!quote) {
            result += item;
            continue;
        }
        result += '"';
        for (char c : item) {
            // A quote inside an item is doubled: a"b is written as "a""b".
            if (c == '"') {
                result += '"';
            }
            result += c;
        }
        result += '"';
    }
    return result;
}

void TStrings::SetCommaText(const String& text) {
    BeginUpdate();
    Clear();
    // NUL does not count as a blank here, so it stays part of an unquoted item.
    auto isBlank = [](char c) { return c > '\0' && static_cast<unsigned char>(c) <= ' '; };
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i])) {
        ++i;
    }
    while (i < text.size()) {
        String item;
        if (text[i] == '"') {
            ++i;
            while (i < text.size()) {
                if (text[i] == '"') {
                    // A doubled quote stands for one quote character; a single one closes the
                    // item. If the text ends before a closing quote, what was read so far becomes
                    // the item.
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        item += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            // Stops at once on a comma, so a,,b gives an empty middle item. A comma at the very
            // end adds no item, because the outer loop finishes first.
            while (i < text.size() && text[i] != ',' && !isBlank(text[i])) {
                item += text[i++];
            }
        }
        Add(item);
        while (i < text.size() && isBlank(text[i])) {
            ++i;
        }
        if (i < text.size() && text[i] == ',') {
            ++i;
            while (i < text.size() && isBlank(text[i])) {
                ++i;
            }
        }
    }
    EndUpdate();
}

void TStrings::BeginUpdate() {
    // The count is already 1 when SetUpdateState runs, and nested calls only raise it.
    if (FUpdateCount++ == 0) {
        SetUpdateState(true);
    }
}

void TStrings::EndUpdate() {
    // The count reaches 0 before SetUpdateState runs, which lets Changed fire from there. A
    // surplus call is ignored and cannot make the count negative.
    if (FUpdateCount > 0 && --FUpdateCount == 0) {
        SetUpdateState(false);
    }
}

void TStrings::SetUpdateState(bool) {}

TStringList::~TStringList() = default;

void TStringList::CheckIndex(Integer index) const {
    if (index < 0 || index >= static_cast<Integer>(FItems.size())) {
        IndexError(index);
    }
}

void TStringList::Changing() {
    if (UpdateCount() == 0 && OnChanging) {
        OnChanging(this);
    }
}

void TStringList::Changed() {
    if (UpdateCount() == 0 && OnChange) {
        OnChange(this);
    }
}

void TStringList::SetUpdateState(bool updating) {
    // Runs while the count is 1 (beginning) or 0 (end); report either way.
    if (updating) {
        // Calls the handler directly because Changing would see a count of 1 and stay silent. Both
        // events fire even if the update changes nothing.
        if (OnChanging) {
            OnChanging(this);
        }
    } else {
        Changed();
    }
}

String TStringList::Get(Integer index) const {
    CheckIndex(index);
    return FItems[static_cast<std::size_t>(index)].text;
}

void TStringList::Put(Integer index, const String& text) {
    // Replacing a text in place could break the order that Find depends on. PutObject has no such
    // check, since objects play no part in the order.
    if (FSorted) {
        throw EListError("Operation not allowed on sorted string list");
    }
    CheckIndex(index);
    Changing();
    FItems[static_cast<std::size_t>(index)].text = text;
    Changed();
}

TObject* TStringList::GetObject(Integer index) const {
    CheckIndex(index);
    return FItems[static_cast<std::size_t>(index)].object;
}

void TStringList::PutObject(Integer index, TObject* object) {
    CheckIndex(index);
    Changing();
    FItems[static_cast<std::size_t>(index)].object = object;
    Changed();
}

Integer TStringList::GetCount() const {
    return static_cast<Integer>(FItems.size());
}

// Does no range check: callers pass 0 up to the count, where the count itself appends.
void TStringList::InsertItem(Integer index, const String& text, TObject* object) {
    Changing();
    FItems.insert(FItems.begin() + index, Item{text, object});
    Changed();
}

Integer TStringList::Add(const String& text) {
    Integer index = GetCount();
    if (FSorted) {
        // The result of Find is not needed, only the position. Duplicates are accepted, and a new
        // one goes before the equal texts already there.
        Find(text, index);
    }
    InsertItem(index, text, nullptr);
    return index;
}

void TStringList::Insert(Integer index, const String& text) {
    if (FSorted) {
        throw EListError("Operation not allowed on sorted string list");
    }
    if (index < 0 || index > GetCount()) {
        IndexError(index);
    }
    InsertItem(index, text, nullptr);
}

void TStringList::Delete(Integer index) {
    CheckIndex(index);
    Changing();
    FItems.erase(FItems.begin() + index);
    Changed();
}

void TStringList::Clear() {
    // An already empty list fires no events.
    if (FItems.empty()) {
        return;
    }
    Changing();
    FItems.clear();
    Changed();
}

void TStringList::Exchange(Integer index1, Integer index2) {
    CheckIndex(index1);
    CheckIndex(index2);
    Changing();
    std::swap(FItems[static_cast<std::size_t>(index1)], FItems[static_cast<std::size_t>(index2)]);
    Changed();
}

void TStringList::Move(Integer currentIndex, Integer newIndex) {
    if (FSorted) {
        throw EListError("Operation not allowed on sorted string list");
    }
    CheckIndex(currentIndex);
    // The target must be an existing position. After the erase the list is one shorter, so the
    // last valid target is then its end, which insert accepts.
    CheckIndex(newIndex);
    if (currentIndex == newIndex) {
        return;
    }
    Changing();
    Item item = FItems[static_cast<std::size_t>(currentIndex)];
    FItems.erase(FItems.begin() + currentIndex);
    FItems.insert(FItems.begin() + newIndex, std::move(item));
    Changed();
}

Integer TStringList::IndexOf(const String& text) const {
    if (!FSorted) {
        return TStrings::IndexOf(text);
    }
    // Find writes an insertion position even when it fails, so its index counts only when it
    // returns true.
    Integer index = -1;
    return Find(text, index) ? index : -1;
}

void TStringList::Sort() {
    Changing();
    std::stable_sort(FItems.begin(), FItems.end(), [](const Item& left, const Item& right) {
        return AnsiCompareText(left.text, right.text) < 0;
    });
    Changed();
}

void TStringList::SetSorted(bool sorted) {
    if (sorted == FSorted) {
        return;
    }
    if (sorted) {
        // Sorting comes before the flag is set, so handlers fired by Sort still see an unsorted
        // list and IndexOf scans it in full. Clearing the flag leaves the order as it is and fires
        // nothing.
        Sort();
    }
    FSorted = sorted;
}

bool TStringList::Find(const String& text, Integer& index) const {
    Integer low = 0;
    Integer high = GetCount() - 1;
    bool found = false;
    // Does not stop at an equal text but keeps searching to its left, so the index ends on the
    // first of several. For b in a, b, b, c: middle 1 matches and high becomes 0, middle 0 is less
    // and low becomes 1, giving index 1. With no match, low is where the text would go; for an
    // empty list that is 0.
    while (low <= high) {
        const Integer middle = (low + high) / 2;
        const int comparison = AnsiCompareText(FItems[static_cast<std::size_t>(middle)].text, text);
        if (comparison < 0) {
            low = middle + 1;
        } else {
            high = middle - 1;
            if (comparison == 0) {
                found = true;
            }
        }
    }
    index = low;
    return found;
}
