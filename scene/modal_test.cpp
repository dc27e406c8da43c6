// The real Qt side of the modal seam (QtModal), run as the programs run it:
// each dialog is executed modally and answered by a timer, as a student would
// answer it, on the offscreen platform.
#include "scene/modal.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "scene/testing/band_fixture.h"

namespace quelvo {
namespace {

using testing::TempDir;

// Runs answer on the next modal dialog as soon as it is shown. A dialog still
// open after five seconds (an unexpected question, say) is closed, and the
// test fails, so a fault never hangs the run.
class Answer {
 public:
  explicit Answer(std::function<void(QDialog&)> answer) : answer_(std::move(answer)) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
  }
  ~Answer() { EXPECT_TRUE(answered_) << "no modal dialog was shown"; }

 private:
  void Poll() {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog && !answered_) {
      answered_ = true;
      waited_ = 0;
      answer_(*dialog);
      return;
    }
    if (dialog && ++waited_ > 500) {
      ADD_FAILURE() << "a further dialog stayed open: " << dialog->metaObject()->className();
      dialog->reject();
    }
    if (!dialog && answered_) timer_.stop();
  }

  std::function<void(QDialog&)> answer_;
  QTimer timer_;
  bool answered_ = false;
  int waited_ = 0;
};

// Types name into the file dialog's name field and presses its accept button,
// once the dialog has listed its folder (the listing selects the starting
// file and would replace the typed name).
void TypeAndAccept(QDialog& dialog, const QString& name) {
  auto* view = dialog.findChild<QListView*>(QStringLiteral("listView"));
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([view] { return view->model()->rowCount(view->rootIndex()) > 0; }));
  QTest::qWait(50);
  auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(edit, nullptr);
  edit->setText(name);
  auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
  ASSERT_NE(buttons, nullptr);
  buttons
      ->button(buttons->standardButtons() & QDialogButtonBox::Open ? QDialogButtonBox::Open
                                                                   : QDialogButtonBox::Save)
      ->click();
}

QString Path(const TempDir& dir, const char* name) {
  return QString::fromStdString(dir.file(name));
}

// The open dialog starts in the given folder the first time and at the last
// file afterwards, shows its filter text as written, takes a typed name
// without an extension or of a file not yet there as it is, and a cancel
// changes nothing.
TEST(QtModal, OpenDialogStartsInItsFolderThenAtTheLastFile) {
  TempDir dir;
  testing::WriteBytes(dir.file("noext"), "x");
  QtModal modal;
  FileDialogState state;
  state.filter = QStringLiteral("すべてのﾌｧｲﾙ (*.*)|*.*");
  state.initialDir = QString::fromStdString(dir.path().string());
  {
    Answer answer([&](QDialog& d) {
      auto& dialog = static_cast<QFileDialog&>(d);
      EXPECT_EQ(dialog.directory().absolutePath(), state.initialDir);
      EXPECT_EQ(dialog.nameFilters(), QStringList{QStringLiteral("すべてのﾌｧｲﾙ (*.*)")});
      EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptOpen);
      TypeAndAccept(dialog, QStringLiteral("noext"));
    });
    ASSERT_TRUE(modal.openFile(nullptr, state));
  }
  EXPECT_EQ(state.fileName, Path(dir, "noext"));

  {
    Answer answer([&](QDialog& d) {
      auto& dialog = static_cast<QFileDialog&>(d);
      EXPECT_EQ(dialog.selectedFiles(), QStringList{Path(dir, "noext")});
      TypeAndAccept(dialog, QStringLiteral("missing.dat"));
    });
    ASSERT_TRUE(modal.openFile(nullptr, state));
  }
  EXPECT_EQ(state.fileName, Path(dir, "missing.dat"));

  {
    Answer answer([](QDialog& dialog) { dialog.reject(); });
    EXPECT_FALSE(modal.openFile(nullptr, state));
  }
  EXPECT_EQ(state.fileName, Path(dir, "missing.dat"));
}

// The save dialog adds the default extension to a name without one, keeps a
// name that has one, and replaces an existing file without asking.
// Nothing is kept between runs: the real dialogs, opened and closed, write
// nothing to the user's configuration, where Qt's file dialog would keep its
// history (QtProject.conf). Run as its own ctest case with XDG_CONFIG_HOME
// at a folder of its own.
TEST(QtModal, TheFileDialogsWriteNothingToTheUsersConfiguration) {
  const std::string config = qEnvironmentVariable("XDG_CONFIG_HOME").toStdString();
  if (!config.empty()) {
    std::filesystem::remove_all(config);
    std::filesystem::create_directories(config);
  }
  TempDir dir;
  testing::WriteBytes(dir.file("band.dat"), "x");  // a folder with something to list
  QtModal modal;
  for (const bool save : {false, true}) {
    FileDialogState state;
    state.initialDir = QString::fromStdString(dir.path().string());
    {
      Answer answer([&](QDialog& d) { TypeAndAccept(d, Path(dir, "chosen.dat")); });
      EXPECT_TRUE(save ? modal.saveFile(nullptr, state) : modal.openFile(nullptr, state));
    }
    Answer answer([](QDialog& d) { d.reject(); });
    EXPECT_FALSE(save ? modal.saveFile(nullptr, state) : modal.openFile(nullptr, state));
  }
  QCoreApplication::processEvents();
  if (!config.empty()) {
    EXPECT_TRUE(std::filesystem::is_empty(config))
        << std::filesystem::directory_iterator(config)->path();
  }
  // Wherever the user's configuration lies, Qt's settings are kept nowhere.
  EXPECT_TRUE(QSettings(QSettings::UserScope, QStringLiteral("QtProject"))
                  .fileName()
                  .startsWith(QStringLiteral("/dev/null/")));
}

