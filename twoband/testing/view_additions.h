// The view menu's additions of the two-band programs, checked the same way in
// each program's tests: the magnifier following real mouse moves, and the
// work a new stretch must keep.
#pragma once

#include <QPoint>
#include <QString>
#include <array>
#include <string>

#include "scene/band_file.h"
#include "scene/bitmap.h"
#include "twoband/categories.h"
#include "twoband/scatter.h"
#include "twoband/testing/state_table.h"

namespace quelvo {
class MagnifierWindow;
class PictureWidget;
class TwoBandMainForm;
}  // namespace quelvo

namespace quelvo::testing {

class ScriptedModal;

// The magnifier shown through its item, moved off the main window (the
// offscreen screen is small) so that the pointer reaches the pictures; checks
// it shows without taking the focus and leaves the window's state alone.
MagnifierWindow& ShowMagnifier(TwoBandMainForm& form);

// A real mouse move over picture at `at` (QTest::mouseMove, no button held),
// then the magnifier must show that pixel of the picture as it is, and the
// tooltip readout's text.
void ExpectMagnifierFollows(TwoBandMainForm& form, PictureWidget* picture, QPoint at);

// The magnifier shows pixel `at` of picture as the picture holds it now
// (after the events in hand are handled).
void ExpectMagnifierShows(MagnifierWindow& magnifier, PictureWidget* picture, QPoint at);

// Everything of a two-band window a new stretch must leave as it is: planes,
// diagrams and their counts, the feature-space map, the category map and its
// codes, the names, the window's state and the evaluation menu.
struct TwoBandWork {
  BandPlane first, second, codes;
  ScatterHistogram scatter;
  FeatureSpaceMap map;
  Bitmap wholeScatter, partScatter, setCategory, categoryMap;
  std::array<QString, kCategoryCount + 1> names;
  WindowState state;
  std::string evaluation;
  bool mapPaintedSinceOpen = false, classificationOffered = false;
};
TwoBandWork WorkOf(TwoBandMainForm& form);
void ExpectSameWork(const TwoBandWork& before, const TwoBandWork& after);

// "表示範囲の変更(&R)..." answered in its two dialogs: each must show the
// band's histogram with the kept range in its fields (kept1, kept2), then
// takes the new texts and OK.
void ScriptRestretch(ScriptedModal& modal, const QString& kept1Lower, const QString& kept1Upper,
                     const QString& lower1, const QString& upper1, const QString& kept2Lower,
                     const QString& kept2Upper, const QString& lower2, const QString& upper2);

}  // namespace quelvo::testing
