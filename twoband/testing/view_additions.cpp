/*
 * Checks that additions to the view, the magnifier and the stretch dialogs, work without
 * disturbing the student's work. The magnifier helpers compare window snapshots from before and
 * after, and ShowMagnifier has to come first because the follow check needs an existing magnifier.
 * WorkOf records the data, pictures, names and menu state of a form, and ExpectSameWork compares
 * two such records taken around a command. ScriptRestretch only queues answers, so it is called
 * before the command that opens the dialogs.
 */
#include "twoband/testing/view_additions.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "scene/magnifier.h"
#include "scene/magnifier_window.h"
#include "scene/picture_widget.h"
#include "scene/testing/hover.h"
#include "scene/testing/scripted_modal.h"
#include "twoband/main_form.h"

namespace quelvo::testing {

MagnifierWindow& ShowMagnifier(TwoBandMainForm& form) {
  QAction* item = form.Item("MagnifierItem");
  EXPECT_TRUE(item && item->isCheckable());
  // Focus, state and size are taken before the item is chosen; the checks below compare against
  // them to show that opening the magnifier changes nothing in the main window.
  QWidget* focus = QApplication::focusWidget();
  const WindowState before = Snapshot(form);
  const QSize size = form.size();
  EXPECT_TRUE(Choose(item));
  MagnifierWindow* magnifier = form.Magnifier();
  EXPECT_TRUE(magnifier && magnifier->isVisible());
  EXPECT_TRUE(item->isChecked());
  EXPECT_TRUE(magnifier->testAttribute(Qt::WA_ShowWithoutActivating));
  EXPECT_TRUE(magnifier->windowFlags() & Qt::WindowDoesNotAcceptFocus);
  EXPECT_TRUE(magnifier->windowFlags() & Qt::Tool);
  // Delivers pending show and focus events first, so that a late change of focus would be seen by
  // the next check.
  QApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), focus);
  EXPECT_EQ(Snapshot(form), before);
  EXPECT_EQ(form.size(), size);
  // Fits a classroom screen with its frame.
  EXPECT_LE(magnifier->frameGeometry().width(), 1024);
  // The height is taken without the frame and 40 pixels are allowed on top, so the window itself
  // may be at most 728 high.
  EXPECT_LE(magnifier->height() + 40, 768);
  // Moved only after the size checks, far to the right of a form near the screen's origin.
  magnifier->move(4000, 0);
  return *magnifier;
}

// The expected pane is computed afresh from the source picture at the magnifier's current zoom, so
// the check holds at whichever zoom is set. The picture and pixel are asserted first, since a pane
// comparison means little if either is wrong.
void ExpectMagnifierShows(MagnifierWindow& magnifier, PictureWidget* picture, QPoint at) {
  QApplication::processEvents();
  ASSERT_EQ(magnifier.picture(), picture) << picture->objectName().toStdString();
  ASSERT_EQ(magnifier.pixel(), (Point{at.x(), at.y()}));
  const int zoom = magnifier.zoom();
  EXPECT_EQ(magnifier.pane(), Magnify(picture->picture(), {at.x(), at.y()}, zoom,
                                      MagnifierWindow::kPaneSize, MagnifierWindow::kPaneSize))
      << picture->objectName().toStdString() << " at " << at.x() << "," << at.y();
}

void ExpectMagnifierFollows(TwoBandMainForm& form, PictureWidget* picture, QPoint at) {
  MagnifierWindow* magnifier = form.Magnifier();
  ASSERT_TRUE(magnifier);
  // The pointer goes to whatever picture lies topmost there, as on screen.
  QWidget* client = picture->parentWidget();
  // The point is given in the picture's own pixels and childAt wants the parent's: a picture at
  // (10, 20) and the point (5, 6) give (15, 26). An overlay lying on the picture is then the
  // target in its place.
  auto* target = qobject_cast<PictureWidget*>(client->childAt(picture->pos() + at));
  ASSERT_TRUE(target) << "no picture under " << at.x() << "," << at.y();
  // Back into the target's own pixels, which differ from the given point when the target does not
  // share the picture's corner.
  const QPoint local = target->mapFrom(client, picture->pos() + at);
  const Bitmap before = target->picture();
  const WindowState state = Snapshot(form);
  // From elsewhere: a pointer already there moves nowhere.
  QCursor::setPos(-1000, -1000);
  // The move is sent to the target itself, and the magnifier is then expected to show the target,
  // not necessarily the picture that was passed in.
  QTest::mouseMove(target, local);
  ExpectMagnifierShows(*magnifier, target, local);
  // The readout line: the tooltip's text at the same place.
  EXPECT_EQ(magnifier->readout(), Hover(target, local));
  // The main window is left as it was.
  EXPECT_TRUE(target->picture() == before);
  EXPECT_EQ(Snapshot(form), state);
}

