#include "scene/modal.h"

#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <algorithm>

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

SaveAnswer QtModal::askToSave(QWidget* parent, const QString& text, KanaWidth width) {
  QMessageBox box(QMessageBox::Question, QGuiApplication::applicationDisplayName(), text,
                  QMessageBox::NoButton, parent);
  box.setTextFormat(Qt::PlainText);
  QPushButton* save = box.addButton(QStringLiteral("保存"), QMessageBox::AcceptRole);
  QPushButton* dontSave = box.addButton(QStringLiteral("保存しない"), QMessageBox::DestructiveRole);
  QPushButton* cancel = box.addButton(
      width == KanaWidth::Full ? QStringLiteral("キャンセル") : QStringLiteral("ｷｬﾝｾﾙ"),
      QMessageBox::RejectRole);
  save->setObjectName(QStringLiteral("btnSave"));
  dontSave->setObjectName(QStringLiteral("btnDontSave"));
  cancel->setObjectName(QStringLiteral("btnCancel"));
  box.setDefaultButton(save);
  box.setEscapeButton(cancel);
  box.exec();
  if (box.clickedButton() == save) return SaveAnswer::Save;
  if (box.clickedButton() == dontSave) return SaveAnswer::DontSave;
  return SaveAnswer::Cancel;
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
  // The filter: "text|pattern" pairs, one per choice of the dialog.
  const QStringList parts = state.filter.split('|');
  QStringList texts;
  QList<QStringList> patternsOf;
  for (qsizetype i = 0; i < parts.size(); i += 2) {
    texts << parts[i];
    QStringList patterns;
    for (const QString& pattern : parts.value(i + 1).split(';', Qt::SkipEmptyParts))
      patterns << (pattern.trimmed() == QStringLiteral("*.*") ? QStringLiteral("*")
                                                              : pattern.trimmed());
    if (patterns.isEmpty()) patterns << QStringLiteral("*");
    patternsOf << patterns;
  }
  dialog.setNameFilters(texts);
  // The save list follows the chosen filter's pattern part, not its text,
  // with "*.*" meaning every file as it does where the filters come from; so
  // does an open dialog that offers a choice of filters (its last one for
  // every file). An open dialog of one filter lists every file. The file
  // system model matches names in any case.
  const bool followPatterns = save || texts.size() > 1;
  if (auto* model = dialog.findChild<QFileSystemModel*>()) {
    const auto listPatterns = [model, texts, patternsOf, followPatterns](const QString& chosen) {
      const qsizetype i = std::max<qsizetype>(0, texts.indexOf(chosen));
      model->setNameFilters(followPatterns ? patternsOf[i] : QStringList{QStringLiteral("*")});
    };
    listPatterns(texts.value(0));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, listPatterns);
  }
  if (!state.fileName.isEmpty()) {
    dialog.selectFile(state.fileName);
  } else if (!state.initialDir.isEmpty()) {
    dialog.setDirectory(state.initialDir);
  }
}

namespace {

// Qt's file dialog keeps its history, last folder, view and sidebar in the
// user's configuration (QtProject.conf, read when a dialog is made and
// written when it is destroyed). The programs keep nothing between runs: Qt's
// user settings are pointed below /dev/null, a device and no folder, where no
// file can be read or made (the write then fails quietly). Each dialog of the
// window keeps its last file for the run in its FileDialogState.
void KeepNoQtSettings() {
  static const bool kept = [] {
    const QString nowhere = QStringLiteral("/dev/null/quelvo");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, nowhere);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, nowhere);
    return true;
  }();
  (void)kept;
}

bool RunFileDialog(QWidget* parent, FileDialogState& state, bool save) {
  KeepNoQtSettings();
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
