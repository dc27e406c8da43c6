/*
 * Shows an assessment in a window: the matrix as a table, the figures with their fractions, hints
 * on swapped colours and on codes outside 1..6, and the error picture. The constructor builds the
 * widgets once; a Show overload must then supply the data. ShowView refills them from one
 * AccuracyView and prepares the CSV text from that same view, so a saved table belongs to what is
 * on display. With two views stored, the check box switches between them without counting pixels
 * again. On showing, Arrange picks side by side or tabs to suit the screen.
 */
#include "assess/accuracy_dialog.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStringList>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "assess/accuracy_csv.h"
#include "scene/command.h"
#include "scene/file_write.h"
#include "scene/modal.h"
#include "scene/picture_widget.h"
#include "scene/ui.h"
#include "scene/window_fit.h"

namespace quelvo {

namespace {

constexpr int kRowHeight = 20;
constexpr int kRowHeaderWidth = 90;
// Between the table and the picture side by side.
constexpr int kBodySpacing = 8;

// Columns: the map codes 1..6, then 0 (no category), the row total, and the
// producer's accuracy with its omission error. Rows: the reference classes
// 1..6, then the column totals, and the user's accuracy with its commission
// error.
constexpr int kNoCategoryColumn = kAssessedClasses;
// Following column 6, the chain gives 7, 8 and 9, and the grid is made with kOmissionColumn + 1 =
// 10 columns. A column added at the end must change that count too.
constexpr int kTotalColumn = kNoCategoryColumn + 1;
constexpr int kProducersColumn = kTotalColumn + 1;
constexpr int kOmissionColumn = kProducersColumn + 1;
// With the codes outside 1..6 assessed as no category, their row comes
// after row 6 and the three summary rows move down by one.
constexpr int kSummaryRows = 3;

// Map code 1 goes to column 0 and code 6 to column 5; code 0, first in the matrix, is moved behind
// them to column 6.
int ColumnOfCode(int m) {
  return m == 0 ? kNoCategoryColumn : m - 1;
}

// Shown for a fraction without a value, so that a class with no pixels is not mistaken for one at
// 0%.
const QString kNone = QStringLiteral("—");

QIcon Chip(Color c) {
  QPixmap pixmap(12, 12);
  pixmap.fill(QColor(RedOf(c), GreenOf(c), BlueOf(c)));
  return QIcon(pixmap);
}

// The caller passes the new item to the table's setItem, which takes ownership of it.
QTableWidgetItem* Number(const QString& text, bool bold = false) {
  auto* item = new QTableWidgetItem(text);
  item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  if (bold) {
    QFont font = item->font();
    font.setBold(true);
    item->setFont(font);
  }
  return item;
}

// A legend chip: the colours side by side, framed in grey.
Bitmap LegendChip(const std::vector<Color>& colors) {
  Bitmap chip(36, 14);
  const int n = static_cast<int>(colors.size());
  // Each edge is computed from the full width of 34, so rounding never adds up: six colours have
  // edges at 1, 6, 12, 18, 23, 29 and 35, and one colour spans 1 to 35. An empty list draws no
  // colour.
  for (int i = 0; i < n; ++i) chip.fillRect(1 + 34 * i / n, 1, 1 + 34 * (i + 1) / n, 13, colors[i]);
  chip.pen.color = 0x808080;
  chip.moveTo(0, 0);
  chip.lineTo(35, 0);
  chip.lineTo(35, 13);
  chip.lineTo(0, 13);
  chip.lineTo(0, 0);
  return chip;
}

// What the reference's codes are, in one or two lines.
QString ReferenceCodesText(const ReferenceNames& names, KanaWidth width) {
  const bool full = width == KanaWidth::Full;
  QString text;
  if (names.source != ReferenceNames::Source::None) {
    QStringList named;
    // Running through all 256 codes lists the names in code order and includes named codes outside
    // 1..6.
    for (int code = 0; code < 256; ++code)
      if (names.known(code))
        named << QStringLiteral("%1 %2").arg(code).arg(QString::fromStdString(names.name[code]));
    // With 15 named codes, the first 12 are listed and an ellipsis follows.
    constexpr int kShown = 12;
    if (named.size() > kShown) {
      named = named.mid(0, kShown);
      named << QStringLiteral("…");
    }
    text = (full ? QStringLiteral("参照のコード: ") : QStringLiteral("参照のｺｰﾄﾞ: ")) +
           named.join(QStringLiteral("、"));
    if (names.source == ReferenceNames::Source::SampleTruth)
      text +=
          full ? QStringLiteral("（サンプルシーンの正解）") : QStringLiteral("（ｻﾝﾌﾟﾙｼｰﾝの正解）");
    if (names.source == ReferenceNames::Source::LegendFile)
      text += (full ? QStringLiteral("（凡例ファイル %1）") : QStringLiteral("（凡例ﾌｧｲﾙ %1）"))
                  .arg(QFileInfo(QString::fromStdString(names.legendPath)).fileName());
    return text;
  }
  // A path with no source of names means that a legend was named but gave none. The message ends
  // in a line break because the general explanation below is appended to it.
  if (!names.legendPath.empty()) {
    const QString file = QFileInfo(QString::fromStdString(names.legendPath)).fileName();
    // A positive badLine tells the reader which line to look at; otherwise the message speaks of
    // the file as a whole.
    text = names.badLine > 0
               ? (full ? QStringLiteral("凡例ファイル %1 の %2 行目が読めないため、参照のコードの"
                                        "名前は表示しません。\n")
                       : QStringLiteral("凡例ﾌｧｲﾙ %1 の %2 行目が読めないため、参照のｺｰﾄﾞの"
                                        "名前は表示しません。\n"))
                     .arg(file, QString::number(names.badLine))
               : (full ? QStringLiteral("凡例ファイル %1 を読めないため、参照のコードの名前は"
                                        "表示しません。\n")
                       : QStringLiteral("凡例ﾌｧｲﾙ %1 を読めないため、参照のｺｰﾄﾞの名前は"
                                        "表示しません。\n"))
                     .arg(file);
  }
  // Without names the rows carry the student's names: say so.
  return text +
         (full ? QStringLiteral("行の名前は、同じ番号のカテゴリーに付けた名前です。色見本の順番"
                                "（１青 ２空色 ３緑 ４黄 ５赤 ６紫）が参照のコードの順番です。")
               : QStringLiteral("行の名前は、同じ番号のｶﾃｺﾞﾘｰに付けた名前です。色見本の順番"
                                "（１青 ２空色 ３緑 ４黄 ５赤 ６紫）が参照のｺｰﾄﾞの順番です。"));
}

}  // namespace

QString PercentText(const Fraction& f) {
  if (!f.defined()) return kNone;
  // The numerator is scaled before the division, so the ratio is still rounded from whole numbers:
  // 3 / 4 becomes 300 / 4 and reads "75.00%".
  return QString::fromStdString(DecimalText({f.numerator * 100, f.denominator}, 2)) + '%';
}

QString FractionText(const Fraction& f) {
  if (!f.defined()) return kNone;
  return QStringLiteral("%1 / %2 = %3")
      .arg(f.numerator)
      .arg(f.denominator)
      .arg(QString::fromStdString(DecimalText(f)));
}

QString MatchingMessage(const Accuracy& a, const ReferenceNames& names, KanaWidth width) {
  const ColorMatching matching = BestMatching(a.matrix);
  // An empty result tells ShowView to hide the label. Small gains are passed over, since a few
  // stray pixels can favour another matching.
  if (!MatchingClearlyBetter(a, matching)) return {};
  QStringList moved;
  QStringList codes;
  for (const auto& cycle : matching.Cycles()) {
    QStringList members;
    for (int m : cycle) {
      members << QString::number(m);
      // The name looked up belongs to the matched reference code, not to the map's own number. A
      // cycle is closed, so its reference codes are the same set as its map codes.
      const int r = matching.referenceOf[static_cast<std::size_t>(m)];
      if (names.known(r))
        codes << QStringLiteral("%1 が%2").arg(r).arg(QString::fromStdString(names.name[r]));
    }
    // A swap of 5 and 6 joins its two numbers with the word for "and"; a longer cycle separates
    // its members with dots.
    moved << members.join(cycle.size() == 2 ? QStringLiteral(" と ") : QStringLiteral("・"));
  }
  // The cycles give the codes in walking order. Each text begins with a single digit 1..6, so
  // sorting as text also sorts by code.
  std::sort(codes.begin(), codes.end());
  // The accuracy is a percentage with one decimal: 195 matched pixels of 200 become 19500 / 200
  // and read 97.5.
  QString text = moved.join(QStringLiteral("、")) +
                 QStringLiteral(" の色が参照と入れ替わっているようです：入れ替えると ") +
                 QString::fromStdString(DecimalText(
                     {matching.accuracy.numerator * 100, matching.accuracy.denominator}, 1)) +
                 QStringLiteral(" %\n");
  if (!codes.isEmpty())
    text +=
        QStringLiteral("参照では ") + codes.join(QStringLiteral("、")) + QStringLiteral("です。");
  return text + (width == KanaWidth::Full
                     ? QStringLiteral("色見本の順番が参照のコードの順番です。"
                                      "上の精度は、塗ったとおりのマップの精度です。")
                     : QStringLiteral("色見本の順番が参照のｺｰﾄﾞの順番です。"
                                      "上の精度は、塗ったとおりのﾏｯﾌﾟの精度です。"));
}

QString NotAssessedLines(const NotAssessedCounts& counts, KanaWidth width,
                         const ReferenceNames* names) {
  const bool full = width == KanaWidth::Full;
  const std::vector<int> codes = counts.Codes();
  QStringList lines;
  // Codes beyond the first kListedCodes are summed here and share one closing line, so a reference
  // with many codes cannot make the label grow without limit.
  std::int64_t restPixels = 0, restNone = 0;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const auto code = static_cast<std::size_t>(codes[i]);
    if (i < static_cast<std::size_t>(kListedCodes)) {
      // names may be null, and a code may have no name; both cases show the bare number.
      const QString codeText = names && names->known(codes[i])
                                   ? QStringLiteral("%1（%2）")
                                         .arg(codes[i])
                                         .arg(QString::fromStdString(names->name[code]))
                                   : QString::number(codes[i]);
      lines << (full ? QStringLiteral("　コード%1: %2 画素、うちカテゴリーなし %3")
                     : QStringLiteral("　ｺｰﾄﾞ%1: %2 画素、うちｶﾃｺﾞﾘｰなし %3"))
                   .arg(codeText)
                   .arg(counts.pixels[code])
                   .arg(counts.noCategory[code]);
    } else {
      restPixels += counts.pixels[code];
      restNone += counts.noCategory[code];
    }
  }
  if (codes.size() > static_cast<std::size_t>(kListedCodes))
    lines << (full ? QStringLiteral("　ほかのコード%1種: %2 画素、うちカテゴリーなし %3")
                   : QStringLiteral("　ほかのｺｰﾄﾞ%1種: %2 画素、うちｶﾃｺﾞﾘｰなし %3"))
                 .arg(codes.size() - kListedCodes)
                 .arg(restPixels)
                 .arg(restNone);
  // Joined without a trailing break. With no codes outside 1..6 the result is empty, which
  // ShowView uses to hide the label.
  return lines.join(QLatin1Char('\n'));
}

