// What the check-point dialogs share: the categories as the window shows
// them (colour and name), texts in the program's katakana width, colour chips
// and the numbers as a student reads them.
#pragma once

#include <QString>
#include <array>
#include <optional>

#include "checkpoints/points_file.h"
#include "checkpoints/reference.h"
#include "scene/bitmap.h"
#include "scene/errors.h"

class QIcon;

namespace quelvo::checkpoints {

// The categories of the window: for each code 0..6 its colour and its name
// (the text typed beside the swatch, or the colour in words), 0 being "no
// category".
struct CategoryLook {
  std::array<Color, kCodes> colors{};
  std::array<QString, kCodes> names;
};

// Text written with full-width katakana, in the given width: half-width
// katakana (voiced marks apart) for the programs that use them.
QString Kana(KanaWidth width, const QString& fullWidth);

// A 12 x 12 chip of the colour, for buttons and table headers.
QIcon ColorChip(Color color);

// A fraction 0..1 with four decimals ("0.9465"), "—" where undefined.
QString Decimal(std::optional<double> value, int decimals = 4);

// The message of a points file that cannot be read, naming the file and
// the line; control characters written out.
QString PointsFileMessage(const PointsFileError& error, KanaWidth width);

// The message of a reference band file that cannot fill a points file's
// labels (ReadReferenceFor), naming it.
QString ReferenceFileMessage(const PointsFileError& error, KanaWidth width);
// The message for a band file that cannot be a reference (reference.h).
QString ReferenceFaultMessage(KanaWidth width, const ReferenceFault& fault, const QString& file);

}  // namespace quelvo::checkpoints
