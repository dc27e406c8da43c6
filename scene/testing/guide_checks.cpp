/*
 * Checks the guide of one main window from menu item to dialog, for the tests of windows that have
 * one. It first examines the help menu, then the guide text against the window's real captions and
 * the expected kana width, and last opens, closes and reopens the dialog. The ASSERT lines return
 * from this function only, so the calling test goes on after them.
 */
#include "scene/testing/guide_checks.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <set>

#include "scene/guide_dialog.h"
#include "scene/testing/scripted_modal.h"

namespace quelvo::testing {

namespace {

bool FullWidthKatakana(char16_t c) {
  // U+30FB, the middle dot, lies between the two parts and is not counted, so a text of either
  // width may contain it.
  return (c >= u'\u30A1' && c <= u'\u30FA') || c == u'\u30FC';
}
bool HalfWidthKatakana(char16_t c) {
  return c >= u'\uFF66' && c <= u'\uFF9F';
}

}  // namespace

void ExpectGuide(QMainWindow& window, QMenu* help, ScriptedModal& modal, KanaWidth width,
                 const QString& text, const QStringList& elsewhere) {
  const QList<QAction*> items = help->actions();
  // Must come before last(), which needs a non-empty list.
  ASSERT_FALSE(items.isEmpty());
  QAction* guide = items.last();
  EXPECT_EQ(guide->objectName(), "GuideItem");
  EXPECT_EQ(guide->text(), "使い方(&U)...");
  EXPECT_TRUE(guide->isEnabled());
  std::set<QChar> keys;
  for (QAction* item : items) {
    const qsizetype amp = item->text().indexOf('&');
    if (amp >= 0) {
      // insert reports false for a letter already taken; upper case makes &u and &U the same key.
      EXPECT_TRUE(keys.insert(item->text()[amp + 1].toUpper()).second) << "clash";
    }
  }

  // The quoted captions are the window's own.
  QStringList known = elsewhere;
  for (QAction* a : window.findChildren<QAction*>()) known << a->text();
  for (QGroupBox* g : window.findChildren<QGroupBox*>()) known << g->title();
  // Quoted captions are cut from this copy, since they keep the window's own spelling and only the
  // prose around them must follow the kana width.
  QString outside = text;
  for (const QRegularExpressionMatch& m :
       QRegularExpression(QStringLiteral("「([^」]*)」")).globalMatch(text)) {
    EXPECT_TRUE(known.contains(m.captured(1))) << m.captured(1).toStdString();
    // Removes all occurrences at once; a later match of the same caption then finds nothing to
    // replace.
    outside.replace(m.captured(0), QString());
  }
  for (const QChar c : outside) {
    const char16_t u = c.unicode();
    EXPECT_FALSE(width == KanaWidth::Full ? HalfWidthKatakana(u) : FullWidthKatakana(u))
        << QString(c).toStdString() << " in the guide";
  }

  // The window: not modal, not through the modal interface, the captions as
  // the menus show them; the same window again after OK.
  const qsizetype shownBefore = modal.dialogs.size();
  EXPECT_TRUE(Choose(guide));
  TfrmGuide* dialog = GuideOf(&window);
  // The lines below dereference the dialog, so a null pointer has to end the check here.
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_FALSE(dialog->isModal());
  EXPECT_EQ(dialog->windowModality(), Qt::NonModal);
  EXPECT_EQ(dialog->parentWidget(), &window);  // kept above the main window
  // An unchanged count shows that the guide did not open through the modal interface.
  EXPECT_EQ(modal.dialogs.size(), shownBefore);
  EXPECT_EQ(dialog->memGuide->toPlainText(), GuideShownText(text));
  EXPECT_FALSE(dialog->memGuide->toPlainText().contains(QStringLiteral("(&")));
  EXPECT_TRUE(dialog->memGuide->isReadOnly());
  EXPECT_LE(dialog->width(), 1000);
  EXPECT_LE(dialog->height(), 700);
  // Equal minimum and maximum sizes would fix the window's size.
  EXPECT_NE(dialog->minimumSize(), dialog->maximumSize());  // resizable
  // The lesson sheet, in the source tree for a test build.
  EXPECT_EQ(dialog->btnLesson->text(), width == KanaWidth::Full
                                           ? QStringLiteral("学習シートを開く(&L)")
                                           : QStringLiteral("学習ｼｰﾄを開く(&L)"));
  EXPECT_TRUE(dialog->btnLesson->isEnabled());
  dialog->btnOk->click();
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_TRUE(Choose(guide));
  // The same pointer as before shows that OK only hid the dialog and that choosing the item again
  // reuses it.
  EXPECT_EQ(GuideOf(&window), dialog);
  EXPECT_TRUE(dialog->isVisible());
  dialog->close();
  EXPECT_TRUE(modal.errors.isEmpty());
}

}  // namespace quelvo::testing
