#pragma once
// String lists: TStrings is the abstract list of texts, each with an attached
// object; TStringList keeps them in memory. Positions are zero-based.
// Comparisons of texts are case-blind (the ANSI code page's letters).

#include "platform/rtl/SysObject.h"
#include "platform/rtl/SysTypes.h"

#include <functional>
#include <vector>

using TNotifyEvent = std::function<void(TObject* sender)>;

class TStrings : public TObject {
public:
    ~TStrings() override;

    Integer Count() const { return GetCount(); }
    String Strings(Integer index) const { return Get(index); }
    void SetStrings(Integer index, const String& text) { Put(index, text); }
    TObject* Objects(Integer index) const { return GetObject(index); }
    void SetObjects(Integer index, TObject* object) { PutObject(index, object); }

    virtual Integer Add(const String& text);
    Integer AddObject(const String& text, TObject* object);
    virtual void Insert(Integer index, const String& text) = 0;
    void InsertObject(Integer index, const String& text, TObject* object);
    virtual void Delete(Integer index) = 0;
    virtual void Clear() = 0;
    // Moves the text and its object from one position to another.
    virtual void Move(Integer currentIndex, Integer newIndex);
    virtual void Exchange(Integer index1, Integer index2);
    // The first position whose text equals the given one without regard to
    // case, or -1.
    virtual Integer IndexOf(const String& text) const;
    Integer IndexOfObject(const TObject* object) const;
    void AddStrings(const TStrings& strings);
    virtual void Assign(const TStrings& source);

    // Every line followed by CR LF; setting splits at CR, LF or CR LF.
    String Text() const;
    void SetText(const String& text);
    // Items separated by commas, quoted with '"' when they hold blanks,
    // commas, quotes or control characters. Setting also splits at blanks
    // outside quotes.
    String CommaText() const;
    void SetCommaText(const String& text);

    // Nested updates: the list reports one change at the end of the
    // outermost update.
    void BeginUpdate();
    void EndUpdate();
    Integer UpdateCount() const { return FUpdateCount; }

protected:
    virtual String Get(Integer index) const = 0;
    virtual void Put(Integer index, const String& text);
    virtual TObject* GetObject(Integer index) const;
    virtual void PutObject(Integer index, TObject* object);
    virtual Integer GetCount() const = 0;
    // Called when the outermost update begins (true) and ends (false).
    virtual void SetUpdateState(bool updating);
    [[noreturn]] static void IndexError(Integer index);

private:
    Integer FUpdateCount = 0;
};

class TStringList : public TStrings {
public:
    TStringList() = default;
    ~TStringList() override;

    Integer Add(const String& text) override;
    void Insert(Integer index, const String& text) override;
    void Delete(Integer index) override;
    void Clear() override;
    void Exchange(Integer index1, Integer index2) override;
    void Move(Integer currentIndex, Integer newIndex) override;
    Integer IndexOf(const String& text) const override;

    // Sorts case-blind; equal texts keep their order.
    virtual void Sort();
    // A sorted list keeps its texts in order: Add inserts at the sorted
    // position, Insert and Move are refused.
    bool Sorted() const { return FSorted; }
    void SetSorted(bool sorted);
    // Binary search of a sorted list: true with the position of an equal text,
    // false with the position where it would go.
    bool Find(const String& text, Integer& index) const;

    // Fired before and after every change, and once around a whole update.
    TNotifyEvent OnChanging;
    TNotifyEvent OnChange;

protected:
    String Get(Integer index) const override;
    void Put(Integer index, const String& text) override;
    TObject* GetObject(Integer index) const override;
    void PutObject(Integer index, TObject* object) override;
    Integer GetCount() const override;
    void SetUpdateState(bool updating) override;
    virtual void Changing();
    virtual void Changed();

private:
    struct Item {
        String text;
        TObject* object = nullptr;
    };
    void CheckIndex(Integer index) const;
    void InsertItem(Integer index, const String& text, TObject* object);

    std::vector<Item> FItems;
    bool FSorted = false;
};
