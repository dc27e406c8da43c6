#include "scene/modal.h"

#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QMessageBox>

#include "scene/command.h"
#include "scene/errors.h"

namespace quelvo {

std::string OpenedFileBytes(const QString& path) {
  const QByteArray bytes = QFile::encodeName(path);
  if (path.contains(QChar::ReplacementCharacter) && !QFileInfo::exists(path))
    throw QuelvoError(ErrorKind::NameNotOpenable, bytes.toStdString());
  return bytes.toStdString();
}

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

bool SaveFileAskingToReplace(Modal& modal, QWidget* parent, FileDialogState& state) {
  if (!modal.saveFile(parent, state)) return false;
  if (!QFileInfo::exists(state.fileName)) return true;
  return modal.question(parent, QStringLiteral("%1 は既に存在します。\n上書きしますか?")
                                    .arg(QFileInfo(state.fileName).fileName()));
}

bool QtModal::question(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::Warning, QGuiApplication::applicationDisplayName(), text,
                  QMessageBox::Yes | QMessageBox::No, parent);
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

void SetUpFileDialog(QFileDialog& dialog, const FileDialogState& state, bool save) {
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  const QString text = state.filter.section('|', 0, 0);
  dialog.setNameFilter(text);
  // The save list follows the filter's pattern part, not its text, with
  // "*.*" meaning every file as it does where the filters come from; the file
  // system model matches names in any case.
  QStringList patterns;
  if (save) {
    for (const QString& pattern : state.filter.section('|', 1, 1).split(';', Qt::SkipEmptyParts))
      patterns << (pattern.trimmed() == QStringLiteral("*.*") ? QStringLiteral("*")
                                                              : pattern.trimmed());
  }
  if (patterns.isEmpty()) patterns << QStringLiteral("*");
  if (auto* model = dialog.findChild<QFileSystemModel*>()) {
    const auto listPatterns = [model, patterns] { model->setNameFilters(patterns); };
    listPatterns();
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, listPatterns);
  }
  if (!state.fileName.isEmpty()) {
    dialog.selectFile(state.fileName);
  } else if (!state.initialDir.isEmpty()) {
    dialog.setDirectory(state.initialDir);
  }
}

namespace {

bool RunFileDialog(QWidget* parent, FileDialogState& state, bool save) {
  QFileDialog dialog(parent);
  SetUpFileDialog(dialog, state, save);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  QString chosen = dialog.selectedFiles().constFirst();
  if (save) chosen = WithDefaultExtension(chosen, state.defaultExt);
  state.fileName = chosen;
  return true;
}

}  // namespace

bool QtModal::openFile(QWidget* parent, FileDialogState& state) {
  return RunFileDialog(parent, state, false);
}

bool QtModal::saveFile(QWidget* parent, FileDialogState& state) {
  return RunFileDialog(parent, state, true);
}

int QtModal::exec(QDialog& dialog) {
  return dialog.exec();
}

}  // namespace quelvo
