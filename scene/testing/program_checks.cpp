#include "scene/testing/program_checks.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTest>
#include <cstring>

#include "scene/band_file.h"
#include "scene/info_dialog.h"
#include "scene/sample_scene_dir.h"
#include "scene/testing/band_fixture.h"
#include "scene/testing/scripted_modal.h"

namespace quelvo::testing {

namespace {

// A band file whose header fills every field the scene-information dialog
// shows, with the given Band field: LANDSAT7 / ETM+, captured "990807 ",
// path/row "214/065  ", cut out at line 0120, column 0340, thinning rate 2.
std::string WriteBandWithHeader(const std::string& path, const std::string& band) {
  HeaderBytes header;
  header.fill(' ');
  const auto put = [&](HeaderField field, const char* text) {
    std::memcpy(header.data() + field.offset, text, std::strlen(text));
  };
  put(kSatelliteField, "LANDSAT7");
  put(kSensorField, "ETM+");
  put(kBandField, band.c_str());
  put(kCaptureDateField, "990807");
  put(kPathRowField, "214/065");
  put(kBeginFirstField, "0120");
  put(kBeginSecondField, "0340");
  put(kWeedField, "2");
  BandPlane plane;
  for (int y = 0; y < kBandHeight; ++y)
    for (int x = 0; x < kBandWidth; ++x) plane.line(y)[x] = static_cast<std::uint8_t>(x ^ y);
  return WriteBytes(path, BandFileBytes(header, plane));
}

// The texts the scene-information dialog shows for such a file, in the order
// satellite/sensor, band, date, path/row, position, thinning rate; band is
// what the band row shows ("4   " or "4   /3   ").
std::array<QString, 6> ExpectedSceneInfo(const QString& band) {
  return {QStringLiteral("LANDSAT7/ETM+    "), band,
          QStringLiteral("990807 "),           QStringLiteral("214/065  "),
          QStringLiteral("0120, 0340"),        QStringLiteral("2   ")};
}

// Chooses the scene-information item, answers the dialog with OK and returns
// the six value texts it showed.
std::array<QString, 6> ChooseSceneInfo(QAction* infoItem, ScriptedModal& modal) {
  std::array<QString, 6> shown;
  modal.then([&shown](QDialog& dialog) {
    auto* info = qobject_cast<TfrmInfo*>(&dialog);
    if (!info) {
      ADD_FAILURE() << "not the scene-information dialog: " << dialog.objectName().toStdString();
      return;
    }
    shown = {info->lblSensor->text(),  info->lblBand->text(),  info->lblCaptureDate->text(),
             info->lblPathRow->text(), info->lblBegin->text(), info->lblWeed->text()};
    info->OKBtnClick();
  });
  EXPECT_TRUE(Choose(infoItem));
  return shown;
}

}  // namespace

CommonCommands::CommonCommands(QMainWindow& window, Items items, ScriptedModal& modal,
                               const TempDir& dir, bool twoBands)
    : window_(window), items_(items), modal_(modal), dir_(dir), twoBands_(twoBands) {}

void CommonCommands::QueueOpen() {
  modal_.open(QString::fromStdString(WriteBandWithHeader(dir_.file("b4.dat"), "4")));
  if (!twoBands_) return;
  modal_.range("0", "255");
  modal_.open(QString::fromStdString(WriteBandWithHeader(dir_.file("b3.dat"), "3")))
      .range("0", "255");
}

void CommonCommands::ExpectSceneInfoOfTheOpenedFile() {
  window_.show();
  QueueOpen();
  ASSERT_TRUE(Choose(items_.open));
  EXPECT_EQ(ChooseSceneInfo(items_.info, modal_),
            ExpectedSceneInfo(twoBands_ ? QStringLiteral("4   /3   ") : QStringLiteral("4   ")));
  EXPECT_TRUE(modal_.errors.isEmpty()) << modal_.errors.join('\n').toStdString();
  EXPECT_TRUE(modal_.allAnswered());
}

void CommonCommands::ExpectExitAndAltXClose() {
  // Closing the last window would end the application's event loop.
  const bool quits = QApplication::quitOnLastWindowClosed();
  QApplication::setQuitOnLastWindowClosed(false);
  window_.show();
  ASSERT_TRUE(Choose(items_.exit));
  EXPECT_FALSE(window_.isVisible()) << "Exit left the window open";

  window_.show();
  window_.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
  QTest::keyClick(&window_, Qt::Key_X, Qt::AltModifier);
  EXPECT_FALSE(window_.isVisible()) << "Alt+X left the window open";
  QApplication::setQuitOnLastWindowClosed(quits);
}

void CommonCommands::ExpectFirstOpenInTheSampleSceneThenAtTheLastFile() {
  window_.show();
  QueueOpen();
  ASSERT_TRUE(Choose(items_.open));
  QueueOpen();
  ASSERT_TRUE(Choose(items_.open));
  ASSERT_GE(modal_.openDialogs.size(), 2u);
  EXPECT_EQ(modal_.openDialogs.front().initialDir, QString::fromStdString(SampleSceneDir()));
  EXPECT_TRUE(modal_.openDialogs.front().fileName.isEmpty());
  EXPECT_EQ(modal_.openDialogs.back().fileName, QString::fromStdString(dir_.file("b4.dat")));
  EXPECT_TRUE(modal_.allAnswered());
}

}  // namespace quelvo::testing
