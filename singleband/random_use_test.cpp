// Thousands of random but legal student actions on Ulvin's window, with the
// window's invariants checked after every step.
#include "scene/testing/random_use.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <set>

#include "scene/about_dialog.h"
#include "scene/command.h"
#include "scene/info_dialog.h"
#include "scene/magnifier_window.h"
#include "scene/picture_widget.h"
#include "scene/set_range_dialog.h"
#include "scene/testing/band_fixture.h"
#include "scene/testing/hover.h"
#include "scene/testing/scripted_modal.h"
#include "singleband/main_form.h"

namespace quelvo {
namespace {

using testing::Choose;
using testing::RandomUse;
using testing::ScriptedModal;

// Each step picks an action, queues the dialog's answers before choosing the menu item, and then
// checks the whole window. The checks are fatal, so the run stops at the first step that breaks
// one, before later actions can hide the cause.
TEST(UlvinRandomUse, InvariantsHoldAfterEveryStep) {
  const std::uint64_t seed = testing::RandomUseSeed(20261215);
  const int steps = testing::RandomUseSteps(600);
  RandomUse rnd(seed);
  testing::TempDir dir;
  // Three readable bands come first: a wrapping gradient, a board of 8 x 8 blocks at 0 and 200,
  // and a flat level. The others are a file with too few bytes, an empty one, a missing one, one
  // in a missing folder, and the folder itself.
  const std::vector<std::string> files = {
      testing::WriteBand(dir.file("a.dat"), [](int x, int y) { return (x * 3 + y) & 255; }),
      testing::WriteBand(dir.file("b.dat"), [](int x, int y) { return (x / 8 + y / 8) % 2 * 200; }),
      testing::WriteUniformBand(dir.file("c.dat"), 77),
      testing::WriteBytes(dir.file("short.dat"), std::string(1000, 'x')),
      testing::WriteBytes(dir.file("empty.dat"), ""),
      dir.file("missing.dat"),
      dir.file("nofolder/x.dat"),
      dir.path().string(),
  };
  // Errors are expected here, but only these texts and the patterns tested below. The last two are
  // division by zero and invalid operation in floating point, which equal limits can raise.
  const std::set<QString> allowedErrors = {
      "ﾌｧｲﾙの末尾以降を読み込みました", "ﾌｧｲﾙが見つかりません",     "不正なﾌｧｲﾙ名です",
      "ﾌｧｲﾙへのｱｸｾｽが拒否されました",   "0 による浮動小数点数除算", "不正な浮動小数点数演算命令"};

  ScriptedModal modal;
  TMainForm form(modal);
  form.show();
  const std::vector<QAction*> rangeViews = {form.GrayScaleItem, form.PseudoColorItem,
                                            form.PseudoNewItem, form.PseudoNew2Item,
                                            form.SharpenItem,   form.RunningMeanItem};
  const std::vector<QAction*> signedViews = {form.LaplacianItem, form.SobelItem};
  // Becomes true at the first successful open and is never reset: a later failed or cancelled open
  // must leave the views usable.
  bool opened = false;

  for (int step = 0; step < steps; ++step) {
    std::string action;
    const int kind = rnd.Uniform(0, 9);
    if (kind <= 1) {  // Open: a good, short, empty or missing file, a folder, or cancel
      if (rnd.Chance(15)) {
        action = "open, cancelled";
        modal.cancelOpen();
        Choose(form.OpenItem);
      } else {
        const std::string& file = rnd.Pick(files);
        action = "open " + file;
        modal.open(QString::fromStdString(file));
        // The error list is emptied at the end of each step, so an empty list here means that this
        // very open succeeded.
        if (Choose(form.OpenItem) && modal.errors.isEmpty()) opened = true;
      }
    } else if (kind <= 6) {  // a view that asks for the range
      QAction* item = rnd.Pick(rangeViews);
      const int answer = rnd.Uniform(0, 9);
      if (answer == 0) {
        action = item->objectName().toStdString() + ", dialog closed";
        modal.closeBox();
      } else {
        const QString lower = rnd.RangeText();
        // Two independent random texts would seldom match, so one answer in ten reuses the lower
        // limit to reach the equal-limits errors.
        const QString upper = answer == 1 ? lower : rnd.RangeText();  // equal limits now and then
        action = item->objectName().toStdString() + " " + lower.toStdString() + ".." +
                 upper.toStdString();
        modal.range(lower, upper);
      }
      Choose(item);
    } else if (kind == 7) {
      QAction* item = rnd.Pick(signedViews);
      action = item->objectName().toStdString();
      Choose(item);
      if (rnd.Chance(30)) {  // the magnifier shown or closed, then a move over the band
        action += ", magnifier";
        Choose(form.MagnifierItem);
        // Hovering makes the readout and the magnifier work on whatever picture is there,
        // including none if no band has been opened yet.
        testing::Hover(form.imgGrayImage, {rnd.Coordinate(512), rnd.Coordinate(400)});
      }
    } else if (kind == 8) {
      QAction* item = rnd.Chance(50) ? form.InfoItem : form.About1;
      action = item->objectName().toStdString();
      if (rnd.Chance(50))
        modal.ok();
      else
        modal.closeBox();
      Choose(item);
    } else {
      action = "save picture";
      if (rnd.Chance(30))
        modal.cancelSave();
      else
        modal.save(QString::fromStdString(dir.file(rnd.Chance(80) ? "shot" : "nofolder/shot")));
      // The target folder is missing in about a fifth of the saves that are not cancelled, so the
      // save error path runs too.
      Choose(form.SavePictureItem);
    }
    // An item that was disabled asked nothing: forget its answers.
    modal.openAnswers.clear();
    modal.saveAnswers.clear();
    modal.dialogActions.clear();
    // Printed with any failure below. The seed, the step and the action text are what is needed to
    // repeat the run and find the step.
    SCOPED_TRACE("seed " + std::to_string(seed) + ", step " + std::to_string(step) + ": " + action);
    for (const QString& e : modal.errors)
      ASSERT_TRUE(allowedErrors.count(e) || e.endsWith("は整数ではありません") ||
                  e.startsWith("ﾌｧｲﾙ "))
          << e.toStdString();
    modal.errors.clear();
    // These hold however the step ended: an error or a closed dialog must also restore the cursor
    // and hide the range dialog.
    ASSERT_FALSE(BusyCursorShown());
    ASSERT_FALSE(form.frmSetRange().isVisible());
    // An empty picture is legal, but one of any other size is not, whichever file was tried.
    const Bitmap& picture = form.imgGrayImage->picture();
    ASSERT_TRUE(picture.empty() || (picture.width() == 512 && picture.height() == 400));
    const Bitmap& legend = form.imgLegend->picture();
    ASSERT_TRUE(legend.empty() || (legend.width() == 33 && legend.height() == 256));
    // Both items follow the first successful open and stay enabled afterwards.
    ASSERT_EQ(form.ViewMenu->isEnabled(), opened);
    ASSERT_EQ(form.SavePictureItem->isEnabled(), opened);
    ASSERT_TRUE(form.OpenItem->isEnabled() && form.About1->isEnabled() &&
                form.InfoItem->isEnabled());
    ASSERT_EQ(form.imgLegend->isVisible(), opened);
    ASSERT_EQ(form.lblLower->isVisible(), opened);
    int checked = 0;  // the views' marks; the magnifier's is its own
    // The comparison and the mark combine to a bool, so each marked view adds 1 and the
    // magnifier's item adds 0.
    for (QAction* a : form.ViewMenu->actions())
      checked += a != form.MagnifierItem && a->isChecked();
    // Exactly one view stays marked after a band is open, even when a range dialog was closed or
    // its limits were refused.
    ASSERT_EQ(checked, opened ? 1 : 0);
    // Magnifier() may be null, so the pointer is tested before its visibility is asked for.
    ASSERT_EQ(form.MagnifierItem->isChecked(), form.Magnifier() && form.Magnifier()->isVisible());
    // The right edges stay put whatever the text: a label 30 wide must start at x = 571 to end at
    // 601.
    ASSERT_EQ(form.lblLower->x() + form.lblLower->width(), 601);
    ASSERT_EQ(form.lblUpper->x() + form.lblUpper->width(), 600);
    // The signed views take no range, so their labels show the ends of the signed scale, not the
    // limits entered earlier.
    if (form.LaplacianItem->isChecked() || form.SobelItem->isChecked()) {
      ASSERT_EQ(form.lblLower->text(), "-128");
      ASSERT_EQ(form.lblUpper->text(), "127");
    }
    // One view is known to be marked by now, so ruling out the four unfiltered ones leaves a
    // filter.
    if (opened && !form.GrayScaleItem->isChecked() && !form.PseudoColorItem->isChecked() &&
        !form.PseudoNewItem->isChecked() && !form.PseudoNew2Item->isChecked()) {
      // Samples 14 columns, 0 to 481, in the top and bottom rows; the side edges are covered only
      // at the left corners.
      for (int x = 0; x < 512; x += 37) {  // every filter leaves a black frame
        ASSERT_EQ(picture.pixel(x, 0), kBlack);
        ASSERT_EQ(picture.pixel(x, 399), kBlack);
      }
    }
  }
}

}  // namespace
}  // namespace quelvo
