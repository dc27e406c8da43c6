// What every program's window does alike, checked the same way in each
// program's tests: the scene-information command shows the opened file's
// header, Exit and Alt+X close the window, and the first Open starts in the
// sample scene's folder.
#pragma once

#include <QString>
#include <array>
#include <string>

class QAction;
class QMainWindow;

namespace quelvo::testing {

class ScriptedModal;

// A band file whose header fills every field the scene-information dialog
// shows, with the given Band field: LANDSAT7 / ETM+, captured "990807 ",
// path/row "214/065  ", cut out at line 0120, column 0340, thinning rate 2.
std::string WriteBandWithHeader(const std::string& path, const std::string& band);

// The texts the scene-information dialog shows for such a file, in the order
// satellite/sensor, band, date, path/row, position, thinning rate; band is
// what the band row shows ("4   " or "4   /3   ").
std::array<QString, 6> ExpectedSceneInfo(const QString& band);

// Chooses the scene-information item, answers the dialog with OK and returns
// the six value texts it showed.
std::array<QString, 6> ChooseSceneInfo(QAction* infoItem, ScriptedModal& modal);

// Exit closes the shown window; shown again, Alt+X typed on it closes it too.
void ExpectExitAndAltXClose(QMainWindow& window, QAction* exitItem);

}  // namespace quelvo::testing