// Labels, table and pictures have no results until Show runs, and the check box stays disabled
// until the overload with two views enables it.
TfrmAccuracy::TfrmAccuracy(Modal& modal, KanaWidth width, FileDialogState& csvDialog,
                           QWidget* parent)
    : QDialog(parent), modal_(modal), width_(width), csvDialog_(csvDialog) {
  setObjectName(QStringLiteral("frmAccuracy"));
  setWindowTitle(QStringLiteral("精度評価"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
  setSizeGripEnabled(true);
  // Set before the column width is measured, because fontMetrics() below reads the dialog's
  // current font.
  setFont(PixelFont(QStringLiteral("ＭＳ Ｐゴシック"), 12));
  // The class columns take "100.00%" whole in the font the desktop gives,
  // and widen for a longer name in their header.
  const int classColumn =
      std::max(52, fontMetrics().horizontalAdvance(QStringLiteral("100.00%")) + 10);

  lblSource = new QLabel(this);
  lblSource->setObjectName(QStringLiteral("lblSource"));
  // Map and reference names are shown as they are; plain text keeps a character such as < from
  // being read as markup.
  lblSource->setTextFormat(Qt::PlainText);
  lblSource->setWordWrap(true);
  lblSource->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  // Starts with 6 + 3 = 9 rows; ShowView sets the row count again, as it needs 10 when the other
  // codes have a row.
  grdMatrix = new QTableWidget(kAssessedClasses + kSummaryRows, kOmissionColumn + 1, this);
  grdMatrix->setObjectName(QStringLiteral("grdMatrix"));
  grdMatrix->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdMatrix->setSelectionMode(QAbstractItemView::ContiguousSelection);
  grdMatrix->setWordWrap(false);
  // Makes the table's size hint follow its contents. Arrange relies on that hint to judge whether
  // the table and picture fit side by side.
  grdMatrix->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
  grdMatrix->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  grdMatrix->verticalHeader()->setDefaultSectionSize(kRowHeight);
  grdMatrix->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grdMatrix->verticalHeader()->setMinimumWidth(kRowHeaderWidth);
  grdMatrix->verticalHeader()->setTextElideMode(Qt::ElideNone);
  grdMatrix->horizontalHeader()->setMinimumHeight(40);
  grdMatrix->horizontalHeader()->setMinimumSectionSize(classColumn);
  grdMatrix->horizontalHeader()->setTextElideMode(Qt::ElideNone);
  // Columns follow their contents and header text, but the minimum section size set above keeps
  // short counts from making them too narrow.
  grdMatrix->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);

  const auto plainLabel = [this](const char* name) {
    auto* label = new QLabel(this);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    return label;
  };
  lblOverall = plainLabel("lblOverall");
  lblKappa = plainLabel("lblKappa");
  lblNotAssessed = plainLabel("lblNotAssessed");
  lblNoCategory = plainLabel("lblNoCategory");
  lblNote = plainLabel("lblNote");
  lblNote->setWordWrap(true);
  lblNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lblReferenceCodes = plainLabel("lblReferenceCodes");
  lblReferenceCodes->setWordWrap(true);
  lblReferenceCodes->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lblMatching = plainLabel("lblMatching");
  lblMatching->setWordWrap(true);
  lblMatching->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  {
    // Set apart from the figures: it is what a student must not miss.
    QFont font = lblMatching->font();
    font.setBold(true);
    lblMatching->setFont(font);
    QPalette palette = lblMatching->palette();
    palette.setColor(QPalette::WindowText, QColor(0xA0, 0x00, 0x00));
    lblMatching->setPalette(palette);
  }
  // Hidden until ShowView has a message for it.
  lblMatching->hide();

  // The error picture 1:1; where the dialog is smaller (a screen too small
  // for it even on its own tab), it scrolls.
  auto* picturePanel = new QWidget;
  picturePanel->setFixedSize(kBandWidth, kBandHeight);
  imgErrors =
      new PictureWidget(picturePanel, QStringLiteral("imgErrors"), 0, 0, kBandWidth, kBandHeight);
  scrErrors = new PictureScrollArea(picturePanel, this);
  scrErrors->setObjectName(QStringLiteral("scrErrors"));
  auto* legend = new QGridLayout;
  legend->setHorizontalSpacing(8);
  legend->setVerticalSpacing(6);
  const char* const legendNames[] = {"Agree", "Disagree", "NotAssessed"};
  for (int i = 0; i < 3; ++i) {
    imgLegend[i] =
        new PictureWidget(this, QStringLiteral("imgLegend") + legendNames[i], 0, 0, 36, 14);
    imgLegend[i]->setFixedSize(36, 14);
    lblLegend[i] = plainLabel("lblLegend");
    // plainLabel gave all three the same object name; this replaces it with one of its own, such
    // as lblLegendAgree.
    lblLegend[i]->setObjectName(QStringLiteral("lblLegend") + legendNames[i]);
    legend->addWidget(imgLegend[i], i, 0);
    legend->addWidget(lblLegend[i], i, 1);
  }
  legend->setColumnStretch(1, 1);
  lblLegend[0]->setText(K("一致：カテゴリーの色", "一致：ｶﾃｺﾞﾘｰの色"));
  lblLegend[1]->setText(
      K("不一致：別のカテゴリー、またはカテゴリーなし", "不一致：別のｶﾃｺﾞﾘｰ、またはｶﾃｺﾞﾘｰなし"));
  lblLegend[2]->setText(K("評価対象外：マップの色を暗く表示", "評価対象外：ﾏｯﾌﾟの色を暗く表示"));

  chkOtherAsNone = new QCheckBox(K("参照のコード１～６以外は「カテゴリーなし」を正解とする(&N)",
                                   "参照のｺｰﾄﾞ１～６以外は「ｶﾃｺﾞﾘｰなし」を正解とする(&N)"),
                                 this);
  chkOtherAsNone->setObjectName(QStringLiteral("chkOtherAsNone"));
  chkOtherAsNone->setEnabled(false);
  // toggled is also emitted when code changes the box, which is why ShowView blocks signals while
  // setting it.
  connect(chkOtherAsNone, &QCheckBox::toggled, this, &TfrmAccuracy::chkOtherAsNoneClick);

  btnSaveCsv = new QPushButton(QStringLiteral("CSV保存(&S)..."), this);
  btnSaveCsv->setObjectName(QStringLiteral("btnSaveCsv"));
  btnSaveCsv->setMinimumSize(110, 24);
  // Without this, the button would become the default while it has the focus, and Enter would save
  // instead of closing with OK.
  btnSaveCsv->setAutoDefault(false);
  connect(btnSaveCsv, &QPushButton::clicked, this, &TfrmAccuracy::btnSaveCsvClick);
  btnOk = new QPushButton(QStringLiteral("OK"), this);
  btnOk->setObjectName(QStringLiteral("btnOk"));
  btnOk->setMinimumSize(75, 24);
  btnOk->setDefault(true);
  connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);

  // The table and its figures on the left, the picture and its legend on the
  // right (or on two tabs, see Arrange); the buttons at the bottom right.
  pnlTable = new QWidget;
  pnlTable->setObjectName(QStringLiteral("pnlTable"));
  auto* left = new QVBoxLayout(pnlTable);
  left->setContentsMargins(0, 0, 0, 0);
  left->addWidget(lblSource);
  left->addWidget(lblReferenceCodes);
  left->addWidget(grdMatrix, 1);
  left->addWidget(lblOverall);
  left->addWidget(lblKappa);
  left->addWidget(lblMatching);
  left->addWidget(lblNotAssessed);
  left->addWidget(lblNoCategory);
  left->addWidget(chkOtherAsNone);
  left->addSpacing(4);
  left->addWidget(lblNote);
  pnlPicture = new QWidget;
  pnlPicture->setObjectName(QStringLiteral("pnlPicture"));
  auto* right = new QVBoxLayout(pnlPicture);
  right->setContentsMargins(0, 0, 0, 0);
  right->addWidget(scrErrors, 1);
  right->addLayout(legend);
  right->addStretch(0);
  bodyLayout_ = new QHBoxLayout;
  bodyLayout_->setSpacing(kBodySpacing);
  // The stretch of 1 against 0 gives spare width to the table, while the picture has a fixed
  // natural size.
  bodyLayout_->addWidget(pnlTable, 1);
  bodyLayout_->addWidget(pnlPicture, 0);
  // Stays empty and hidden while the panels are side by side. It shares the dialog's layout with
  // bodyLayout_, and SetTabbed fills one or the other.
  tabBody = new QTabWidget(this);
  tabBody->setObjectName(QStringLiteral("tabBody"));
  tabBody->hide();
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnSaveCsv);
  buttons->addWidget(btnOk);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->setSpacing(8);
  layout->addLayout(bodyLayout_, 1);
  layout->addWidget(tabBody, 1);
  layout->addLayout(buttons);
}

