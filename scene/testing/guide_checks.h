// The help menu's guide, checked the same way in each program's tests.
#pragma once

#include <QString>
#include <QStringList>

#include "scene/errors.h"

class QMainWindow;
class QMenu;

namespace quelvo::testing {

class ScriptedModal;

// "使い方(&U)..." is the help menu's last item, enabled, with an access key
// no other item of the menu has; choosing it shows, not modal and not
// through the modal interface, a resizable window of the main window that
// fits a 1024 x 768 screen with the text read-only (access-key marks taken
// out), hidden by its OK button and shown again by the item. Every caption the text quotes in 「」
// is one of the window's menus, items or group boxes (or in `elsewhere`), and outside the quotes
// its katakana are all of the program's width.
void ExpectGuide(QMainWindow& window, QMenu* help, ScriptedModal& modal, KanaWidth width,
                 const QString& text, const QStringList& elsewhere = {});

}  // namespace quelvo::testing
