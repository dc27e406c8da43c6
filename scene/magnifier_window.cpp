#include "scene/magnifier_window.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "scene/magnifier.h"
#include "scene/picture_widget.h"
#include "scene/ui.h"
#include "scene/window_fit.h"
#include "scene/window_place.h"

namespace quelvo {

namespace {

constexpr int kMargin = 8;
constexpr int kGap = 8;
constexpr int kButtonHeight = 24;
// The longest readout: column and line, two bands, a category.
constexpr int kReadoutLines = 4;

}  // namespace

MagnifierWindow::MagnifierWindow(QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Tool | Qt::WindowDoesNotAcceptFocus), mainWindow_(mainWindow) {
  setObjectName(QStringLiteral("Magnifier"));
  setWindowTitle(QStringLiteral("拡大鏡"));
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  setFont(SystemFont());
  const int buttonWidth = kPaneSize / static_cast<int>(kZooms.size());
  for (std::size_t i = 0; i < kZooms.size(); ++i) {
    auto* button = new QToolButton(this);
    button->setObjectName(QStringLiteral("Zoom%1").arg(kZooms[i]));
    button->setText(QStringLiteral("%1倍").arg(kZooms[i]));
    button->setCheckable(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setGeometry(kMargin + static_cast<int>(i) * buttonWidth, kMargin, buttonWidth - 2,
                        kButtonHeight);
    const int zoom = kZooms[i];
    connect(button, &QToolButton::clicked, this, [this, zoom] { setZoom(zoom); });
    zoomButtons_[i] = button;
  }
  const int paneTop = kMargin + kButtonHeight + kGap;
  pane_ = new PictureWidget(this, QStringLiteral("MagnifierPane"), kMargin, paneTop, kPaneSize,
                            kPaneSize);
  pane_->picture() = Bitmap(kPaneSize, kPaneSize);
  pane_->picture().fill(kMagnifierOutside);
  companionPane_ = new PictureWidget(this, QStringLiteral("MagnifierCompanionPane"), kMargin,
                                     paneTop + kPaneSize + kGap, kPaneSize, kPaneSize);
  companionPane_->hide();
  readout_ = new QLabel(this);
  readout_->setObjectName(QStringLiteral("MagnifierReadout"));
  readout_->setTextFormat(Qt::PlainText);  // a typed category name is not markup
  readout_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // The keys also work from the main window, where the focus stays.
  // Ctrl and +, and the keys + shares a key with on Japanese and US
  // keyboards (; and =), so that the shift key is not needed.
  const std::pair<QList<QKeySequence>, bool> keys[] = {
      {{QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Semicolon),
        QKeySequence(Qt::CTRL | Qt::Key_Equal)},
       true},
      {{QKeySequence(Qt::CTRL | Qt::Key_Minus)}, false}};
  for (const auto& key : keys) {
    const bool in = key.second;
    auto* shortcut = new QShortcut(mainWindow);
    shortcut->setKeys(key.first);
    shortcut->setObjectName(in ? QStringLiteral("MagnifierZoomIn")
                               : QStringLiteral("MagnifierZoomOut"));
    shortcut->setEnabled(false);
    connect(shortcut, &QShortcut::activated, this, [this, in] { in ? zoomIn() : zoomOut(); });
    shortcuts_.push_back(shortcut);
  }
  Layout(false);
  setZoom(kDefaultZoom);
}

void MagnifierWindow::attach(PictureWidget* picture, TextOf textOf, CompanionOf companion) {
  pictures_.push_back({picture, std::move(textOf), std::move(companion)});
  // Without tracking, Qt drops the moves of no button before any filter of
  // the picture sees them.
  picture->setMouseTracking(true);
  picture->installEventFilter(this);
}

const MagnifierWindow::Attached* MagnifierWindow::Find(const QObject* picture) const {
  for (const Attached& a : pictures_)
    if (a.picture == picture) return &a;
  return nullptr;
}

void MagnifierWindow::setZoom(int zoom) {
  if (std::find(kZooms.begin(), kZooms.end(), zoom) == kZooms.end()) return;
  zoom_ = zoom;
  for (std::size_t i = 0; i < kZooms.size(); ++i) zoomButtons_[i]->setChecked(kZooms[i] == zoom);
  refresh();
}

void MagnifierWindow::zoomIn() {
  const auto next = std::upper_bound(kZooms.begin(), kZooms.end(), zoom_);
  if (next != kZooms.end()) setZoom(*next);
}

void MagnifierWindow::zoomOut() {
  const auto at = std::lower_bound(kZooms.begin(), kZooms.end(), zoom_);
  if (at != kZooms.begin()) setZoom(*(at - 1));
}

const Bitmap& MagnifierWindow::pane() const {
  return pane_->picture();
}

const Bitmap& MagnifierWindow::companionPane() const {
  static const Bitmap kNone;
  return companionShown() ? companionPane_->picture() : kNone;
}

bool MagnifierWindow::companionShown() const {
  return !companionPane_->isHidden();
}

QString MagnifierWindow::readout() const {
  return readout_->text();
}

bool MagnifierWindow::eventFilter(QObject* watched, QEvent* event) {
  if (isHidden()) return false;
  switch (event->type()) {
    case QEvent::MouseMove: {
      const Attached* attached = Find(watched);
      if (!attached) break;
      // Floored to whole picture pixels, as the picture reports them; a held
      // button lets positions outside the picture through.
      const QPointF p = static_cast<QMouseEvent*>(event)->position();
      picture_ = attached->picture;
      pixel_ = {static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y()))};
      refresh();
      // The picture's own handler runs after this filter (a drag draws its
      // outline then): look again once it has.
      ScheduleRefresh();
      break;
    }
    case QEvent::Paint:
      // The picture shown is drawn again (a new stretch, a drag's outline).
      if (watched == picture_) ScheduleRefresh();
      break;
    default:
      break;
  }
  return false;  // every event goes on to the picture as before
}

