/*
 * Shows accuracy and area figures estimated from labelled check points and a category map, in a
 * dialog with three tabs. Show copies its input and seeds the pixel size field; PixelSizeChanged
 * turns that field into hectares per cell, estimates everything again and calls Fill, which
 * rewrites the tables and notes from estimates_. Each later edit of the field takes the same path,
 * so the screen and a saved CSV rest on the same estimates_. The CSV button stays disabled until
 * OfferCsv has supplied the save dialog and the function that makes the text.
 */
#include "checkpoints/point_estimates_dialog.h"

#include <QFile>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStringList>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "scene/command.h"
#include "scene/file_write.h"
#include "scene/modal.h"
#include "scene/pixel_size_record.h"
#include "scene/ui.h"
#include "scene/window_fit.h"

namespace quelvo::checkpoints {

namespace {

// Table rows and columns take the codes 1..6, then 0.
int Slot(int code) {
  // With seven codes, code 1 goes to slot 0, code 6 to slot 5 and code 0 to slot 6. CodeOfSlot is
  // the exact inverse, so the two must change together.
  return code == 0 ? kCodes - 1 : code - 1;
}
// The widest category name in the area table's rows, in pixels.
constexpr int kAreaName = 120;

int CodeOfSlot(int slot) {
  return slot == kCodes - 1 ? 0 : slot + 1;
}

// Makes a right-aligned, read-only cell. The item has no parent; the table it is set into takes
// ownership and deletes it when a later Fill puts another in its place.
QTableWidgetItem* Item(const QString& text, bool bold = false) {
  auto* item = new QTableWidgetItem(text);
  item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  item->setFlags(item->flags() & ~Qt::ItemIsEditable);
  if (bold) {
    QFont f = item->font();
    f.setBold(true);
    item->setFont(f);
  }
  return item;
}

// Common look of the four tables. Rows have a fixed height of 20, which the minimum height of the
// matrices in the constructor counts on. Columns follow their contents and header text is never
// elided, so a name that must be short has to be cut before it is set, as Fill does for the area
// table.
QTableWidget* Table(QWidget* parent, const char* name, int rows, int columns) {
  auto* t = new QTableWidget(rows, columns, parent);
  t->setObjectName(QString::fromLatin1(name));
  t->setEditTriggers(QAbstractItemView::NoEditTriggers);
  t->setSelectionMode(QAbstractItemView::ContiguousSelection);
  t->setWordWrap(false);
  t->verticalHeader()->setDefaultSectionSize(20);
  t->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  t->verticalHeader()->setTextElideMode(Qt::ElideNone);
  t->horizontalHeader()->setTextElideMode(Qt::ElideNone);
  t->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  return t;
}

QString Pixels(std::optional<double> v) {
  // A missing or non-finite figure becomes a dash, since llround has no meaningful result for
  // infinity or NaN. Halves round away from zero: 2.5 gives 3.
  if (!v || !std::isfinite(*v)) return QStringLiteral("—");
  return QString::number(std::llround(*v));
}

}  // namespace

// The value alone decides between a dash and a figure; the standard error goes to Decimal as it
// is, because a value can exist without one, as for a stratum with a single labelled point.
QString EstimateText(const Estimate& e, int decimals) {
  if (!e.value) return QStringLiteral("—");
  return Decimal(e.value, decimals) + QStringLiteral(" (SE ") + Decimal(e.se, decimals) +
         QLatin1Char(')');
}

QString IntervalText(const Estimate& e, int decimals) {
  // Both ends are needed; an interval with one end missing shows as a dash rather than half a
  // range.
  const std::optional<double> low = e.Low(), high = e.High();
  if (!low || !high) return QStringLiteral("—");
  return Decimal(low, decimals) + QStringLiteral(" ～ ") + Decimal(high, decimals);
}

TfrmPointEstimates::TfrmPointEstimates(KanaWidth width, QWidget* parent)
    : QDialog(parent), width_(width), map_(std::make_unique<BandPlane>()) {
  setObjectName(QStringLiteral("frmPointEstimates"));
  setWindowTitle(QStringLiteral("検証点で精度評価"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
  setSizeGripEnabled(true);
  setFont(PixelFont(QStringLiteral("ＭＳ Ｐゴシック"), 12));

  // Plain text keeps Qt from reading characters such as "<" in a caller's source text as markup.
  const auto label = [this](const char* name, bool wrap) {
    auto* l = new QLabel(this);
    l->setObjectName(QString::fromLatin1(name));
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(wrap);
    return l;
  };
  lblSource = label("lblSource", true);
  lblOverall = label("lblOverall", true);
  QFont bold = lblOverall->font();
  bold.setBold(true);
  lblOverall->setFont(bold);
  lblNotes = label("lblNotes", true);
  lblWhy = label("lblWhy", true);
  lblPixelSize = label("lblPixelSize", true);

  tabPages = new QTabWidget(this);
  tabPages->setObjectName(QStringLiteral("tabPages"));

  // The column order here and in grdArea is fixed by number elsewhere: Fill writes cells by column
  // index, and PixelSizeChanged hides area columns 5 to 7. Moving a header means changing those
  // too.
  grdAccuracy = Table(this, "grdAccuracy", kCodes, 6);
  grdAccuracy->setHorizontalHeaderLabels(
      {QStringLiteral("利用者精度 (SE 標準誤差)"), QStringLiteral("95% 区間"),
       QStringLiteral("生産者精度 (SE 標準誤差)"), QStringLiteral("95% 区間"), K("点（マップ）"),
       QStringLiteral("点（判読）")});
  tabPages->addTab(grdAccuracy, QStringLiteral("精度(&1)"));

  auto* areaPage = new QWidget;
  // One row more than the codes, for the whole scene. The last three columns hold hectares and
  // show only while a cell size is known.
  grdArea = Table(areaPage, "grdArea", kCodes + 1, 8);
  // Headers on two lines and names cut short, so that the hectares show
  // beside the pixels without scrolling sideways on a classroom screen.
  grdArea->setHorizontalHeaderLabels(
      {K("マップの\n画素数"), QStringLiteral("推定面積の割合\n(SE)"), QStringLiteral("95% 区間"),
       QStringLiteral("推定画素数\n(SE)"), QStringLiteral("95% 区間"), K("マップ\n(ha)"),
       QStringLiteral("推定 (ha)\n(SE)"), QStringLiteral("95% 区間\n(ha)")});
  edtPixelSize = new QLineEdit(areaPage);
  edtPixelSize->setObjectName(QStringLiteral("edtPixelSize"));
  edtPixelSize->setMaximumWidth(80);
  // textChanged also fires for setText, not just for typing, which is why Show blocks the signal
  // while it seeds the field. The estimate is run again on each change of the text.
  connect(edtPixelSize, &QLineEdit::textChanged, this, &TfrmPointEstimates::PixelSizeChanged);
  auto* sizeLabel = new QLabel(QStringLiteral("画素の大きさ(&P) (m):"), areaPage);
  sizeLabel->setBuddy(edtPixelSize);
  auto* sizeRow = new QHBoxLayout;
  sizeRow->addWidget(sizeLabel);
  sizeRow->addWidget(edtPixelSize);
  // The label was created with the dialog as parent; it moves to the area page when this row is
  // added to the page's layout.
  sizeRow->addWidget(lblPixelSize, 1);
  auto* areaLayout = new QVBoxLayout(areaPage);
  areaLayout->addLayout(sizeRow);
  areaLayout->addWidget(grdArea, 1);
  tabPages->addTab(areaPage, QStringLiteral("面積(&2)"));

  auto* matrixPage = new QWidget;
  grdCounts = Table(matrixPage, "grdCounts", kCodes + 1, kCodes + 1);
  grdProportions = Table(matrixPage, "grdProportions", kCodes + 1, kCodes + 1);
  auto* countsTitle =
      new QLabel(K("判読した点の数（行: 判読＝参照、列: カテゴリーマップのコード）"), matrixPage);
  auto* proportionsTitle = new QLabel(
      K("推定した面積の割合（各層の面積で重み付け。行: 判読＝参照、列: カテゴリーマップのコード）"),
      matrixPage);
  for (QTableWidget* t : {grdCounts, grdProportions}) {
    t->horizontalHeader()->setMinimumSectionSize(56);
    // Room for all eight rows at 20 pixels each, or 160, plus the header and 24 to spare, so that
    // neither matrix is squeezed when they share the page.
    t->setMinimumHeight(20 * (kCodes + 1) + t->horizontalHeader()->sizeHint().height() + 24);
  }
  auto* matrixLayout = new QVBoxLayout(matrixPage);
  matrixLayout->addWidget(countsTitle);
  matrixLayout->addWidget(grdCounts, 1);
  matrixLayout->addWidget(proportionsTitle);
  matrixLayout->addWidget(grdProportions, 1);
  tabPages->addTab(matrixPage, QStringLiteral("誤差行列(&3)"));

  lblWhy->setText(
      K("画素を数えた面積はマップの誤りをそのまま含みますが、検証点からの推定は、判読で分かった"
        "誤りの向きと量で面積と精度を直します。点はシーンの一部を無作為に選んだものなので、"
        "推定には幅があり（SE は標準誤差、95% 区間は真の値を 100 回に 95 回ほど含む幅）、"
        "全体精度も対角の点の数の割合ではなく、各層の面積で重み付けして求めます。"
        "95% 区間は Wilson の区間に Korn と Graubard (1998) の有効標本数を使ったもので、"
        "0～1 の外に出ず、点の判読がすべて一致しても幅を持ちます。"));

  btnOk = new QPushButton(QStringLiteral("OK"), this);
  btnOk->setObjectName(QStringLiteral("btnOk"));
  btnOk->setDefault(true);
  btnOk->setMinimumSize(75, 24);
  connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
  btnSaveCsv = new QPushButton(QStringLiteral("CSV保存(&S)..."), this);
  btnSaveCsv->setObjectName(QStringLiteral("btnSaveCsv"));
  btnSaveCsv->setMinimumSize(110, 24);
  // Without this the button would become the default while it has the focus, and Enter would save
  // instead of pressing OK.
  btnSaveCsv->setAutoDefault(false);
  btnSaveCsv->setEnabled(false);
  connect(btnSaveCsv, &QPushButton::clicked, this, &TfrmPointEstimates::btnSaveCsvClick);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnSaveCsv);
  buttons->addStretch(1);
  buttons->addWidget(btnOk);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->addWidget(lblSource);
  layout->addWidget(lblOverall);
  layout->addWidget(tabPages, 1);
  layout->addWidget(lblNotes);
  layout->addWidget(lblWhy);
  layout->addLayout(buttons);
}

TfrmPointEstimates::~TfrmPointEstimates() = default;

QString TfrmPointEstimates::K(const char* fullWidth) const {
  return Kana(width_, QString::fromUtf8(fullWidth));
}

// Code 0 reads differently on each side: for a reference it is "none of these", for the map "no
// category". The other codes have one name on both sides, taken from look_, so Show must have set
// look_ before Fill asks for headers.
QString TfrmPointEstimates::Header(int code, bool reference) const {
  if (code == 0) return reference ? QStringLiteral("0 どれでもない") : K("0 カテゴリーなし");
  return QStringLiteral("%1 %2").arg(code).arg(look_.names[static_cast<std::size_t>(code)]);
}

// Everything is copied, the map too, because the estimates are run again whenever the pixel size
// changes, long after this call has returned. May be called again for other points; the field and
// all figures are then replaced.
void TfrmPointEstimates::Show(const PointsFile& points, const BandPlane& map,
                              const HeaderBytes& header, const CategoryLook& look,
                              const QString& source) {
  points_ = points;
  *map_ = map;
  header_ = header;
  look_ = look;
  lblSource->setText(source);
  // The map's header may say the ground size of its cells: the field shows
  // the size before the header's thinning, as a size typed would be. Where
  // it says nothing, the field is empty and asks for it.
  recordedHectares_ = RecordedCellHectares(header);
  // Cleared first, so that a header without a record cannot leave the text of an earlier showing
  // behind.
  recordedText_.clear();
  if (const auto cell = ReadPixelSizeRecord(header))
    recordedText_ = QString::number(*cell / HeaderThinning(header), 'g', 6);
  // Seeding the field must not start an estimate by itself. The direct call below runs exactly
  // one, and runs it even when the text is the same as before, when Qt would send no signal.
  const QSignalBlocker quiet(edtPixelSize);
  edtPixelSize->setText(recordedText_);
  PixelSizeChanged();
}

// Finds the hectares of one cell from the field, then estimates and fills again. There are three
// cases: the recorded size left as shown, a size typed, or an empty field. A text that cannot be
// used still gives estimates, only without hectares, so accuracy and pixel figures stay on screen
// while the user types.
void TfrmPointEstimates::PixelSizeChanged() {
  const QString text = edtPixelSize->text().trimmed();
  std::optional<double> hectares;
  bool ok = false;
  const double metres = text.toDouble(&ok);
  // The texts are compared, not the numbers. With "30" recorded, typing "30" again returns to the
  // recorded cell, while "30.0" is handled as a typed size.
  if (recordedHectares_ && !text.isEmpty() && text == recordedText_) {
    hectares = recordedHectares_;  // exactly the recorded cell, not rounded through the field
    lblPixelSize->setText(K("1 画素 = %1 ha（マップのヘッダーに記録された地上の大きさ）")
                              .arg(QString::number(*hectares, 'g', 6)));
  } else if (!text.isEmpty()) {
    // No hectares come out when the text is not a number or PixelHectares gives none; both lead to
    // the message about the allowed range.
    if (ok) hectares = PixelHectares(metres, header_);
    lblPixelSize->setText(
        hectares ? QStringLiteral("1 画素 = %1 ha（ヘッダーの間引きを掛けた大きさ）")
                       .arg(QString::number(*hectares, 'g', 6))
                 : QStringLiteral("画素の大きさは %1 までの正の数（メートル）で入力してください。")
                       .arg(kLargestPixelMetres));
  } else {
    lblPixelSize->setText(
        K("マップのヘッダーに画素の大きさがありません。入力するとヘクタールでも示します。"));
  }
  estimates_ = EstimateFromPoints(points_, *map_, hectares);
  Fill();
  // The columns are hidden or shown on every run, so they come back as soon as a usable size is
  // entered.
  for (int c = 5; c <= 7; ++c) grdArea->setColumnHidden(c, !hectares);
}

// Keeps pointers to modal and dialog, not copies, so both must live as long as the button can be
// pressed. An empty csv disables the button again.
void TfrmPointEstimates::OfferCsv(Modal& modal, FileDialogState& dialog, CsvOfEstimates csv) {
  modal_ = &modal;
  csvDialog_ = &dialog;
  csv_ = std::move(csv);
  btnSaveCsv->setEnabled(static_cast<bool>(csv_));
}

void TfrmPointEstimates::btnSaveCsvClick() {
  if (!modal_ || !csvDialog_ || !csv_) return;
  RunCommand(*modal_, this, width_, [this] {
    // Taken before the save dialog runs, since that dialog changes the state when a file is
    // chosen.
    const FileDialogState before = *csvDialog_;
    if (!SaveFileAskingToReplace(*modal_, this, *csvDialog_)) return;
    const std::string path = QFile::encodeName(csvDialog_->fileName).toStdString();
    try {
      // The text is made in full before ReplaceFile is called, so a failure while making it leaves
      // the chosen file untouched. It is made from the current estimates_, with the hectares of
      // the size now in the field, if any.
      ReplaceFile(path, csv_(estimates_));
    } catch (const QuelvoError& failure) {
      // The next save starts again where the last one went well.
      *csvDialog_ = before;
      throw SaveFailure(failure, path);
    }
  });
}

// Rewrites every header, figure and note from estimates_ and look_. It runs on each change of the
// pixel size, so it sets each cell anew, dashes included, and nothing of an earlier estimate stays
// behind. In count and proportion the first index is the reference code and the second the map
// code.
void TfrmPointEstimates::Fill() {
  const PointEstimates& e = estimates_;
  const EstimateNotes& n = e.notes;

  // Headers: colour chips and names, codes 1..6 then 0.
  for (int slot = 0; slot < kCodes; ++slot) {
    const int code = CodeOfSlot(slot);
    const QIcon chip = ColorChip(look_.colors[static_cast<std::size_t>(code)]);
    grdAccuracy->setVerticalHeaderItem(slot, new QTableWidgetItem(chip, Header(code, false)));
    // Only the area table's names are cut, to kAreaName pixels; the tooltip keeps the full name.
    auto* area = new QTableWidgetItem(
        chip, grdArea->fontMetrics().elidedText(Header(code, true), Qt::ElideRight, kAreaName));
    area->setToolTip(Header(code, true));
    grdArea->setVerticalHeaderItem(slot, area);
    for (QTableWidget* t : {grdCounts, grdProportions}) {
      t->setVerticalHeaderItem(slot, new QTableWidgetItem(chip, Header(code, true)));
      // The map's columns by code, with the name as the tooltip, so that
      // both matrices show whole one above the other.
      auto* column = new QTableWidgetItem(chip, QString::number(code));
      column->setToolTip(Header(code, false));
      t->setHorizontalHeaderItem(slot, column);
    }
  }
  grdArea->setVerticalHeaderItem(kCodes, new QTableWidgetItem(QStringLiteral("シーン全体")));
  for (QTableWidget* t : {grdCounts, grdProportions}) {
    t->setVerticalHeaderItem(kCodes, new QTableWidgetItem(QStringLiteral("合計")));
    t->setHorizontalHeaderItem(kCodes, new QTableWidgetItem(QStringLiteral("合計")));
  }

  lblOverall->setText(e.overall.value
                          ? QStringLiteral("全体精度 %1、95% 区間 %2　判読した %3 点から")
                                .arg(EstimateText(e.overall), IntervalText(e.overall))
                                .arg(n.labelled)
                          : QStringLiteral("全体精度 —（判読した点がありません）"));

  // Accuracy by category, with the points behind each.
  std::array<int, kCodes> mapPoints{}, referencePoints{};
  // Sums the matrix both ways: two points read as code 3 where the map says 5 add 2 to
  // referencePoints[3] and 2 to mapPoints[5]. Both arrays are by code, not by slot.
  for (int r = 0; r < kCodes; ++r)
    for (int m = 0; m < kCodes; ++m) {
      const int c = e.count[static_cast<std::size_t>(r)][static_cast<std::size_t>(m)];
      mapPoints[static_cast<std::size_t>(m)] += c;
      referencePoints[static_cast<std::size_t>(r)] += c;
    }
  for (int code = 0; code < kCodes; ++code) {
    const auto c = static_cast<std::size_t>(code);
    const CategoryEstimate& ce = e.categories[c];
    // Estimates are held by code and tables by slot, so each write has to go through Slot; using
    // the code as the row would put every figure beside the wrong name.
    const int row = Slot(code);
    grdAccuracy->setItem(row, 0, Item(EstimateText(ce.users)));
    grdAccuracy->setItem(row, 1, Item(IntervalText(ce.users)));
    grdAccuracy->setItem(row, 2, Item(EstimateText(ce.producers)));
    grdAccuracy->setItem(row, 3, Item(IntervalText(ce.producers)));
    grdAccuracy->setItem(row, 4, Item(QString::number(mapPoints[c])));
    grdAccuracy->setItem(row, 5, Item(QString::number(referencePoints[c])));

    grdArea->setItem(row, 0, Item(QString::number(ce.mappedPixels)));
    grdArea->setItem(row, 1, Item(EstimateText(ce.areaShare)));
    grdArea->setItem(row, 2, Item(IntervalText(ce.areaShare)));
    grdArea->setItem(
        row, 3,
        Item(ce.areaPixels.value ? Pixels(ce.areaPixels.value) + QStringLiteral(" (SE ") +
                                       Pixels(ce.areaPixels.se) + QLatin1Char(')')
                                 : QStringLiteral("—")));
    grdArea->setItem(row, 4,
                     Item(ce.areaPixels.Low() && ce.areaPixels.High()
                              ? Pixels(ce.areaPixels.Low()) + QStringLiteral(" ～ ") +
                                    Pixels(ce.areaPixels.High())
                              : QStringLiteral("—")));
    grdArea->setItem(row, 5, Item(Decimal(ce.mappedHectares, 1)));
    grdArea->setItem(row, 6, Item(EstimateText(ce.areaHectares, 1)));
    grdArea->setItem(row, 7, Item(IntervalText(ce.areaHectares, 1)));
  }
  // The sum is 64-bit, as pixel counts of a whole scene can be large. Of the scene row only this
  // total and the covered pixels are filled; its other cells have no item, and Cell gives an empty
  // text for them.
  std::int64_t mapped = 0;
  for (const CategoryEstimate& ce : e.categories) mapped += ce.mappedPixels;
  grdArea->setItem(kCodes, 0, Item(QString::number(mapped), true));
  grdArea->setItem(kCodes, 3, Item(QString::number(n.coveredPixels), true));

  // The matrices, the diagonal in bold.
  std::array<double, kCodes> rowShare{}, columnShare{};
  // Tells a total of zero from no shares at all. Without any proportion the totals show dashes;
  // once there is one, a category without points shows a zero total.
  bool anyShare = false;
  for (int r = 0; r < kCodes; ++r) {
    int rowTotal = 0;
    for (int m = 0; m < kCodes; ++m) {
      const auto ri = static_cast<std::size_t>(r), mi = static_cast<std::size_t>(m);
      rowTotal += e.count[ri][mi];
      grdCounts->setItem(Slot(r), Slot(m), Item(QString::number(e.count[ri][mi]), r == m));
      const std::optional<double> p = e.proportion[ri][mi];
      grdProportions->setItem(Slot(r), Slot(m), Item(Decimal(p), r == m));
      // Missing proportions are left out of the sums, so one empty cell does not turn a whole
      // total into a dash.
      if (p) {
        anyShare = true;
        rowShare[ri] += *p;
        columnShare[mi] += *p;
      }
    }
    grdCounts->setItem(Slot(r), kCodes, Item(QString::number(rowTotal)));
  }
  // The matrices are square with the same slots both ways, so one loop writes the bottom row and
  // the right column of the proportions. The row totals of the counts were already written above.
  for (int m = 0; m < kCodes; ++m) {
    const auto mi = static_cast<std::size_t>(m);
    grdCounts->setItem(kCodes, Slot(m), Item(QString::number(mapPoints[mi])));
    grdProportions->setItem(kCodes, Slot(m),
                            Item(anyShare ? Decimal(columnShare[mi]) : QStringLiteral("—")));
    grdProportions->setItem(Slot(m), kCodes,
                            Item(anyShare ? Decimal(rowShare[mi]) : QStringLiteral("—")));
  }
  grdCounts->setItem(kCodes, kCodes, Item(QString::number(n.labelled), true));
  // Written as a constant, not added up from the cells.
  grdProportions->setItem(kCodes, kCodes,
                          Item(anyShare ? Decimal(1.0) : QStringLiteral("—"), true));

  // What the figures rest on.
  QStringList notes;
  // The first note is always there, even for zero points; the others appear only when their count
  // or list calls for them, so the label is never empty after Fill.
  notes << QStringLiteral("判読した %1 点を使いました。").arg(n.labelled);
  if (n.unlabelled > 0)
    notes << QStringLiteral(
                 "まだ判読していない %1 点は使っていません。番号の順に判読していれば、"
                 "判読した点も各層の無作為標本なので推定は正しく、幅が広いだけです。")
                 .arg(n.unlabelled);
  if (n.unsure > 0)
    notes << QStringLiteral(
                 "「わからない」(?) の %1 点は推定から外しました。見分けにくい点を外すと、"
                 "マップが実際より良く見えることがあります。")
                 .arg(n.unsure);
  // Joins the codes for a note: 2 and 5 become "2、5".
  const auto codes = [](const std::vector<int>& list) {
    QStringList s;
    for (int c : list) s << QString::number(c);
    return s.join(QStringLiteral("、"));
  };
  if (!n.fewerThanTwo.empty())
    notes << K("層（点を選んだときのカテゴリー）%1 は判読した点が 2 点より少ないため、"
               "その層にかかわる標準誤差は求められません（—）。")
                 .arg(codes(n.fewerThanTwo));
  if (!n.withoutLabels.empty())
    notes << QStringLiteral("層 %1 には判読した点がないため、推定から外しました。")
                 .arg(codes(n.withoutLabels));
  if (!n.CoversScene())
    notes << QStringLiteral(
                 "推定に使った層はシーン全体を覆っていません（%1 / %2 画素）。"
                 "面積の割合はその部分に対するものです。")
                 .arg(n.coveredPixels)
                 .arg(n.scenePixels);
  lblNotes->setText(notes.join(QLatin1Char('\n')));
}

QString TfrmPointEstimates::Cell(const QTableWidget* table, int row, int column) {
  // The table gives null for a cell that was never set and for a row or column out of range; both
  // become an empty text.
  const QTableWidgetItem* item = table->item(row, column);
  return item ? item->text() : QString();
}

// Wide enough for the widest of the four tables, so that none has to scroll sideways if the screen
// allows it. The cells are measured as they are now, so a size asked for before Show counts the
// column headers alone.
QSize TfrmPointEstimates::sizeHint() const {
  const QSize least = QDialog::sizeHint();
  int width = 0;
  for (const QTableWidget* t : {grdAccuracy, grdArea, grdCounts, grdProportions}) {
    int w = t->verticalHeader()->sizeHint().width() + 2 * t->frameWidth() + 24;
    for (int c = 0; c < t->columnCount(); ++c) {
      // Without a pixel size the hectare columns take no room here either.
      if (t->isColumnHidden(c)) continue;
      // A column needs the wider of its header and its longest cell, with 16 pixels of padding for
      // the cell text.
      int column = t->horizontalHeader()->sectionSizeHint(c);
      for (int r = 0; r < t->rowCount(); ++r)
        if (const QTableWidgetItem* item = t->item(r, c))
          column = std::max(column, t->fontMetrics().horizontalAdvance(item->text()) + 16);
      w += column;
    }
    width = std::max(width, w);
  }
  // The extra 40 pixels leave room for the tab page and the dialog's margins around the table.
  return {std::max(least.width(), width + 40), std::max(least.height(), 620)};
}

void TfrmPointEstimates::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The preferred size can be larger than a small screen, so the window is fitted each time it is
  // shown.
  FitOnScreen(this);
}

}  // namespace quelvo::checkpoints
