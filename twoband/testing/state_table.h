// What a two-band window offers after a command, for the tests that walk the
// programs' state tables: the pictures shown, the view marks, what is
// enabled, the axis labels and the message line.
#pragma once

#include <QList>
#include <QString>
#include <ostream>
#include <string>

class QObject;

namespace quelvo {
class TwoBandMainForm;
}

namespace quelvo::testing {

// Each list holds object names, space-separated, in the order of the
// StateOrder that took the snapshot or canonicalised the row.
struct WindowState {
  QString shown, checked, enabled;
  bool labels = false;
  QString message;
  friend bool operator==(const WindowState&, const WindowState&) = default;
};

std::ostream& operator<<(std::ostream& os, const WindowState& s);

// The controls a state table watches, each kind in a fixed order.
struct StateOrder {
  QList<QObject*> pictures, views, enablers;

  // The six pictures, the five view items, and every menu, item and control
  // that a command of the program enables or disables.
  explicit StateOrder(TwoBandMainForm& f);
  // The same pictures and view items, with only the given controls watched
  // for their enabled state.
  StateOrder(TwoBandMainForm& f, QList<QObject*> watched);

  // Names in this order, so that a table row may list them in any.
  static QString Canonical(const QList<QObject*>& order, const QString& names);
  WindowState Canonical(WindowState s) const;
  // The window as it is now; also checks that the six axis labels show or
  // hide together.
  WindowState Snapshot(TwoBandMainForm& f) const;
};

// The window as it is now, every control watched.
WindowState Snapshot(TwoBandMainForm& f);

// What of the evaluation menu is enabled, in menu order: "EvaluateMenu" (the
// menu with its title) and its enabled items but CategoryStatisticsItem.
std::string EvaluationState(TwoBandMainForm& f);

}  // namespace quelvo::testing
