// Reading a classification file: the text parsed and every entry checked
// (a guard before the TOML parser refuses what could make it fail or run
// deep), then both band files read and checked against their references.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "classfile/classification.h"

namespace quelvo::classfile {

// Reads a classification from the file's text (no band file is opened).
// expected: the program that opens it (a file of the other program is
// refused); nullopt takes either. Raises ClassFileError without the file name.
Classification ParseClassification(std::string_view text,
                                   std::optional<Program> expected = std::nullopt);
// The band file as it is now (header, plane), read once and checked against
// its reference.
struct OpenedBand {
  std::string path;  // resolved
  HeaderBytes header{};
  std::unique_ptr<BandPlane> plane = std::make_unique<BandPlane>();
};

struct OpenedClassification {
  Classification classification;
  std::array<OpenedBand, 2> bands;
  std::optional<std::string> reference;  // resolved
};

// Opens a classification file: reads it, parses and checks every entry, then
// reads both band files and checks each against its reference (readable,
// same scene and band, same header, same size). Everything is checked before
// anything is returned; the first fault raises ClassFileError carrying the
// file's name. expected: the program that opens it (a file of the other
// program is refused); nullopt takes either.
// AlsoBesideFile: where a band's stored path leads to no file but a file of
// its name lies beside the classification file (hand-ins collected into one
// folder), that file is taken, and checked as any band.
enum class BandSearch { StoredPath, AlsoBesideFile };
OpenedClassification ReadClassificationFile(const std::string& path,
                                            std::optional<Program> expected = std::nullopt,
                                            BandSearch search = BandSearch::StoredPath);
}  // namespace quelvo::classfile
