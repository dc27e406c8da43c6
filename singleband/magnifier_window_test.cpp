// Ulvin's magnifier end to end: it follows real mouse moves over the band
// shown, with the stretched values and the readout of the view that carries
// the check mark, and its own check mark stays apart from the views'.
#include "scene/magnifier_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QTest>

#include "scene/command.h"
#include "scene/magnifier.h"
#include "scene/picture_widget.h"
#include "scene/stretch.h"
#include "scene/testing/band_fixture.h"
#include "scene/testing/hover.h"
#include "scene/testing/scripted_modal.h"
#include "singleband/main_form.h"

namespace quelvo {
namespace {

using testing::Choose;

constexpr int kPane = MagnifierWindow::kPaneSize;

TEST(UlvinMagnifier, FollowsTheStretchedBandAndKeepsItsOwnMark) {
  testing::TempDir dir;
  testing::ScriptedModal modal;
  TMainForm form(modal);
  form.show();
  // At the end of the view menu, after a separator; offered with the menu.
  const QList<QAction*> items = form.ViewMenu->actions();
  ASSERT_GE(items.size(), 2);
  EXPECT_EQ(items.back(), form.MagnifierItem);
  EXPECT_TRUE(items[items.size() - 2]->isSeparator());
  EXPECT_EQ(form.MagnifierItem->text(), QStringLiteral("拡大鏡(&Z)"));
  EXPECT_TRUE(form.MagnifierItem->isCheckable());
  EXPECT_FALSE(Choose(form.MagnifierItem));  // no band yet: no view menu

  modal.open(QString::fromStdString(
      testing::WriteBand(dir.file("band.dat"), [](int x, int y) { return (x + y) % 256; })));
  ASSERT_TRUE(Choose(form.OpenItem));
  const QSize size = form.size();
  QWidget* focus = QApplication::focusWidget();
  ASSERT_TRUE(Choose(form.MagnifierItem));
  MagnifierWindow* m = form.Magnifier();
  ASSERT_TRUE(m && m->isVisible());
  EXPECT_TRUE(form.MagnifierItem->isChecked());
  EXPECT_TRUE(form.GrayScaleItem->isChecked());
  EXPECT_TRUE(m->testAttribute(Qt::WA_ShowWithoutActivating));
  EXPECT_TRUE(m->windowFlags() & Qt::WindowDoesNotAcceptFocus);
  QApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), focus);
  EXPECT_EQ(form.size(), size);
  m->move(4000, 0);  // off the small offscreen screen's main window

  // Stretched through 50..150: the pane shows the picture as shown.
  modal.range("50", "150");
  ASSERT_TRUE(Choose(form.GrayScaleItem));
  EXPECT_TRUE(form.MagnifierItem->isChecked());
  for (const QPoint at : {QPoint(100, 50), QPoint(0, 399)}) {
    const Bitmap before = form.imgGrayImage->picture();
    QCursor::setPos(-1000, -1000);  // a pointer already there moves nowhere
    QTest::mouseMove(form.imgGrayImage, at);
    QApplication::processEvents();
    ASSERT_EQ(m->picture(), form.imgGrayImage);
    EXPECT_EQ(m->pixel(), (Point{at.x(), at.y()}));
    EXPECT_EQ(m->pane(), Magnify(form.imgGrayImage->picture(), {at.x(), at.y()}, 8, kPane, kPane));
    EXPECT_EQ(m->readout(), testing::Hover(form.imgGrayImage, at));
    EXPECT_TRUE(form.imgGrayImage->picture() == before);
  }
  EXPECT_EQ(
      m->readout(),
      QStringLiteral("列 1  行 400\nﾚﾍﾞﾙ 143\n表示ﾚﾍﾞﾙ %1").arg(StretchedLevel(143, {50, 150})));
  EXPECT_EQ(m->pane().pixel(0, kPane / 2), kMagnifierOutside);  // left of the picture

  // A new view redraws the picture: the magnifier follows it.
  ASSERT_TRUE(Choose(form.SobelItem));
  QApplication::processEvents();
  EXPECT_EQ(m->pane(), Magnify(form.imgGrayImage->picture(), {0, 399}, 8, kPane, kPane));
  int viewsChecked = 0;
  for (QAction* a : form.ViewMenu->actions())
    viewsChecked += a != form.MagnifierItem && a->isChecked();
  EXPECT_EQ(viewsChecked, 1);
  EXPECT_TRUE(form.SobelItem->isChecked() && form.MagnifierItem->isChecked());

  // Closing the window clears the mark; the item shows it again where it was.
  m->setZoom(2);
  const QPoint place = m->pos();
  m->close();
  EXPECT_FALSE(form.MagnifierItem->isChecked());
  EXPECT_TRUE(form.SobelItem->isChecked());
  ASSERT_TRUE(Choose(form.MagnifierItem));
  EXPECT_TRUE(m->isVisible());
  EXPECT_EQ(m->pos(), place);
  EXPECT_EQ(m->zoom(), 2);
  ASSERT_TRUE(Choose(form.MagnifierItem));
  EXPECT_FALSE(m->isVisible() || form.MagnifierItem->isChecked());
  EXPECT_TRUE(modal.allAnswered());
  SetBusyCursor(false);
}

}  // namespace
}  // namespace quelvo
