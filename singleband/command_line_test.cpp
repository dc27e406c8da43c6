// Ulvin's command line: a band named opens as the menu's Open opens it, and a
// band that cannot be read gives Open's message.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>

#include "scene/command.h"
#include "scene/picture_widget.h"
#include "scene/testing/band_fixture.h"
#include "scene/testing/scripted_modal.h"
#include "singleband/main_form.h"

namespace quelvo {
namespace {

using testing::Choose;
using testing::ScriptedModal;

// Runs both routes on separate forms and compares what they leave behind, so the menu's Open
// serves as the expected result.
TEST(UlvinCommandLine, ABandNamedOpensAsOpenDoes) {
  testing::TempDir dir;
  const QString band = QString::fromStdString(testing::WriteBand(
      dir.file("b4.dat"), [](int x, int y) { return (x + 3 * y) % 256; }, "4"));
  // This file is not written, so the second round takes the failure path.
  const QString missing = QString::fromStdString(dir.file("none.dat"));
  for (const QString& path : {band, missing}) {
    SCOPED_TRACE(path.toStdString());
    // One modal for each form keeps the recorded messages and dialogs apart.
    ScriptedModal mm, ml;
    TMainForm menu(mm), started(ml);
    // Only the menu route gets a scripted answer; the named route must not ask for a file.
    mm.open(path);
    ASSERT_TRUE(Choose(menu.OpenItem));
    started.OpenBandFileNamed(path);
    EXPECT_EQ(ml.errors, mm.errors);
    EXPECT_EQ(ml.errors.size(), path == missing ? 1 : 0);
    EXPECT_TRUE(ml.openDialogs.empty());
    // In the failure round this compares the pictures of two forms that opened nothing.
    EXPECT_TRUE(started.imgGrayImage->picture() == menu.imgGrayImage->picture());
    EXPECT_TRUE(started.imgLegend->picture() == menu.imgLegend->picture());
    EXPECT_EQ(started.lblLower->text(), menu.lblLower->text());
    EXPECT_EQ(started.ViewMenu->isEnabled(), menu.ViewMenu->isEnabled());
    EXPECT_EQ(started.GrayScaleItem->isChecked(), menu.GrayScaleItem->isChecked());
    EXPECT_TRUE(started.data().HeaderBytes == menu.data().HeaderBytes);
    // The dialog remembers the path even when the file could not be read.
    EXPECT_EQ(started.OpenDialog.fileName, path);
    EXPECT_FALSE(BusyCursorShown());
  }
}

}  // namespace
}  // namespace quelvo
