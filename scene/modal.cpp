#include "scene/modal.h"

#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QMessageBox>

#include "scene/command.h"

namespace quelvo {

QString WithDefaultExtension(const QString& path, const QString& defaultExt) {
  if (defaultExt.isEmpty() || path.isEmpty()) return path;
  const QString name = QFileInfo(path).fileName();
  if (name.contains('.')) return path;
  return path + "." + defaultExt;
}

void QtModal::message(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::Information, QGuiApplication::applicationDisplayName(), text,
                  QMessageBox::Ok, parent);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

void QtModal::error(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::Critical, QGuiApplication::applicationDisplayName(), text,
                  QMessageBox::Ok, parent);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

namespace {

// The dialog shows the filter text as written ("text (pattern)"), but lists
// every file: on this system "*.*" would hide names without a dot.
bool RunFileDialog(QWidget* parent, FileDialogState& state, QFileDialog::AcceptMode mode) {
  QFileDialog dialog(parent);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(mode);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  const QString text = state.filter.section('|', 0, 0);
  dialog.setNameFilter(text);
  if (auto* model = dialog.findChild<QFileSystemModel*>()) {
    const auto showAll = [model] { model->setNameFilters({"*"}); };
    showAll();
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, showAll);
  }
  if (!state.fileName.isEmpty()) {
    dialog.selectFile(state.fileName);
  } else if (!state.initialDir.isEmpty()) {
    dialog.setDirectory(state.initialDir);
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  QString chosen = dialog.selectedFiles().constFirst();
  if (mode == QFileDialog::AcceptSave) chosen = WithDefaultExtension(chosen, state.defaultExt);
  state.fileName = chosen;
  return true;
}

}  // namespace

bool QtModal::openFile(QWidget* parent, FileDialogState& state) {
  return RunFileDialog(parent, state, QFileDialog::AcceptOpen);
}

bool QtModal::saveFile(QWidget* parent, FileDialogState& state) {
  return RunFileDialog(parent, state, QFileDialog::AcceptSave);
}

int QtModal::exec(QDialog& dialog) {
  return dialog.exec();
}

}  // namespace quelvo