// The number of pages is the state itself, so no separate flag can fall out of step with it.
bool TfrmAccuracy::Tabbed() const {
  return tabBody->count() > 0;
}

void TfrmAccuracy::SetTabbed(bool tabbed) {
  // Repeating the current arrangement must do nothing: adding the same panels again would disturb
  // the page in front.
  if (tabbed == Tabbed()) return;
  // On its tab the picture keeps its whole size: the tabs then ask for it
  // even while the table's page is in front.
  pnlPicture->setMinimumSize(tabbed ? pnlPicture->sizeHint() : QSize(0, 0));
  if (tabbed) {
    // Adding a panel as a page gives it a new parent and takes it out of bodyLayout_, so it sits
    // in one place at a time.
    tabBody->addTab(pnlTable, QStringLiteral("表(&T)"));
    tabBody->addTab(pnlPicture, QStringLiteral("誤差画像(&E)"));
    tabBody->show();
  } else {
    // clear() removes the pages without deleting them, so both panels can go back into the layout.
    tabBody->clear();
    tabBody->hide();
    bodyLayout_->addWidget(pnlTable, 1);
    bodyLayout_->addWidget(pnlPicture, 0);
    // A page taken out of the tabs may be hidden, and putting it back in a layout does not show
    // it.
    pnlTable->show();
    pnlPicture->show();
  }
}