void MagnifierWindow::ScheduleRefresh() {
  if (refreshPending_) return;
  refreshPending_ = true;
  QTimer::singleShot(0, this, [this] {
    refreshPending_ = false;
    refresh();
  });
}

void MagnifierWindow::refresh() {
  const Attached* attached = picture_ ? Find(picture_) : nullptr;
  if (!attached) {
    pane_->picture().fill(kMagnifierOutside);
    pane_->update();
    Layout(false);
    return;
  }
  pane_->picture() = Magnify(attached->picture->picture(), pixel_, zoom_, kPaneSize, kPaneSize);
  pane_->update();
  const Bitmap* companion = attached->companion ? attached->companion() : nullptr;
  if (companion) {
    companionPane_->picture() = Magnify(*companion, pixel_, zoom_, kPaneSize, kPaneSize);
    companionPane_->update();
  }
  Layout(companion != nullptr);
  const QString text = attached->textOf ? attached->textOf(pixel_.x, pixel_.y) : QString();
  if (readout_->text() != text) readout_->setText(text);
}

void MagnifierWindow::Layout(bool companion) {
  if (laidOut_ && companionShown() == companion) return;
  laidOut_ = true;
  companionPane_->setVisible(companion);
  const int top = (companion ? companionPane_ : pane_)->geometry().bottom() + 1 + kGap;
  const int height = readout_->fontMetrics().lineSpacing() * kReadoutLines + 4;
  readout_->setGeometry(kMargin, top, kPaneSize, height);
  setFixedSize(kPaneSize + 2 * kMargin, top + height + kMargin);
}

std::vector<Obstacle> MagnifierWindow::ObstaclesOf(const QWidget* mainWindow) {
  // The pictures may be covered where nothing else is possible, a label
  // (a legend's numbers, an axis label) only to spare far more of them; a
  // field, a button and the menu bar never. Containers are passed over.
  std::vector<Obstacle> obstacles;
  for (const QWidget* w : mainWindow->findChildren<QWidget*>()) {
    // Hidden ones too: the views change under a magnifier placed once.
    if (w->window() != mainWindow || w->width() <= 0 || w->height() <= 0) continue;
    const bool picture = qobject_cast<const PictureWidget*>(w) != nullptr;
    const bool label = qobject_cast<const QLabel*>(w) != nullptr;
    const bool control = qobject_cast<const QLineEdit*>(w) ||
                         qobject_cast<const QAbstractButton*>(w) ||
                         qobject_cast<const QMenuBar*>(w);
    if (!picture && !label && !control) continue;
    const QPoint at = w->mapTo(mainWindow, QPoint(0, 0)) + mainWindow->geometry().topLeft();
    obstacles.push_back({{at.x(), at.y(), w->width(), w->height()}, control, label ? 64 : 1});
  }
  return obstacles;
}

void MagnifierWindow::PlaceBesideMainWindow() {
  // Beside the main window where the screen has room; otherwise where it
  // covers the least of the main window's pictures and none of its fields,
  // labels and menus (scene/window_place.h).
  const QRect main = mainWindow_->frameGeometry();
  QScreen* screen =
      mainWindow_->screen() ? mainWindow_->screen() : QGuiApplication::primaryScreen();
  const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  // Room for the second pane where a picture has one, shown or not yet.
  const bool companion = std::any_of(pictures_.begin(), pictures_.end(),
                                     [](const Attached& a) { return bool(a.companion); });
  const int extra = companion && !companionShown() ? kPaneSize + kGap : 0;
  const Point at = PlaceToolWindow({room.x(), room.y(), room.width(), room.height()},
                                   {main.x(), main.y(), main.width(), main.height()},
                                   ObstaclesOf(mainWindow_), width() + kFrameAllowanceWidth,
                                   height() + extra + kFrameAllowanceHeight, kGap);
  move(at.x, at.y);
}

void MagnifierWindow::wheelEvent(QWheelEvent* event) {
  const int steps = event->angleDelta().y();
  if (steps > 0) zoomIn();
  if (steps < 0) zoomOut();
  event->accept();
}

void MagnifierWindow::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Up:
      zoomIn();
      break;
    case Qt::Key_Minus:
    case Qt::Key_Down:
      zoomOut();
      break;
    case Qt::Key_1:
    case Qt::Key_2:
    case Qt::Key_3:
    case Qt::Key_4:
      setZoom(kZooms[static_cast<std::size_t>(event->key() - Qt::Key_1)]);
      break;
    default:
      QWidget::keyPressEvent(event);
      return;
  }
  event->accept();
}

void MagnifierWindow::showEvent(QShowEvent* event) {
  if (!placed_) {
    PlaceBesideMainWindow();
    placed_ = true;
  }
  for (QShortcut* shortcut : shortcuts_) shortcut->setEnabled(true);
  refresh();
  QWidget::showEvent(event);
}

void MagnifierWindow::hideEvent(QHideEvent* event) {
  for (QShortcut* shortcut : shortcuts_) shortcut->setEnabled(false);
  QWidget::hideEvent(event);
}

void MagnifierWindow::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  if (onClosed) onClosed();
}

}  // namespace quelvo
