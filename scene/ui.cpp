#include "scene/ui.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLibraryInfo>
#include <QMainWindow>
#include <QMenu>
#include <QPalette>
#include <QScreen>
#include <QStringDecoder>
#include <QTranslator>

namespace quelvo {

void InstallFontSubstitutes() {
  const QStringList gothic = {"IPAGothic", "Noto Sans CJK JP", "DejaVu Sans"};
  const QStringList pgothic = {"IPAPGothic", "Noto Sans CJK JP", "DejaVu Sans"};
  QFont::insertSubstitutions(QStringLiteral("ＭＳ ゴシック"), gothic);
  QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐゴシック"), pgothic);
  QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), pgothic);
  QFont::insertSubstitutions(QStringLiteral("System"), pgothic);
}

bool InstallQtJapanese() {
  auto* app = QCoreApplication::instance();
  auto* translator = new QTranslator(app);  // lives as long as the application
  if (!translator->load(QStringLiteral("qtbase_ja"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

QFont PixelFont(const QString& family, int pixelHeight) {
  QFont font(family);
  font.setPixelSize(pixelHeight);
  font.setStyleStrategy(QFont::PreferDefault);
  return font;
}

QFont SystemFont() {
  return PixelFont(QStringLiteral("System"), 13);
}

QLabel* MakeLabel(QWidget* parent, const QString& name, int left, int top, const QString& text) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setTextFormat(Qt::PlainText);
  label->setTextInteractionFlags(Qt::NoTextInteraction);
  label->move(left, top);
  SetAutoSizeText(label, text);
  return label;
}

QLabel* MakeAxisLabel(QWidget* parent, const QString& name, int left, int top, const QString& text,
                      QSize size) {
  QLabel* label = MakeLabel(parent, name, left, top, text);
  label->setFont(SystemFont());
  QPalette palette = label->palette();
  palette.setColor(QPalette::Window, Qt::black);
  palette.setColor(QPalette::WindowText, Qt::white);
  label->setPalette(palette);
  label->setAutoFillBackground(true);
  if (size.isValid()) {
    label->resize(size);
  } else {
    label->adjustSize();  // in its own font
  }
  return label;
}

void SetAutoSizeText(QLabel* label, const QString& text) {
  label->setText(text);
  label->adjustSize();
}

void SetRightAlignedText(QLabel* label, const QString& text, int rightEdge) {
  label->setText(text);
  label->adjustSize();
  label->move(rightEdge - label->width(), label->y());
}

QWidget* MakeFixedClientArea(QMainWindow* window, int width, int height) {
  auto* client = new QWidget(window);
  client->setObjectName(QStringLiteral("ClientArea"));
  client->setFixedSize(width, height);
  window->setCentralWidget(client);
  window->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint);
  window->layout()->setSizeConstraint(QLayout::SetFixedSize);
  return client;
}

void MakeFixedDialog(QWidget* dialog, int width, int height) {
  dialog->setFixedSize(width, height);
  dialog->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
}

void CentreOnScreen(QWidget* window) {
  const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const QSize size = window->frameGeometry().size();
  window->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
}

void ShowCentredOnScreen(QWidget* window) {
  // Placed before it is mapped: a window the program moves once it is on the
  // screen has its first paint held back until the window system has moved
  // it (some 15 ms on X11), which a student sees at every start.
  window->ensurePolished();
  if (window->layout()) window->layout()->activate();
  window->winId();  // made now, so that a frame the platform draws is counted
  CentreOnScreen(window);
  window->show();
}

void SetMenuEnabled(QMenu* menu, bool enabled) {
  menu->setEnabled(enabled);
  menu->menuAction()->setEnabled(enabled);
}

QString HeaderText(const std::string& bytes) {
  const std::string shown = bytes.substr(0, bytes.find('\0'));
  QStringDecoder decoder("Shift_JIS", QStringConverter::Flag::Stateless);
  if (!decoder.isValid()) return QString::fromLatin1(shown.data(), static_cast<int>(shown.size()));
  // A line feed after the text makes a lone lead byte at its end show as a
  // substitute instead of vanishing; the line feed is taken off again.
  const std::string terminated = shown + '\n';
  QString text =
      decoder.decode(QByteArrayView(terminated.data(), static_cast<qsizetype>(terminated.size())));
  text.chop(1);
  if (!text.isEmpty() && text.back() == QChar(0x1A) && shown.back() != '\x1a')
    text.back() = QChar(QChar::ReplacementCharacter);
  return text;
}

}  // namespace quelvo
