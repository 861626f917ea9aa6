#pragma once
// The class library's registry accessors over the Win32 registry calls.
// TRegistry works on one open key at a time below a root key; TRegIniFile
// reads and writes INI-style sections (subkeys) and idents (values) below a
// base key, with a default on every read and Booleans and numbers kept as
// text.

#include "platform/rtl/Classes.h"
#include "platform/rtl/SysObject.h"
#include "platform/rtl/SysTypes.h"
#include "platform/win32/Registry.h"

class TRegistry : public TObject {
public:
    TRegistry();
    ~TRegistry() override;

    HKEY RootKey() const { return FRootKey; }
    // Changing the root closes the current key.
    void SetRootKey(HKEY rootKey);
    // The open key, null when none is open.
    HKEY CurrentKey() const { return FCurrentKey; }
    const String& CurrentPath() const { return FCurrentPath; }
    // When false, the open key is flushed as it is closed.
    bool LazyWrite() const { return FLazyWrite; }
    void SetLazyWrite(bool lazyWrite) { FLazyWrite = lazyWrite; }

    // Makes the key the current one. A path starting with '\' is taken from
    // the root, any other from the current key (or the root when none is
    // open). With canCreate the key and its missing parents are created.
    bool OpenKey(const String& key, bool canCreate);
    bool CreateKey(const String& key);
    void CloseKey();
    bool KeyExists(const String& key);
    // Deletes the key with all of its subkeys.
    bool DeleteKey(const String& key);

    // The names of the current key's values (subkeys), in enumeration order.
    void GetValueNames(TStrings& strings) const;
    void GetKeyNames(TStrings& strings) const;
    bool ValueExists(const String& name) const;
    bool DeleteValue(const String& name);

    // REG_DWORD only: any other kind raises "Invalid data type for 'name'",
    // a missing value "Failed to get data for 'name'".
    bool ReadBool(const String& name) const;
    Integer ReadInteger(const String& name) const;
    // REG_SZ or REG_EXPAND_SZ; a missing or empty value reads as the empty
    // text, any other kind raises the invalid-type error.
    String ReadString(const String& name) const;
    // WriteBool stores REG_DWORD 1 or 0.
    void WriteBool(const String& name, bool value);
    void WriteInteger(const String& name, Integer value);
    void WriteString(const String& name, const String& value);

private:
    HKEY BaseKey(bool relative) const;
    void ChangeKey(HKEY key, const String& path);

    HKEY FRootKey;
    HKEY FCurrentKey = nullptr;
    String FCurrentPath;
    bool FLazyWrite = true;
};

class TRegIniFile : public TRegistry {
public:
    // The base key is taken below HKEY_CURRENT_USER; it is opened when it
    // exists and created by the first write.
    explicit TRegIniFile(const String& fileName);

    const String& FileName() const { return FFileName; }

    // Every read gives the default when the section or the value is missing.
    // An empty section means the base key itself.
    String ReadString(const String& section, const String& ident, const String& defaultValue);
    // A number kept as text (or as REG_DWORD); a text that holds no number,
    // or a value of another kind, gives the default.
    Integer ReadInteger(const String& section, const String& ident, Integer defaultValue);
    // True when the stored number is not 0.
    bool ReadBool(const String& section, const String& ident, bool defaultValue);
    // Writing creates the section when it is missing; numbers and Booleans
    // ("1" or "0") are written as text (REG_SZ).
    void WriteString(const String& section, const String& ident, const String& value);
    void WriteInteger(const String& section, const String& ident, Integer value);
    void WriteBool(const String& section, const String& ident, bool value);

    using TRegistry::ReadBool;
    using TRegistry::ReadInteger;
    using TRegistry::ReadString;
    using TRegistry::WriteBool;
    using TRegistry::WriteInteger;
    using TRegistry::WriteString;

private:
    HKEY OpenSection(const String& section);
    HKEY CreateSection(const String& section);

    String FFileName;
};
