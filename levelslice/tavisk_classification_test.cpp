// Classification files in Tavisk's window: opening one gives the window the
// student's steps give, saving it again gives the same file, a bad file
// leaves the window as it was with one message, and the command line opens a
// classification or two bands.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <fstream>
#include <regex>

#include "levelslice/tavisk_main_form.h"
#include "scene/command.h"
#include "scene/picture_widget.h"
#include "scene/testing/band_fixture.h"
#include "scene/testing/scripted_modal.h"
#include "twoband/color_swatch.h"
#include "twoband/testing/window_look.h"

namespace quelvo::tavisk {
namespace {

using testing::Choose;
using testing::Drag;
using testing::ExpectSameWindow;
using testing::MouseUpOn;
using testing::ScriptedModal;

using testing::Contents;

void Write(const std::string& path, const std::string& text) {
  testing::WriteBytes(path, text);
}

QString Q(const std::string& path) {
  return QString::fromStdString(path);
}

class TaviskClassificationFile : public ::testing::Test {
 protected:
  void SetUp() override {
    first = testing::WriteBand(
        dir.file("b4.dat"), [](int x, int y) { return (x + y / 4) % 256; }, "B4  ");
    second = testing::WriteBand(
        dir.file("b5.dat"), [](int x, int y) { return (y + x / 8) % 256; }, "B5  ");
    truth = testing::WriteUniformBand(dir.file("truth.dat"), 3);
  }
  void TearDown() override { SetBusyCursor(false); }

  // The student's steps: the bands opened with their ranges, the whole-scene
  // view, a category setting, three names typed, three boxes (the second
  // overlapping the first, the third released beyond the diagram's corner).
  void Student(TMainForm& f, ScriptedModal& m) {
    m.open(Q(first)).range("10", "200");
    m.open(Q(second)).range("0", "255");
    ASSERT_TRUE(Choose(f.OpenItem));
    ASSERT_TRUE(Choose(f.WholeScatterItem));
    ASSERT_TRUE(Choose(f.MakeCategoryItem));
    f.Edit1->setText(QStringLiteral("水"));
    f.Edit3->setText(QStringLiteral("森林"));
    f.Edit5->setText(QStringLiteral("市街地"));
    for (const auto& [swatch, from, to] : {std::tuple{f.shpBlue, QPoint(20, 400), QPoint(121, 501)},
                                           {f.shpGreen, QPoint(100, 300), QPoint(260, 450)},
                                           {f.shpRed, QPoint(300, 100), QPoint(600, 560)}}) {
      ASSERT_TRUE(MouseUpOn(swatch));
      ASSERT_EQ(Drag(f.imgSetCategory, from, {(from + to) / 2, to}, to), f.imgSetCategory);
    }
    f.ReferenceDialog.fileName = Q(truth);  // the reference chosen in "精度評価(&A)..."
  }
  // Saved through the menu after painting; the file's bytes.
  std::string PaintAndSave(TMainForm& f, ScriptedModal& m, const std::string& path) {
    EXPECT_TRUE(Choose(f.PaintCategoryMapItem));
    m.save(Q(path));
    EXPECT_TRUE(Choose(f.SaveClassificationItem));
    EXPECT_TRUE(m.allAnswered());
    EXPECT_TRUE(m.errors.isEmpty()) << m.errors.join('\n').toStdString();
    return Contents(path);
  }

