#include "scene/set_range_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "scene/picture_widget.h"
#include "scene/testing/scripted_modal.h"

namespace quelvo {
namespace {

using testing::ScriptedModal;

struct OkCase {
  const char* lower;
  const char* upper;
  DisplayRange expected;
  const char* error;  // "" when none
};

TEST(SetRangeDialog, OkConvertsBothFieldsOrReportsTheFirstBadOne) {
  const OkCase cases[] = {
      {"10", "20", {10, 20}, ""},
      {" 12", "-3", {12, -3}, ""},
      {"12 ", "20", {1, 2}, "'12 ' は整数ではありません"},
      {"7", "12a", {7, 2}, "'12a' は整数ではありません"},  // lower already stored
      {"1.5", "x", {1, 2}, "'1.5' は整数ではありません"},
      {"", "5", {1, 2}, "'' は整数ではありません"},
      {"0", "99999999999", {0, 2}, "'99999999999' は整数ではありません"},
  };
  for (const OkCase& c : cases) {
    ScriptedModal modal;
    TfrmSetRange dialog(modal);
    modal.range(c.lower, c.upper);
    const DisplayRange range = dialog.Ask().Over({1, 2});
    EXPECT_EQ(dialog.result(), QDialog::Accepted) << c.lower;  // closes all the same
    EXPECT_EQ(range, c.expected) << c.lower << " " << c.upper;
    if (*c.error) {
      ASSERT_EQ(modal.errors.size(), 1) << c.lower;
      EXPECT_EQ(modal.errors[0].toStdString(), c.error);
    } else {
      EXPECT_TRUE(modal.errors.isEmpty()) << c.lower;
    }
  }
}

TEST(SetRangeDialog, LayoutTitleCloseAndEscape) {
  ScriptedModal modal;
  const DisplayRange range{3, 4};
  TfrmSetRange dialog(modal);
  EXPECT_EQ(dialog.windowTitle(), "Range Setting");
  EXPECT_EQ(dialog.size(), QSize(284, 352));
  EXPECT_EQ(dialog.edtLower->text(), "0");
  EXPECT_EQ(dialog.edtUpper->text(), "255");
  EXPECT_EQ(dialog.imgHistogram->geometry(), QRect(14, 14, 256, 200));
  EXPECT_EQ(dialog.btnOk->geometry(), QRect(115, 317, 64, 21));
  EXPECT_TRUE(dialog.btnOk->isDefault());
  EXPECT_EQ(dialog.Label1->text(), "表示の下限と上限を入力してください。");
  // Esc does nothing; Enter in a field presses OK; the title-bar close ends
  // the dialog without touching the range.
  modal.then([](QDialog& d) {
    auto& dlg = static_cast<TfrmSetRange&>(d);
    dlg.edtLower->setText("50");
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_TRUE(dlg.isVisible());
    dlg.close();
  });
  EXPECT_EQ(dialog.Ask().Over(range), (DisplayRange{3, 4}));
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  modal.then([](QDialog& d) {
    auto& dlg = static_cast<TfrmSetRange&>(d);
    QTest::keyClick(dlg.edtUpper, Qt::Key_Return);
  });
  EXPECT_EQ(dialog.Ask().Over(range), (DisplayRange{50, 255}));
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// Every control at its place, the three Japanese captions in the gothic font
// and black even on a desktop whose text colour is not, the OK button third in
// the tab order, and the lower field focused each time the dialog opens.
TEST(SetRangeDialog, ControlsFontsTabOrderAndFocus) {
  const QPalette desktop = QApplication::palette();
  QPalette whiteText = desktop;
  whiteText.setColor(QPalette::WindowText, Qt::white);
  QApplication::setPalette(whiteText);
  ScriptedModal modal;
  TfrmSetRange dialog(modal);
  QApplication::setPalette(desktop);

  EXPECT_EQ(dialog.font().family(), "MS Sans Serif");
  EXPECT_EQ(dialog.font().pixelSize(), 11);
  struct Caption {
    QLabel* label;
    QPoint at;
    const char* text;
    bool gothic;
  };
  const Caption captions[] = {
      {dialog.Label4, {17, 222}, "0", false},
      {dialog.Label5, {104, 222}, "100", false},
      {dialog.Label6, {208, 222}, "200", false},
      {dialog.Label1, {44, 242}, "表示の下限と上限を入力してください。", true},
      {dialog.Label2, {65, 296}, "下限（黒）", true},
      {dialog.Label3, {159, 296}, "上限（白）", true},
  };
  for (const Caption& c : captions) {
    EXPECT_EQ(c.label->pos(), c.at) << c.text;
    EXPECT_EQ(c.label->text(), QString::fromUtf8(c.text));
    EXPECT_EQ(c.label->font().family(), c.gothic ? "ＭＳ ゴシック" : "MS Sans Serif") << c.text;
    EXPECT_EQ(c.label->font().pixelSize(), 11) << c.text;
    if (c.gothic) {
      EXPECT_EQ(c.label->palette().color(QPalette::WindowText), QColor(Qt::black)) << c.text;
    }
  }
  EXPECT_EQ(dialog.edtLower->geometry(), QRect(65, 269, 61, 19));
  EXPECT_EQ(dialog.edtUpper->geometry(), QRect(159, 269, 62, 19));

  std::vector<QWidget*> tabOrder;
  for (QWidget* w = dialog.edtLower; tabOrder.size() < 3; w = w->nextInFocusChain())
    if (w->focusPolicy() & Qt::TabFocus) tabOrder.push_back(w);
  EXPECT_EQ(tabOrder, (std::vector<QWidget*>{dialog.edtLower, dialog.edtUpper, dialog.btnOk}));

  for (int showing = 0; showing < 2; ++showing) {
    modal.then([&dialog](QDialog&) {
      EXPECT_EQ(dialog.focusWidget(), dialog.edtLower);
      dialog.btnOk->setFocus();  // the next showing starts in the lower field again
      dialog.close();
    });
    modal.exec(dialog);
  }
}

// A field that gets the focus has its whole text selected, so typing replaces
// it: on each showing (the kept texts of an earlier showing too), after Tab
// and after Shift+Tab, whether or not the window system has made the dialog
// the active window yet.
TEST(SetRangeDialog, TypingReplacesTheFocusedFieldsWholeText) {
  ScriptedModal modal;
  TfrmSetRange dialog(modal);
  const auto type = [&dialog](const char* keys) {
    QTest::keyClicks(dialog.focusWidget(), QString::fromLatin1(keys));
  };
  const auto key = [&dialog](Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(dialog.focusWidget(), k, modifiers);
  };
  dialog.SetFieldTexts({50, 255});
  modal.then([&](QDialog&) {
    type("7");
    key(Qt::Key_Tab);
    type("100");
    key(Qt::Key_Return);
  });
  EXPECT_EQ(dialog.Ask().Over({}), (DisplayRange{7, 100}));
  // The next showing starts with the texts typed last.
  modal.then([&](QDialog&) {
    type("20");
    key(Qt::Key_Tab);
    type("30");
    key(Qt::Key_Tab);  // to OK
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    type("40");
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    type("10");
    key(Qt::Key_Return);
  });
  EXPECT_EQ(dialog.Ask().Over({}), (DisplayRange{10, 40}));
  EXPECT_TRUE(modal.errors.isEmpty()) << modal.errors.join('\n').toStdString();
}

}  // namespace
}  // namespace quelvo
