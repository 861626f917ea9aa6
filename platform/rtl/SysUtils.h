#pragma once
// String, number and file-name helpers of the runtime library. Text is 8-bit;
// file names follow Windows rules ('\' and ':' end the folder part).

#include "platform/rtl/SysTypes.h"

#include <initializer_list>

// One argument of Format: an integer, a text or a character, always a value.
class TVarRec {
public:
    enum class Kind { vtInteger, vtString, vtChar };

    TVarRec(int value) : FKind(Kind::vtInteger), FInteger(value) {}
    TVarRec(long value) : FKind(Kind::vtInteger), FInteger(value) {}
    TVarRec(long long value) : FKind(Kind::vtInteger), FInteger(value) {}
    TVarRec(unsigned value) : FKind(Kind::vtInteger), FInteger(value) {}
    TVarRec(unsigned long value) : FKind(Kind::vtInteger), FInteger(static_cast<Int64>(value)) {}
    TVarRec(char value) : FKind(Kind::vtChar), FInteger(static_cast<Byte>(value)) {}
    TVarRec(const char* value) : FKind(Kind::vtString), FString(value ? value : "") {}
    TVarRec(String value) : FKind(Kind::vtString), FString(std::move(value)) {}

    Kind VType() const { return FKind; }
    Int64 AsInteger() const { return FInteger; }
    const String& AsString() const { return FString; }

private:
    Kind FKind;
    Int64 FInteger = 0;
    String FString;
};

// Formats a template with %s, %d, %u, %x and %%, each with optional index
// ("%1:s"), left alignment ('-'), width and precision, as the platform does.
// Arguments are inserted as they stand: a '%' inside an argument stays a '%'.
// A specifier without a matching argument raises EConvertError.
String Format(const String& format, std::initializer_list<TVarRec> arguments);
template <typename... Arguments>
String Format(const String& format, const Arguments&... arguments) {
    return Format(format, {TVarRec(arguments)...});
}

// Case mapping of the letters a to z only; every other character stays.
char UpCase(char c);
String UpperCase(const String& text);
String LowerCase(const String& text);
// Case mapping of the ANSI code page (Windows-1252): accented letters too.
String AnsiUpperCase(const String& text);

// Case-blind comparisons: negative, zero or positive. CompareText folds a to
// z only; the Ansi forms fold the code page's letters as well.
int CompareText(const String& left, const String& right);
bool SameText(const String& left, const String& right);
int AnsiCompareText(const String& left, const String& right);
bool AnsiSameText(const String& left, const String& right);
// Whether text begins with prefix, a to z folded as CompareText does.
bool StartsText(const String& prefix, const String& text);

// Remove blanks and control characters (everything up to ' ') at the ends.
String Trim(const String& text);
String TrimLeft(const String& text);
String TrimRight(const String& text);

String IntToStr(Int64 value);
// Decimal, or hexadecimal after '$' or "0x", with leading blanks and a sign;
// anything else raises EConvertError "'text' is not a valid integer value".
Integer StrToInt(const String& text);
Integer StrToIntDef(const String& text, Integer fallback);

// Windows file-name texts.
String ExtractFilePath(const String& fileName);  // up to and including the last '\' or ':'
String ExtractFileDir(const String& fileName);   // the same without a trailing '\' (roots keep it)
String ExtractFileName(const String& fileName);  // after the last '\' or ':'
String ExtractFileExt(const String& fileName);   // from the '.' after the last '\' or ':'
String ExtractFileDrive(const String& fileName); // "C:" or "\\server\share", else empty
String ChangeFileExt(const String& fileName, const String& extension);
String IncludeTrailingBackslash(const String& path);
String ExcludeTrailingBackslash(const String& path);
// The last position (zero-based) of any of the delimiters, or npos.
String::size_type LastDelimiter(const String& delimiters, const String& text);
