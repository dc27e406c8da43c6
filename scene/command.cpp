/*
 * Gives commands their common frame: menu triggers go through RunCommand, which turns an exception
 * into a message box after switching the busy cursor off.
 */
#include "scene/command.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QWidget>
#include <new>

#include "scene/modal.h"

namespace quelvo {

namespace {
bool g_busy = false;  // mirrors the one override cursor this program pushes
}

void SetBusyCursor(bool busy) {
  // Qt stacks override cursors, so two pushes and one restore would leave the hourglass up.
  // Ignoring a repeated state keeps at most one pushed.
  if (busy == g_busy) return;
  g_busy = busy;
  if (busy) {
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  } else {
    QGuiApplication::restoreOverrideCursor();
  }
}

bool BusyCursorShown() {
  return g_busy;
}

void RunCommand(Modal& modal, QWidget* parent, KanaWidth width, const std::function<void()>& body) {
  QString text;
  try {
    body();
    return;
  } catch (const QuelvoError& e) {
    text = Text(ErrorMessage(e, width));
  } catch (const std::bad_alloc&) {
    text = width == KanaWidth::Full ? QStringLiteral("メモリが不足しています")
                                    : QStringLiteral("ﾒﾓﾘが不足しています");
  } catch (const std::exception& e) {
    text = QString::fromLocal8Bit(e.what());
  }
  // Comes before the box opens, so the student answers it with the default cursor.
  SetBusyCursor(false);
  modal.error(parent, text);
}

void ConnectItem(QAction* item, Modal& modal, QWidget* parent, KanaWidth width,
                 std::function<void()> body) {
  // With parent as context, Qt drops the connection when parent is destroyed. modal is held by
  // reference and must outlive the connection.
  QObject::connect(item, &QAction::triggered, parent,
                   [item, &modal, parent, width, body = std::move(body)](bool checked) {
                     // Qt has already toggled the mark and passes the new state, so !checked puts
                     // the old one back before the command runs.
                     if (item->isCheckable()) item->setChecked(!checked);
                     RunCommand(modal, parent, width, body);
                   });
}

}  // namespace quelvo
