// The magnifier: a small tool window beside a program's main window that
// follows the mouse over the window's pictures and shows the pixels around the
// pointer enlarged (scene/magnifier.h), the readout of the pointer's pixel
// below them and, where a picture has a companion (the category map beside
// the composite), a second pane with the companion at the same place.
//
// It only watches the pictures' events (an event filter that lets every event
// through), so the pictures, their drags and the main window stay exactly as
// they are; it never takes the focus (a tool window shown without activation
// that accepts no focus), and it keeps showing while a button is held: it
// magnifies what the picture holds after each move has been handled, the
// outline of a drag included. Its place and zoom last as long as the window
// object (the run); it is placed when first shown: beside the main window
// where the screen has room, else where it covers the least of the main
// window's pictures and labels and none of its fields and buttons.
#pragma once

#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <vector>

#include "scene/bitmap.h"
#include "scene/window_place.h"

class QLabel;
class QShortcut;
class QToolButton;

namespace quelvo {

class PictureWidget;

class MagnifierWindow : public QWidget {
  Q_OBJECT
 public:
  // The readout's text for picture pixel (x, y) ("" for none).
  using TextOf = std::function<QString(int x, int y)>;
  // The picture shown in the second pane, or nullptr for none now.
  using CompanionOf = std::function<const Bitmap*()>;

  static constexpr int kPaneSize = 192;
  static constexpr std::array<int, 4> kZooms = {2, 4, 8, 16};
  static constexpr int kDefaultZoom = 8;

  // A top-level tool window of mainWindow, named "Magnifier"; hidden.
  explicit MagnifierWindow(QWidget* mainWindow);

  void attach(PictureWidget* picture, TextOf textOf, CompanionOf companion = {});

  int zoom() const { return zoom_; }
  // One of kZooms; any other value is ignored.
  void setZoom(int zoom);
  void zoomIn();
  void zoomOut();

  // What it shows now: the picture under the pointer last (nullptr before
  // any), the pixel, the two panes (the second empty while hidden) and the
  // readout line.
  PictureWidget* picture() const { return picture_; }
  Point pixel() const { return pixel_; }
  const Bitmap& pane() const;
  const Bitmap& companionPane() const;
  bool companionShown() const;
  QString readout() const;

  // Draws the panes again from the picture as it is now.
  void refresh();

  // What of mainWindow the magnifier should not cover, in screen pixels: its
  // pictures, its labels (weighted 64), and its fields, buttons and menu bar
  // as "never".
  static std::vector<Obstacle> ObstaclesOf(const QWidget* mainWindow);

  // Called when the window is closed (its title-bar button, or close()).
  std::function<void()> onClosed;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  struct Attached {
    PictureWidget* picture;
    TextOf textOf;
    CompanionOf companion;
  };
  const Attached* Find(const QObject* picture) const;
  void ScheduleRefresh();
  void Layout(bool companion);
  void PlaceBesideMainWindow();

  QWidget* mainWindow_;
  std::vector<Attached> pictures_;
  PictureWidget* pane_;
  PictureWidget* companionPane_;
  QLabel* readout_;
  std::array<QToolButton*, kZooms.size()> zoomButtons_{};
  std::vector<QShortcut*> shortcuts_;  // in the main window, while shown
  PictureWidget* picture_ = nullptr;
  Point pixel_;
  int zoom_ = kDefaultZoom;
  bool placed_ = false;
  bool laidOut_ = false;
  bool refreshPending_ = false;
};

}  // namespace quelvo