// The question on closing with unsaved work: three buttons, 保存 the
// default, the last in the program's katakana width, each its answer.
TEST(QtModal, TheQuestionOnClosingHasThreeAnswers) {
  QtModal modal;
  const struct {
    KanaWidth width;
    const char* button;
    SaveAnswer answer;
    const char* cancel;
  } cases[] = {
      {KanaWidth::Full, "btnSave", SaveAnswer::Save, "キャンセル"},
      {KanaWidth::Half, "btnDontSave", SaveAnswer::DontSave, "ｷｬﾝｾﾙ"},
      {KanaWidth::Half, "btnCancel", SaveAnswer::Cancel, "ｷｬﾝｾﾙ"},
  };
  for (const auto& c : cases) {
    Answer answer([&](QDialog& d) {
      auto* box = qobject_cast<QMessageBox*>(&d);
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->text(), "分類を保存しますか？");
      EXPECT_EQ(box->defaultButton()->text(), "保存");
      EXPECT_EQ(d.findChild<QPushButton*>("btnDontSave")->text(), "保存しない");
      EXPECT_EQ(d.findChild<QPushButton*>("btnCancel")->text(), QString::fromUtf8(c.cancel));
      d.findChild<QPushButton*>(QString::fromLatin1(c.button))->click();
    });
    EXPECT_EQ(modal.askToSave(nullptr, QStringLiteral("分類を保存しますか？"), c.width), c.answer);
  }
}

TEST(QtModal, SaveDialogAddsTheDefaultExtensionAndNeverAsks) {
  TempDir dir;
  testing::WriteBytes(dir.file("old.bmp"), "old");
  QtModal modal;
  FileDialogState state;
  state.filter = QStringLiteral("BMPﾌｧｲﾙ(*bmp)|*bmp");
  state.defaultExt = QStringLiteral("bmp");
  state.initialDir = QString::fromStdString(dir.path().string());
  const struct {
    const char* typed;
    const char* chosen;
  } cases[] = {{"picture", "picture.bmp"}, {"slide.dat", "slide.dat"}, {"old.bmp", "old.bmp"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    {
      Answer answer([&](QDialog& d) {
        auto& dialog = static_cast<QFileDialog&>(d);
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(dialog.directory().absolutePath(), state.initialDir);
        TypeAndAccept(dialog, QString::fromUtf8(c.typed));
      });
      ASSERT_TRUE(modal.saveFile(nullptr, state));
    }
    EXPECT_EQ(state.fileName, Path(dir, c.chosen));
  }
}

// Message and error boxes: the text exactly as given, never markup, the
// program's name as the title, one OK button; Qt's own captions Japanese.
TEST(QtModal, MessageAndErrorBoxesShowPlainTextWithOneOkButton) {
  QtModal modal;
  QApplication::setApplicationDisplayName(QStringLiteral("Quelvo - Test"));
  const QString text = QStringLiteral("<b>ﾌｧｲﾙ</b> a & b");
  for (const bool error : {false, true}) {
    SCOPED_TRACE(error ? "error" : "message");
    Answer answer([&](QDialog& d) {
      auto* box = qobject_cast<QMessageBox*>(&d);
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->text(), text);
      EXPECT_EQ(box->textFormat(), Qt::PlainText);
      EXPECT_EQ(box->icon(), error ? QMessageBox::Critical : QMessageBox::Information);
      EXPECT_EQ(box->windowTitle(), QStringLiteral("Quelvo - Test"));
      ASSERT_EQ(box->buttons().size(), 1);
      box->button(QMessageBox::Ok)->click();
    });
    if (error)
      modal.error(nullptr, text);
    else
      modal.message(nullptr, text);
  }
  QApplication::setApplicationDisplayName(QString());
}

// Qt's standard dialogs speak Japanese in every program, whatever the
// desktop's language: the file dialog's captions and buttons.
TEST(QtModal, QtsOwnCaptionsAreJapanese) {
  TempDir dir;
  QtModal modal;
  FileDialogState state;
  state.filter = QStringLiteral("すべてのﾌｧｲﾙ (*.*)|*.*");
  state.initialDir = QString::fromStdString(dir.path().string());
  Answer answer([&](QDialog& dialog) {
    auto* lookIn = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
    ASSERT_NE(lookIn, nullptr);
    EXPECT_NE(lookIn->text(), QStringLiteral("Look in:"));
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("キャンセル"));
    dialog.reject();
  });
  EXPECT_FALSE(modal.openFile(nullptr, state));
}

}  // namespace
}  // namespace quelvo