TwoBandWork WorkOf(TwoBandMainForm& f) {
  TwoBandWork w;
  const TwoBandData& d = f.data();
  w.first = d.FirstBandPlane;
  w.second = d.SecondBandPlane;
  w.codes = d.CategoryMapCodes;
  w.scatter = d.ScatterHistogram;
  w.map = d.FeatureSpaceMap;
  w.wholeScatter = f.imgWholeScatter->picture();
  w.partScatter = f.imgPartScatter->picture();
  w.setCategory = f.imgSetCategory->picture();
  w.categoryMap = f.imgCategoryMap->picture();
  // Category names are numbered from 1, so entry 0 is never filled here and keeps its initial
  // value in both records.
  for (int k = 1; k <= kCategoryCount; ++k) w.names[k] = f.edits[k]->text();
  // Taking the snapshot also checks that the six axis labels agree, so recording the work can
  // itself report a failure.
  w.state = Snapshot(f);
  w.evaluation = EvaluationState(f);
  w.mapPaintedSinceOpen = d.MapPaintedSinceOpen;
  w.classificationOffered = f.SaveClassificationItem->isEnabled();
  return w;
}

void ExpectSameWork(const TwoBandWork& a, const TwoBandWork& b) {
  // Planes, maps and pictures are compared inside EXPECT_TRUE, so a mismatch does not print their
  // whole contents. The short values below use EXPECT_EQ, which shows both sides. None of the
  // checks stops the others, so one call reports every difference.
  EXPECT_TRUE(a.first.cells == b.first.cells);
  EXPECT_TRUE(a.second.cells == b.second.cells);
  EXPECT_TRUE(a.codes.cells == b.codes.cells);
  EXPECT_TRUE(a.scatter.counts == b.scatter.counts);
  EXPECT_TRUE(a.map.codes == b.map.codes);
  EXPECT_TRUE(a.wholeScatter == b.wholeScatter);
  EXPECT_TRUE(a.partScatter == b.partScatter);
  EXPECT_TRUE(a.setCategory == b.setCategory);
  EXPECT_TRUE(a.categoryMap == b.categoryMap);
  EXPECT_EQ(a.names, b.names);
  EXPECT_EQ(a.state, b.state);
  EXPECT_EQ(a.evaluation, b.evaluation);
  EXPECT_EQ(a.mapPaintedSinceOpen, b.mapPaintedSinceOpen);
  EXPECT_EQ(a.classificationOffered, b.classificationOffered);
}

// Queues answers for two dialogs, first band 1 and then band 2. For each, the kept limits must be
// on show before the new ones are typed and OK is clicked.
void ScriptRestretch(ScriptedModal& modal, const QString& kept1Lower, const QString& kept1Upper,
                     const QString& lower1, const QString& upper1, const QString& kept2Lower,
                     const QString& kept2Upper, const QString& lower2, const QString& upper2) {
  const auto check = [](const QString& lower, const QString& upper) {
    // Captured by value, because the action runs when the dialog opens, after this function and
    // its arguments may be gone.
    return [lower, upper](QDialog& dialog) {
      auto* low = dialog.findChild<QLineEdit*>(QStringLiteral("edtLower"));
      auto* up = dialog.findChild<QLineEdit*>(QStringLiteral("edtUpper"));
      auto* plot = dialog.findChild<PictureWidget*>(QStringLiteral("imgHistogram"));
      ASSERT_TRUE(low && up && plot);
      EXPECT_EQ(low->text(), lower);
      EXPECT_EQ(up->text(), upper);
      // The histogram is drawn: not a blank picture.
      const Bitmap& b = plot->picture();
      // One pixel that differs from the top-left one is enough; a picture of a single colour, or
      // of no size, fails.
      bool drawn = false;
      for (int y = 0; y < b.height() && !drawn; ++y)
        for (int x = 0; x < b.width() && !drawn; ++x) drawn = b.pixel(x, y) != b.pixel(0, 0);
      EXPECT_TRUE(drawn);
    };
  };
  const auto answer = [&](const QString& keptLower, const QString& keptUpper, const QString& lower,
                          const QString& upper) {
    ScriptedModal::DialogAction look = check(keptLower, keptUpper);
    modal.then([look, lower, upper](QDialog& dialog) {
      // Looks before typing, as setText would overwrite the kept limits that are being checked.
      look(dialog);
      dialog.findChild<QLineEdit*>(QStringLiteral("edtLower"))->setText(lower);
      dialog.findChild<QLineEdit*>(QStringLiteral("edtUpper"))->setText(upper);
      auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("btnOk"));
      ASSERT_TRUE(ok);
      ok->click();
    });
  };
  // The order of these calls is the order in which the dialogs are answered.
  answer(kept1Lower, kept1Upper, lower1, upper1);
  answer(kept2Lower, kept2Upper, lower2, upper2);
}

}  // namespace quelvo::testing