void TfrmAccuracy::Arrange(QSize room) {
  // Back to side by side first, even if tabs were used last time: the size hint measured below has
  // to be that of the wide form.
  SetTabbed(false);
  // Size hints are cached; without this the measurement could still reflect the earlier
  // arrangement or earlier contents.
  layout()->invalidate();
  layout()->activate();
  const QSize wide = sizeHint();
  // Exceeding the room in one direction is enough: a hint of 1000 x 600 in a room of 980 x 700
  // gives tabs, while an exact fit stays side by side.
  SetTabbed(wide.width() > room.width() || wide.height() > room.height());
  // The tabs ask for their largest page: the size hint follows.
  tabBody->updateGeometry();
  layout()->invalidate();
  layout()->activate();
}

// Picks one of two wordings of the same text by the width chosen at construction. Both must carry
// the same %1 and %2 places, since callers fill them in afterwards.
QString TfrmAccuracy::K(const char* full, const char* half) const {
  return QString::fromUtf8(width_ == KanaWidth::Full ? full : half);
}

void TfrmAccuracy::Show(const AccuracyView& view) {
  // Drops views left by an earlier call, so the box cannot bring back an old assessment. The
  // single view is shown directly and not stored.
  views_[0].reset();
  views_[1].reset();
  chkOtherAsNone->setEnabled(false);
  ShowView(view);
}

