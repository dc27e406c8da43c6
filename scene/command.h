// The frame every command runs in: one default handler that turns a failure
// into the program's text and shows the standard error box, and the busy
// (hourglass) cursor.
#pragma once

#include <QString>
#include <functional>
#include <string>

#include "scene/errors.h"

class QAction;
class QWidget;

namespace quelvo {

class Modal;

// The screen cursor: the hourglass while a command computes, the default
// cursor otherwise. One on/off state, however often it is set.
void SetBusyCursor(bool busy);
bool BusyCursorShown();

// UTF-8 text of the system to a QString.
inline QString Text(const std::string& utf8) {
  return QString::fromStdString(utf8);
}

// Runs one command. A QuelvoError (or any other exception) ends the command at
// the step that raised it; what it did before stays done. The error box shows
// the program's text, and the default cursor comes back with it so that the
// student is not left with an hourglass over an idle window. Nothing escapes
// into Qt's event loop.
void RunCommand(Modal& modal, QWidget* parent, KanaWidth width, const std::function<void()>& body);

// Connects a menu item to its command, run through RunCommand. A checkable
// item's mark is left to the command (Qt would toggle it on every trigger), so
// a command that fails leaves the marks as they were.
void ConnectItem(QAction* item, Modal& modal, QWidget* parent, KanaWidth width,
                 std::function<void()> body);

}  // namespace quelvo
