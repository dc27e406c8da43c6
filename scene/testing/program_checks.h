// What every program's window does alike, checked the same way in each
// program's tests: the scene-information command shows the opened file's
// header, Exit and Alt+X close the window, and the first Open starts in the
// sample scene's folder.
#pragma once

class QAction;
class QMainWindow;

namespace quelvo::testing {

class ScriptedModal;
class TempDir;

// The commands every program has alike, checked in one program's window. Its
// Open reads b4.dat (band "4") and, in a two-band program, b3.dat (band "3"),
// each answered in its range dialog with 0..255; both are written in dir with
// a header that fills every field the scene-information dialog shows.
class CommonCommands {
 public:
  struct Items {
    QAction* open;
    QAction* info;
    QAction* exit;
  };
  CommonCommands(QMainWindow& window, Items items, ScriptedModal& modal, const TempDir& dir,
                 bool twoBands);

  // After an Open the scene information shows the header of the file read.
  void ExpectSceneInfoOfTheOpenedFile();
  // Exit closes the shown window; shown again, Alt+X typed on it closes it too.
  void ExpectExitAndAltXClose();
  // The first Open starts in the sample scene's folder with no file chosen,
  // the next at the first file read last.
  void ExpectFirstOpenInTheSampleSceneThenAtTheLastFile();

 private:
  void QueueOpen();

  QMainWindow& window_;
  Items items_;
  ScriptedModal& modal_;
  const TempDir& dir_;
  bool twoBands_;
};

}  // namespace quelvo::testing