void TfrmAccuracy::Show(const AccuracyView& notAssessed, const AccuracyView& asNone,
                        bool otherAsNone) {
  // The index is the state of the check box, 0 for clear and 1 for ticked, and chkOtherAsNoneClick
  // depends on that order.
  views_[0] = notAssessed;
  views_[1] = asNone;
  chkOtherAsNone->setEnabled(true);
  ShowView(otherAsNone ? asNone : notAssessed);
}

bool TfrmAccuracy::OtherAsNone() const {
  // ShowView sets the box from the matrix it displays, so this also answers correctly before the
  // user has touched it.
  return chkOtherAsNone->isChecked();
}

void TfrmAccuracy::chkOtherAsNoneClick() {
  const auto& view = views_[chkOtherAsNone->isChecked() ? 1 : 0];
  // Both entries are empty after the Show overload with one view; the display then stays as it is.
  if (view) ShowView(*view);
}

void TfrmAccuracy::ShowView(const AccuracyView& view) {
  const Accuracy& a = view.accuracy;
  const ConfusionMatrix& m = a.matrix;
  {
    // Without the blocker, setChecked could run chkOtherAsNoneClick and fill the dialog a second
    // time from inside this call.
    const QSignalBlocker quiet(chkOtherAsNone);
    chkOtherAsNone->setChecked(m.otherAsNone);
  }
  lblSource->setText(K("参照データ（正解）: ", "参照ﾃﾞｰﾀ（正解）: ") + view.reference +
                     K("\nカテゴリーマップ: ", "\nｶﾃｺﾞﾘｰﾏｯﾌﾟ: ") + view.map);

  // Rows: the reference classes 1..6, with otherAsNone the codes outside
  // 1..6 as "no category", then the summary rows.
  const int noneRow = m.otherAsNone ? kAssessedClasses : -1;
  // The total, user's accuracy and commission rows are 6, 7 and 8, or 7, 8 and 9 when row 6 holds
  // the other codes. noneRow is -1 where that row does not exist, and the loop over assessed rows
  // then never asks for it.
  const int totalRow = kAssessedClasses + (m.otherAsNone ? 1 : 0);
  const int usersRow = totalRow + 1;
  const int commissionRow = usersRow + 1;
  // Some cells are not written below, such as the user's accuracy of "no category". They would
  // keep the text of the view shown before.
  grdMatrix->clearContents();
  grdMatrix->setRowCount(commissionRow + 1);
  const auto rowOf = [&](int r) { return r == 0 ? noneRow : r - 1; };

  // Headers: a colour chip and the student's name for each category.
  for (int k = 0; k < kMapCodes; ++k) {
    const QString name = k == 0 ? K("カテゴリー\nなし", "ｶﾃｺﾞﾘｰ\nなし")
                                : QString::number(k) + "\n" + view.headers[k];
    auto* column = new QTableWidgetItem(Chip(view.colors[k]), name);
    column->setToolTip(k == 0 ? K("カテゴリーなし", "ｶﾃｺﾞﾘｰなし") : view.headers[k]);
    grdMatrix->setHorizontalHeaderItem(ColumnOfCode(k), column);
    // "No category" has a column in either case but a row only with otherAsNone; that row's header
    // is made after the loop.
    if (k == 0) continue;
    // A row is the reference's code: named by the reference's own cover
    // where it says, else by the student's name for the same code.
    const ReferenceNames& names = view.referenceNames;
    // An empty name means the reference does not say what the code is. Where it does, the tooltip
    // gives both names, so a mismatch between the reference's cover and the student's can be seen.
    const QString cover = QString::fromStdString(names.name[static_cast<std::size_t>(k)]);
    auto* row =
        new QTableWidgetItem(Chip(view.colors[k]), QString::number(k) + " " +
                                                       (cover.isEmpty() ? view.headers[k] : cover));
    row->setToolTip(
        cover.isEmpty()
            ? view.headers[k]
            : K("参照: %1 ／ マップ: %2", "参照: %1 ／ ﾏｯﾌﾟ: %2").arg(cover, view.headers[k]));
    grdMatrix->setVerticalHeaderItem(k - 1, row);
  }
  if (m.otherAsNone) {
    auto* row = new QTableWidgetItem(Chip(view.colors[0]), K("１～６以外", "１～６以外"));
    row->setToolTip(K("参照のコード１～６以外（正解はカテゴリーなし）",
                      "参照のｺｰﾄﾞ１～６以外（正解はｶﾃｺﾞﾘｰなし）"));
    grdMatrix->setVerticalHeaderItem(noneRow, row);
  }
  grdMatrix->setHorizontalHeaderItem(kTotalColumn, new QTableWidgetItem(QStringLiteral("合計")));
  grdMatrix->setHorizontalHeaderItem(kProducersColumn,
                                     new QTableWidgetItem(QStringLiteral("生産者\n精度")));
  grdMatrix->setHorizontalHeaderItem(kOmissionColumn,
                                     new QTableWidgetItem(QStringLiteral("脱漏\n誤差")));
  grdMatrix->setVerticalHeaderItem(totalRow, new QTableWidgetItem(QStringLiteral("合計")));
  grdMatrix->setVerticalHeaderItem(usersRow, new QTableWidgetItem(QStringLiteral("利用者精度")));
  grdMatrix->setVerticalHeaderItem(commissionRow, new QTableWidgetItem(QStringLiteral("混入誤差")));

  // The matrix, its diagonal in bold, with the totals and accuracies.
  for (int r = m.FirstAssessedRow(); r <= kAssessedClasses; ++r) {
    // With otherAsNone this includes row 0, and its "no category" cell is bold too, as Correct()
    // counts it.
    for (int c = 0; c < kMapCodes; ++c)
      grdMatrix->setItem(rowOf(r), ColumnOfCode(c), Number(QString::number(m.count[r][c]), r == c));
    grdMatrix->setItem(rowOf(r), kTotalColumn, Number(QString::number(m.RowTotal(r))));
    grdMatrix->setItem(rowOf(r), kProducersColumn, Number(PercentText(a.classes[r].producers)));
    grdMatrix->setItem(rowOf(r), kOmissionColumn, Number(PercentText(a.classes[r].omission)));
  }
  for (int c = 0; c < kMapCodes; ++c) {
    // Written for "no category" as well, so the seven column totals add up to the number of
    // assessed pixels in the corner.
    grdMatrix->setItem(totalRow, ColumnOfCode(c), Number(QString::number(m.ColumnTotal(c))));
    // No category is no class, unless the codes outside 1..6 are assessed
    // as it: only then has it a user's accuracy.
    if (c == 0 && !m.otherAsNone) continue;
    grdMatrix->setItem(usersRow, ColumnOfCode(c), Number(PercentText(a.classes[c].users)));
    grdMatrix->setItem(commissionRow, ColumnOfCode(c),
                       Number(PercentText(a.classes[c].commission)));
  }
  grdMatrix->setItem(totalRow, kTotalColumn, Number(QString::number(m.Assessed()), true));

  // The whole table's figures, each with what it is made of.
  lblOverall->setText(a.overall.defined()
                          ? QStringLiteral("全体精度 = 対角の画素 / 評価した画素 = ") +
                                FractionText(a.overall) + QStringLiteral("（") +
                                PercentText(a.overall) + QStringLiteral("）")
                          : QStringLiteral("全体精度 = —（評価した画素がありません）"));
  QString kappa =
      K("カッパ係数 κ = (po − pe) / (1 − pe) = ", "ｶｯﾊﾟ係数 κ = (po − pe) / (1 − pe) = ");
  // Three cases: a value with its chance agreement, no value because chance agreement is 1, and
  // nothing assessed. If 12 pixels are all class 1 in both planes, S and N^2 are both 144, the
  // denominator is 0 and the second case applies.
  if (a.kappa.defined()) {
    kappa += QString::fromStdString(DecimalText(a.kappa)) + QStringLiteral("（偶然の一致 pe = ") +
             FractionText(a.chance) + QStringLiteral("）");
  } else if (a.overall.defined()) {
    kappa += QStringLiteral("—（偶然の一致 pe = 1 のため求められません）");
  } else {
    // Only the dash here: the overall accuracy line already says that no pixels were assessed.
    kappa += kNone;
  }
  lblKappa->setText(kappa);
  // RowTotal(0) is read directly in the first case because NotAssessed() returns 0 once row 0 is
  // assessed.
  lblNotAssessed->setText(
      m.otherAsNone ? K("参照のコードが１～６以外の画素: %1（カテゴリーなしを正解として評価）",
                        "参照のｺｰﾄﾞが１～６以外の画素: %1（ｶﾃｺﾞﾘｰなしを正解として評価）")
                          .arg(m.RowTotal(0))
                    : K("評価対象外の画素（参照のコードが１～６以外）: %1",
                        "評価対象外の画素（参照のｺｰﾄﾞが１～６以外）: %1")
                          .arg(m.NotAssessed()));
  // Code by code, how many of them the map left without a category: a map
  // with a reject threshold keeps clouds and shadows out of the six.
  const QString noCategory = NotAssessedLines(view.notAssessed, width_, &view.referenceNames);
  lblNoCategory->setText(noCategory);
  // A hidden label takes no room in the layout, so an empty one leaves no gap.
  lblNoCategory->setVisible(!noCategory.isEmpty());
  lblNote->setText(
      m.Assessed() == 0
          ? K("参照データにコード１～６の画素がないため、評価できません。",
              "参照ﾃﾞｰﾀにｺｰﾄﾞ１～６の画素がないため、評価できません。")
          : K("行は参照データ（正解）、列はカテゴリーマップです。対角の太字が正しく分類された画素"
              "です。「カテゴリーなし」は不一致として数えます。",
              "行は参照ﾃﾞｰﾀ（正解）、列はｶﾃｺﾞﾘｰﾏｯﾌﾟです。対角の太字が正しく分類された画素"
              "です。「ｶﾃｺﾞﾘｰなし」は不一致として数えます。") +
                (m.otherAsNone ? K("ただし参照のコード１～６以外では、カテゴリーなしが正解です。",
                                   "ただし参照のｺｰﾄﾞ１～６以外では、ｶﾃｺﾞﾘｰなしが正解です。")
                               : QString()));

  lblReferenceCodes->setText(ReferenceCodesText(view.referenceNames, width_));
  const QString matching = MatchingMessage(a, view.referenceNames, width_);
  lblMatching->setText(matching);
  lblMatching->setVisible(!matching.isEmpty());

  imgErrors->assign(view.errorPicture);
  // Entry 0, the colour of "no category", is left out, so the first and third chips show the six
  // categories, plain and dimmed.
  std::vector<Color> six(view.colors.begin() + 1, view.colors.end()), dimmed;
  for (Color c : six) dimmed.push_back(DimmedColor(c));
  imgLegend[0]->assign(LegendChip(six));
  imgLegend[1]->assign(LegendChip({kDisagreementColor}));
  imgLegend[2]->assign(LegendChip(dimmed));

  // Made now rather than on saving, so a save writes the view on display. It takes typedNames, not
  // the header texts used in the grid.
  csv_ = AccuracyTableCsv(a, view.typedNames);
}

