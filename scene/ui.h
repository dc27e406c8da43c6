// Small pieces every window of the suite is built from.
#pragma once

#include <QFont>
#include <QSize>
#include <QString>
#include <string>

class QApplication;
class QLabel;
class QMainWindow;
class QMenu;
class QWidget;

namespace quelvo {

// Maps the font families the windows ask for ("ＭＳ ゴシック", "ＭＳ Ｐゴシック",
// "MS Sans Serif", "System") to installed families. Call once after the
// QApplication exists.
void InstallFontSubstitutes();

// Loads Qt's own Japanese texts (qtbase_ja, Debian qt6-translations-l10n)
// for Qt's standard dialogs and buttons (the file dialogs, the message boxes'
// buttons), whatever the desktop's language: the programs' own texts are
// Japanese and set as they are, never translated. Call once after the
// QApplication exists; false where the translations are not installed.
bool InstallQtJapanese();

// A font of the given family and pixel height.
QFont PixelFont(const QString& family, int pixelHeight);

// The window's own fonts: "System" 13 px (main windows and axis labels),
// "MS Sans Serif" 11 px, "ＭＳ ゴシック" 11 px, "ＭＳ Ｐゴシック" 12 px.
QFont SystemFont();

// A label at (left, top), sized to its text. Labels never interpret markup.
QLabel* MakeLabel(QWidget* parent, const QString& name, int left, int top, const QString& text);

// An axis label of a scatter diagram: white text on an opaque black
// background in the System font, at (left, top), sized to its text, or to
// `size` where one is given.
QLabel* MakeAxisLabel(QWidget* parent, const QString& name, int left, int top, const QString& text,
                      QSize size = QSize());

// Sets a right-aligned auto-sized label's text and moves it so that its right
// edge (left + width) stays at rightEdge.
void SetRightAlignedText(QLabel* label, const QString& text, int rightEdge);
// Sets an auto-sized label's text and resizes it to fit.
void SetAutoSizeText(QLabel* label, const QString& text);

// Fixes the main window's client area (its central widget) to width x height
// and the window to a single fixed border with a minimise box only.
QWidget* MakeFixedClientArea(QMainWindow* window, int width, int height);
// Fixed-border dialog: client area width x height, no resizing, no help button.
void MakeFixedDialog(QWidget* dialog, int width, int height);
// Moves a top-level window to the centre of its screen.
void CentreOnScreen(QWidget* window);
// Shows a top-level window centred on its screen, placing it first so that it
// is never moved once shown.
void ShowCentredOnScreen(QWidget* window);

// Enables or disables a top-level menu of the menu bar (its title too).
void SetMenuEnabled(QMenu* menu, bool enabled);

// Header bytes (Shift-JIS) as text for a label: up to the first NUL,
// nothing else trimmed; bytes that are not valid Shift-JIS never fail.
QString HeaderText(const std::string& bytes);

}  // namespace quelvo
