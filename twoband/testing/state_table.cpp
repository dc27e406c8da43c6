/*
 * Turns the visible state of a two-band window into strings that a test can compare with a row of
 * its state table. A StateOrder holds pointers to the watched controls of one form, and both the
 * snapshot and the table row are written in its order, so equal states give equal text. It must
 * therefore be used with the form it was built from and not outlive it. The evaluation menu is
 * reported separately, in the order of its actions.
 */
#include "twoband/testing/state_table.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QStringList>

#include "scene/picture_widget.h"
#include "twoband/main_form.h"

namespace quelvo::testing {

// GoogleTest prints a WindowState through this operator when a comparison fails, so the fields
// stand on separate lines.
std::ostream& operator<<(std::ostream& os, const WindowState& s) {
  return os << "\n  shown: " << s.shown.toStdString() << "\n  checked: " << s.checked.toStdString()
            << "\n  enabled: " << s.enabled.toStdString() << "\n  labels: " << s.labels
            << "\n  message: " << s.message.toStdString();
}

namespace {
// The menus, the picture export, the view items, the operation items of both
// programs (a program's window has only its own; the others are left out),
// the overlay, the category picture and the category group.
QList<QObject*> EveryEnabler(TwoBandMainForm& f) {
  return {f.FileMenu,
          f.ViewMenu,
          f.OperationMenu,
          f.HelpMenu,
          f.SavePictureItem,
          f.ImageItem,
          f.WholeScatterItem,
          f.PartScatterItem,
          f.CategoryItem,
          f.CategoryMapItem,
          f.MakeScatterItem,
          f.Item("MakeCategoryItem"),
          f.Item("TrainingAreaItem"),
          f.Item("DiscriminantItem"),
          f.PaintCategoryMapItem,
          f.imgMapOverlay,
          f.imgSetCategory,
          f.grpCategory};
}
}  // namespace

StateOrder::StateOrder(TwoBandMainForm& f) : StateOrder(f, EveryEnabler(f)) {}

StateOrder::StateOrder(TwoBandMainForm& f, QList<QObject*> watched) {
  pictures = {f.imgColorImage,  f.imgMapOverlay,  f.imgWholeScatter,
              f.imgPartScatter, f.imgSetCategory, f.imgCategoryMap};
  views = {f.ImageItem, f.WholeScatterItem, f.PartScatterItem, f.CategoryItem, f.CategoryMapItem};
  // Item gives a null pointer for an operation that the program lacks; these have to go before
  // objectName is called on the entries.
  watched.removeAll(nullptr);
  enablers = std::move(watched);
}

// Walks the order, not the given names: with the order A B C, "C A" becomes "A C". Repeated names
// collapse to one, and a name that is not in the order is dropped.
QString StateOrder::Canonical(const QList<QObject*>& order, const QString& names) {
  const QStringList wanted = names.split(' ', Qt::SkipEmptyParts);
  QStringList out;
  for (QObject* o : order)
    if (wanted.contains(o->objectName())) out << o->objectName();
  return out.join(' ');
}

WindowState StateOrder::Canonical(WindowState s) const {
  s.shown = Canonical(pictures, s.shown);
  s.checked = Canonical(views, s.checked);
  s.enabled = Canonical(enablers, s.enabled);
  return s;
}

WindowState StateOrder::Snapshot(TwoBandMainForm& f) const {
  QStringList shown, checked, enabled;
  // The casts need no check because the constructor fills these two lists with picture widgets and
  // actions only. isVisible is also false while a parent is hidden, so the form has to be shown
  // first.
  for (QObject* o : pictures)
    if (static_cast<QWidget*>(o)->isVisible()) shown << o->objectName();
  for (QObject* o : views)
    if (static_cast<QAction*>(o)->isChecked()) checked << o->objectName();
  for (QObject* o : enablers) {
    bool on = false;
    if (auto* w = qobject_cast<QWidget*>(o)) on = w->isEnabled();
    // A QMenu is also a QWidget, so this test must follow the widget test and replace its result:
    // a menu counts as enabled only if its title action is enabled too.
    if (auto* m = qobject_cast<QMenu*>(o)) on = m->isEnabled() && m->menuAction()->isEnabled();
    if (auto* a = qobject_cast<QAction*>(o)) on = a->isEnabled();
    if (on) enabled << o->objectName();
  }
  // The values follow the field order of WindowState. The first axis label stands for all six, and
  // the loop below holds the others to it.
  WindowState s{shown.join(' '), checked.join(' '), enabled.join(' '), f.lblScatter1->isVisible(),
                f.lblMessage->text()};
  for (QLabel* l : {f.lblScatter2, f.lblScatter3, f.lblScatter4, f.lblScatter5, f.lblScatter6})
    EXPECT_EQ(l->isVisible(), s.labels) << l->objectName().toStdString();
  return s;
}

WindowState Snapshot(TwoBandMainForm& f) {
  return StateOrder(f).Snapshot(f);
}

std::string EvaluationState(TwoBandMainForm& f) {
  QStringList enabled;
  // The menu's own name comes first, so an enabled menu with no enabled items gives just
  // "EvaluateMenu".
  if (f.EvaluateMenu->isEnabled() && f.EvaluateMenu->menuAction()->isEnabled())
    enabled << f.EvaluateMenu->objectName();
  // The category statistics item follows the categories, not the map; the
  // tables watch it on its own. The check-point items have tests of their own.
  const QList<QAction*> apart = {f.CategoryStatisticsItem, f.MakePointsItem, f.LabelPointsItem,
                                 f.PointEstimatesItem};
  for (QAction* a : f.EvaluateMenu->actions())
    if (!a->isSeparator() && !apart.contains(a) && a->isEnabled()) enabled << a->objectName();
  return enabled.join(' ').toStdString();
}

}  // namespace quelvo::testing
