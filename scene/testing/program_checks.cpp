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
#include "scene/testing/band_fixture.h"
#include "scene/testing/scripted_modal.h"

namespace quelvo::testing {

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

std::array<QString, 6> ExpectedSceneInfo(const QString& band) {
  return {QStringLiteral("LANDSAT7/ETM+    "), band,
          QStringLiteral("990807 "),           QStringLiteral("214/065  "),
          QStringLiteral("0120, 0340"),        QStringLiteral("2   ")};
}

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

void ExpectExitAndAltXClose(QMainWindow& window, QAction* exitItem) {
  // Closing the last window would end the application's event loop.
  const bool quits = QApplication::quitOnLastWindowClosed();
  QApplication::setQuitOnLastWindowClosed(false);
  window.show();
  ASSERT_TRUE(Choose(exitItem));
  EXPECT_FALSE(window.isVisible()) << "Exit left the window open";

  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QTest::keyClick(&window, Qt::Key_X, Qt::AltModifier);
  EXPECT_FALSE(window.isVisible()) << "Alt+X left the window open";
  QApplication::setQuitOnLastWindowClosed(quits);
}

}  // namespace quelvo::testing
