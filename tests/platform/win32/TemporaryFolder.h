#pragma once
// A temporary host folder for the tests that need real files.

#include "platform/rtl/SysTypes.h"

// A folder made fresh under $TMPDIR (else /tmp), its name beginning with
// `prefix`, and removed with everything below it.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const String& prefix = "pathlark-fs");
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const String& Path() const { return FPath; }

private:
    String FPath;
};
