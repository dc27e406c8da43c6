// The band files a classification names: the path as it is written (relative
// to the classification's folder where the band lies in it or below), where a
// written path lies, and what identifies a band file (its scene, band field
// and header checksum).
#pragma once

#include <string>

#include "classfile/classification.h"

namespace quelvo::classfile {

// Describes a band file for the classification saved at classFile: the path
// as it is to be written, the scene, band and checksum from the header the
// window read, and the file's size now. Raises ClassFileError(PathNotText)
// for a path that is not UTF-8; a band that cannot be examined raises
// BandUnreadable.
BandReference DescribeBand(const std::string& bandPath, const std::string& classFile,
                           const HeaderBytes& header, DisplayRange range);

// The path to write for a file (band or reference) of a classification kept at
// classFile: relative to classFile's folder when the file lies in it or below,
// else absolute. Both are taken as absolute from the working folder first.
std::string PathAsWritten(const std::string& path, const std::string& classFile);
// Where a path written in the classification at classFile lies: an absolute
// path as it is, a relative one in classFile's folder.
std::string ResolvePath(const std::string& written, const std::string& classFile);
// The scene a header names, as the file writes it, e.g.
// "QUELVO-1/MSS-6 108-036 2026-04 1000,1200 1"; bytes outside printable ASCII
// are written \xNN.
std::string SceneText(const HeaderBytes& header);
// The header's band field, the same way, trailing blanks dropped.
std::string BandText(const HeaderBytes& header);
// The checksum of the 512 header bytes: 16 hex digits (64-bit FNV-1a).
std::string HeaderChecksum(const HeaderBytes& header);
}  // namespace quelvo::classfile