  testing::TempDir dir;
  std::string first, second, truth;
  std::string file = dir.file("mine.qcls");
};

TEST_F(TaviskClassificationFile, OpeningReplaysTheStudentsStepsAndSavesTheSameFileAgain) {
  ScriptedModal ms, mc, mo, ml;
  TMainForm saved(ms), steps(mc), opened(mo), started(ml);
  for (TMainForm* f : {&saved, &steps, &opened, &started}) f->show();
  Student(saved, ms);
  const std::string text = PaintAndSave(saved, ms, file);
  ASSERT_FALSE(text.empty());
  EXPECT_NE(text.find("path = \"b4.dat\""), std::string::npos) << "relative to the file";
  EXPECT_NE(text.find("range = [10, 200]"), std::string::npos);

  // The menu command and the command line both end where the steps end:
  // after the last box, ready for the painting.
  Student(steps, mc);
  mo.open(Q(file));
  ASSERT_TRUE(Choose(opened.OpenClassificationItem));
  started.OpenFromCommandLine({Q(file)});
  for (TMainForm* f : {&opened, &started}) {
    ExpectSameWindow(*f, steps);
    EXPECT_EQ(f->SettingBoxes.size(), 3u);
    EXPECT_EQ(f->ReferenceDialog.fileName, Q(truth));
    EXPECT_EQ(f->OpenDialog.fileName, Q(second));
    EXPECT_FALSE(BusyCursorShown());
  }
  EXPECT_TRUE(mo.messages.isEmpty() && ml.messages.isEmpty()) << "no prompt";
  EXPECT_TRUE(mo.errors.isEmpty() && ml.errors.isEmpty());
  EXPECT_TRUE(mo.dialogs.isEmpty()) << "no range dialog";

  // The map painted next is the one painted when the file was saved, and
  // saving again gives the same file.
  ASSERT_TRUE(Choose(steps.PaintCategoryMapItem));
  const std::string again = PaintAndSave(opened, mo, dir.file("again.qcls"));
  ExpectSameWindow(opened, steps);
  EXPECT_TRUE(opened.imgCategoryMap->picture() == saved.imgCategoryMap->picture());
  EXPECT_TRUE(opened.data().CategoryMapCodes.cells == saved.data().CategoryMapCodes.cells);
  EXPECT_EQ(again, text);
}

TEST_F(TaviskClassificationFile, ClosingWithUnsavedWorkAsksToSaveIt) {
  ScriptedModal m;
  TMainForm f(m);
  f.show();
  EXPECT_TRUE(f.close()) << "nothing to save: no question";
  f.show();
  Student(f, m);
  ASSERT_TRUE(Choose(f.PaintCategoryMapItem));  // the file menu offered again
  // キャンセル keeps working; 保存 whose dialog is cancelled or whose save
  // fails keeps the window open too.
  m.answerCancel();
  EXPECT_TRUE(Choose(f.ExitItem));
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(m.saveQuestions, QStringList{"分類を保存しますか？"});
  m.answerSave().cancelSave();
  EXPECT_FALSE(f.close());
  m.answerSave().save(Q(dir.file("no/mine.qcls")));
  EXPECT_FALSE(f.close());
  EXPECT_EQ(m.errors.size(), 1);
  // 保存 that goes well saves and closes; the work as saved asks nothing.
  m.answerSave().save(Q(file));
  EXPECT_TRUE(f.close());
  EXPECT_FALSE(Contents(file).empty());
  f.show();
  EXPECT_TRUE(f.close());
  // A name typed since: asked again; 保存しない closes without saving.
  f.show();
  const std::string saved = Contents(file);
  f.Edit2->setText(QStringLiteral("浅い水"));
  m.answerDontSave();
  EXPECT_TRUE(f.close());
  EXPECT_EQ(Contents(file), saved);
  EXPECT_EQ(m.saveQuestions.size(), 5);
  EXPECT_TRUE(m.allAnswered());

  // A file just opened is its own saved state.
  ScriptedModal mo;
  TMainForm opened(mo);
  opened.show();
  mo.open(Q(file));
  ASSERT_TRUE(Choose(opened.OpenClassificationItem));
  EXPECT_EQ(mo.openDialogs.back().filter, "分類ﾌｧｲﾙ (*.qcls)|*.qcls|すべてのﾌｧｲﾙ (*.*)|*.*");
  EXPECT_TRUE(opened.close());
  EXPECT_TRUE(mo.saveQuestions.isEmpty());
  EXPECT_FALSE(BusyCursorShown());
}

TEST_F(TaviskClassificationFile, SavingAsksBeforeReplacingAFileAndStartsBesideTheBands) {
  ScriptedModal m;
  TMainForm f(m);
  f.show();
  Student(f, m);
  ASSERT_TRUE(Choose(f.PaintCategoryMapItem));
  Write(file, "kept");
  m.save(Q(file)).no();
  ASSERT_TRUE(Choose(f.SaveClassificationItem));
  EXPECT_EQ(Contents(file), "kept");
  EXPECT_EQ(m.questions.size(), 1);
  ASSERT_EQ(m.saveDialogs.size(), 1u);
  EXPECT_EQ(m.saveDialogs[0].initialDir, Q(dir.path().string()));
  EXPECT_EQ(m.saveDialogs[0].defaultExt, QStringLiteral("qcls"));
  EXPECT_TRUE(m.saveDialogs[0].filter.endsWith(QStringLiteral("|*.qcls")));
  m.save(Q(file)).yes();
  ASSERT_TRUE(Choose(f.SaveClassificationItem));
  EXPECT_EQ(
      Contents(file).rfind("quelvo-classification = { version = 1, program = \"tavisk\" }", 0), 0u);
  EXPECT_TRUE(m.allAnswered());
  EXPECT_TRUE(m.errors.isEmpty()) << m.errors.join('\n').toStdString();
}

// The two items sit after the picture export and before the separator, with
// access keys of their own in the menu.
TEST_F(TaviskClassificationFile, FileMenuItems) {
  ScriptedModal m;
  TMainForm f(m);
  QStringList names, keys;
  for (QAction* item : f.FileMenu->actions()) {
    names << item->objectName();
    const qsizetype amp = item->text().indexOf('&');
    if (amp >= 0) keys << item->text().mid(amp + 1, 1);
  }
  EXPECT_EQ(names.join(' '),
            "OpenItem SavePictureItem OpenClassificationItem SaveClassificationItem N1 ExitItem");
  EXPECT_EQ(f.OpenClassificationItem->text(), QStringLiteral("分類ﾌｧｲﾙを開く(&L)..."));
  EXPECT_EQ(f.SaveClassificationItem->text(), QStringLiteral("分類ﾌｧｲﾙ保存(&S)..."));
  keys.removeDuplicates();
  EXPECT_EQ(keys.size(), 5);
  EXPECT_TRUE(f.OpenClassificationItem->isEnabled());
  EXPECT_FALSE(f.SaveClassificationItem->isEnabled());
}

// Each bad file gives one message naming it and what is wrong, and leaves
// the window as it was (compared with a window that made the same steps).
TEST_F(TaviskClassificationFile, BadFilesLeaveTheWindowAsItWas) {
  ScriptedModal mw, mr;
  TMainForm window(mw), reference(mr);
  for (TMainForm* f : {&window, &reference}) f->show();
  Student(window, mw);
  const std::string text = PaintAndSave(window, mw, file);
  Student(reference, mr);
  ASSERT_TRUE(Choose(reference.PaintCategoryMapItem));
  const auto replaced = [&](const char* pattern, const std::string& by) {
    return std::regex_replace(text, std::regex(pattern), by,
                              std::regex_constants::format_first_only);
  };
  std::filesystem::create_directory(dir.path() / "elsewhere");
  std::string binary;
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>(i % 256);
  std::string deep = "quelvo-classification = 1\nx";  // ran the parser out of stack once
  for (int i = 0; i < 40000; ++i) deep += ".a";
  deep += " = 1\n";
  const std::string huge = dir.file("huge.qcls");  // sparse: nothing of it is read
  Write(huge, text);
  std::filesystem::resize_file(huge, 100 << 20);
  const std::string fifo = dir.file("fifo.dat");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    const char* what;
    std::string path;
    std::string text;  // written to path unless empty
    std::string says;
  };
  const Case cases[] = {
      {"a band file", first, "", "分類ファイルではありません"},
      {"Pelundra's", dir.file("p.qcls"), replaced("\"tavisk\"", "\"pelundra\""),
       "で開いてください"},
      {"a newer version", dir.file("v.qcls"), replaced("version = 1", "version = 2"),
       "新しいバージョン"},
      {"a missing band", dir.file("elsewhere/m.qcls"), text, "を読み込めません"},
      {"a changed header", dir.file("h.qcls"),
       replaced("header = \"[0-9a-f]+\"", "header = \"0123456789abcdef\""), "ヘッダー"},
      {"a changed size", dir.file("s.qcls"), replaced("size = [0-9]+", "size = 205313"), "大きさ"},
      {"a box out of range", dir.file("b.qcls"), replaced("low1 = [0-9]+", "low1 = 300"), "範囲外"},
      {"a name too long", dir.file("n.qcls"),
       replaced("names = \\[\"", "names = [\"" + std::string(32768, 'x')), "カテゴリー"},
      {"cut short", dir.file("t.qcls"), text.substr(0, text.size() / 2), "を開けません"},
      {"binary", dir.file("x.qcls"), binary, "分類ファイルではありません"},
      {"no such file", dir.file("none.qcls"), "", "を開けません"},
      {"keys 40,000 deep", dir.file("d.qcls"), deep, "2 行目の書き方が正しくありません"},
      {"100 MB", huge, "", "分類ファイルではありません"},
      {"a pipe as a band file", dir.file("f.qcls"),
       replaced("path = \"b4.dat\"", "path = \"fifo.dat\""),
       "第１のバンドファイル " + dir.file("fifo.dat") +
           " を読み込めません。装置やパイプなどの特別なファイルで、通常のファイルではありません。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.text.empty()) Write(c.path, c.text);
    mw.errors.clear();
    mw.open(Q(c.path));
    ASSERT_TRUE(Choose(window.OpenClassificationItem));
    ASSERT_EQ(mw.errors.size(), 1);
    EXPECT_TRUE(mw.errors[0].startsWith(Q("分類ファイル " + c.path + " を開けません。")))
        << mw.errors[0].toStdString();
    EXPECT_TRUE(mw.errors[0].contains(QString::fromStdString(c.says)))
        << mw.errors[0].toStdString();
    ExpectSameWindow(window, reference);
    EXPECT_EQ(window.OpenDialog.fileName, reference.OpenDialog.fileName);
    EXPECT_EQ(window.SettingBoxes.size(), 3u);
    EXPECT_FALSE(BusyCursorShown());
    // The command line says the same.
    ScriptedModal ml;
    TMainForm started(ml);
    started.OpenFromCommandLine({Q(c.path)});
    EXPECT_EQ(ml.errors, mw.errors);
  }
}

// Two bands on the command line: Open without its prompts and file dialogs,
// each range asked in its dialog.
TEST_F(TaviskClassificationFile, CommandLineOpensTwoBands) {
  ScriptedModal mo, ml;
  TMainForm menu(mo), started(ml);
  for (TMainForm* f : {&menu, &started}) f->show();
  mo.open(Q(first)).range("10", "200");
  mo.open(Q(second)).range("0", "90");
  ASSERT_TRUE(Choose(menu.OpenItem));
  ml.range("10", "200").range("0", "90");
  started.OpenFromCommandLine({Q(first), Q(second)});
  ExpectSameWindow(started, menu);
  EXPECT_TRUE(ml.messages.isEmpty());
  EXPECT_TRUE(ml.openDialogs.empty());
  EXPECT_TRUE(ml.allAnswered());
  // A band that cannot be read: the message Open gives.
  ScriptedModal mb, mm;
  TMainForm bad(mb), badMenu(mm);
  bad.OpenFromCommandLine({Q(dir.file("none.dat")), Q(second)});
  mm.open(Q(dir.file("none.dat")));
  ASSERT_TRUE(Choose(badMenu.OpenItem));
  ASSERT_EQ(mb.errors.size(), 1);
  EXPECT_EQ(mb.errors, mm.errors);
  SetBusyCursor(false);
}

}  // namespace
}  // namespace quelvo::tavisk
