// Writing a classification file: its text, in a fixed order with a word on
// each part, and the careful write that keeps the file that was there when a
// save fails.
#pragma once

#include <string>

#include "classfile/classification.h"

namespace quelvo::classfile {

// The file's text, in a fixed order with a word on each part, so that the
// same classification always gives the same bytes. Checks the classification
// first (CheckClassification) and raises ClassFileError.
std::string ClassificationText(const Classification& classification);

// Writes the classification to path through the careful file writing (a
// failed save keeps the file that was there). Raises ClassFileError or
// QuelvoError(CannotCreate / IoError).
void WriteClassificationFile(const std::string& path, const Classification& classification);
// The shortest decimal that reads back (as a double, then rounded to single)
// to exactly the same float: the float's own shortest text where that reads
// back so, else the shortest text of its double value. Always has a '.' or
// an exponent, so it reads as a float. Finite values only.
std::string FloatDecimal(float value);
}  // namespace quelvo::classfile
