#pragma once
// Writing a picture file safely: the picture is made in a work folder of
// the run's own beside the file (mode 0700, made by mkdtemp, so no other
// user can plant a link or a file in it) and renamed over the file, so the
// file is always the old picture or the whole new one, and two runs that
// make the same picture never touch each other's files. A link is written
// through, to the file it names, for either format. Work folders that a
// killed run left behind are removed by the next run in that folder.

#include "platform/rtl/SysTypes.h"

namespace cli {

// Writes the SVG document into FILE. Exception, naming the reason, when it
// cannot be written; FILE is then as it was.
void WriteSvgFile(const String& file, const String& svg);

// Converts the SVG document into the PNG file FILE with the first converter
// on the machine that makes it (rsvg-convert, inkscape, ImageMagick's
// convert). Exception when none is there or none made it, or FILE cannot
// be replaced; FILE is then as it was.
void WritePngFile(const String& file, const String& svg);

} // namespace cli
