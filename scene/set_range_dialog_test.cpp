#include "scene/set_range_dialog.h"

#include <gtest/gtest.h>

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
    DisplayRange range{1, 2};
    TfrmSetRange dialog(modal, range);
    modal.range(c.lower, c.upper);
    EXPECT_EQ(modal.exec(dialog), QDialog::Accepted) << c.lower;  // closes all the same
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
  DisplayRange range{3, 4};
  TfrmSetRange dialog(modal, range);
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
  EXPECT_EQ(modal.exec(dialog), QDialog::Rejected);
  EXPECT_EQ(range, (DisplayRange{3, 4}));
  modal.then([](QDialog& d) {
    auto& dlg = static_cast<TfrmSetRange&>(d);
    QTest::keyClick(dlg.edtUpper, Qt::Key_Return);
  });
  EXPECT_EQ(modal.exec(dialog), QDialog::Accepted);
  EXPECT_EQ(range, (DisplayRange{50, 255}));
}

}  // namespace
}  // namespace quelvo