void TfrmAccuracy::btnSaveCsvClick() {
  RunCommand(modal_, this, width_, [this] {
    // Kept before the file dialog can change the state, so that a failed write can put it back.
    const FileDialogState before = csvDialog_;
    // A false result ends the command with nothing written and no error raised.
    if (!SaveFileAskingToReplace(modal_, this, csvDialog_)) return;
    const std::string path = QFile::encodeName(csvDialog_.fileName).toStdString();
    try {
      // The byte-order mark is added only on the way to the file; csv_ itself stays without it.
      ReplaceFile(path, WithByteOrderMark(csv_));
    } catch (const QuelvoError& failure) {
      // The next save starts again where the last one went well.
      csvDialog_ = before;
      // Thrown on with the path, so the failure can be reported for the file the user chose.
      throw SaveFailure(failure, path);
    }
  });
}

QString TfrmAccuracy::Cell(int row, int column) const {
  const QTableWidgetItem* item = grdMatrix->item(row, column);
  // Cells that ShowView leaves unset have no item, and they read as empty text.
  return item ? item->text() : QString();
}

void TfrmAccuracy::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Falls back to the primary screen; if there is none either, the arrangement stays as it was.
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  if (screen)
    Arrange(screen->availableGeometry().size() -
            QSize(kFrameAllowanceWidth, kFrameAllowanceHeight));
  // Comes after Arrange, because the choice between side by side and tabs changes the size the
  // window asks for.
  FitOnScreen(this);
}

}  // namespace quelvo
