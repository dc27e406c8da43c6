// The readout under the mouse: while the pointer moves over a picture with no
// button held, a text about the point under it follows the pointer as a
// tooltip. A press, leaving the picture or hiding it takes the text away, and
// nothing shows while a drag is under way. It only watches the pictures'
// events (an event filter that lets every event through), so the pictures'
// own mouse handlers see exactly the moves they would see without it, and it
// watches a picture whether or not it is enabled (a disabled picture, such as
// the overlay in the image view, still shows what lies under the pointer).
#pragma once

#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>
#include <vector>

class QWidget;

namespace quelvo {

class HoverReadout : public QObject {
  Q_OBJECT
 public:
  // The text for picture pixel (x, y); empty for nothing to show.
  using TextOf = std::function<QString(int x, int y)>;
  // Where the text goes: shown beside the pointer at global, or taken away
  // when it is empty.
  using Display = std::function<void(QWidget* picture, QPoint global, const QString& text)>;

  // A child of the window, named "HoverReadout"; the tooltip by default.
  explicit HoverReadout(QObject* window);

  void attach(QWidget* picture, TextOf textOf);
  // While this says true (a drag under way) nothing is shown.
  void setDragging(std::function<bool()> dragging) { dragging_ = std::move(dragging); }
  void setDisplay(Display display) { display_ = std::move(display); }

  // What is shown now ("" when nothing), and over which picture.
  const QString& text() const { return text_; }
  QWidget* picture() const { return picture_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Show(QWidget* picture, QPoint global, const QString& text);
  void Hide();

  std::vector<std::pair<QWidget*, TextOf>> pictures_;
  std::function<bool()> dragging_;
  Display display_;
  QString text_;
  QWidget* picture_ = nullptr;
};

// The tooltip as the readout shows it: the text as it is, never taken for
// markup (a typed category name may hold "<").
void ShowReadoutTip(QWidget* picture, QPoint global, const QString& text);

}  // namespace quelvo
