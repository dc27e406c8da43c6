/*
 * Lays out a dialog with a category table on top, a scatter diagram below it, and scene text, an
 * optional pair table and notes beside the diagram. The constructor makes the widgets, and the
 * setters then pour the caller's finished texts, colours and picture into them. Each table needs
 * its columns set before its rows are added, because the row methods drop texts that have no
 * column. Adding a row also recomputes that table's fixed height, and showing the dialog fits the
 * result to the screen.
 */
#include "twoband/statistics_dialog.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "scene/picture_widget.h"
#include "scene/ui.h"
#include "scene/window_fit.h"

namespace quelvo {

namespace {

// Serves both as the tables' section size and as the factor in their height sums, so the two stay
// in step.
constexpr int kRowHeight = 20;
// Room around a cell's text: the style's margins and the grid line.
constexpr int kCellPadding = 16;
// The table's height is that of its rows, at least of this many.
constexpr int kShownRows = 6;
// The diagram's panel: the main window's corner, the diagram at (8, 8).
constexpr int kPanelSize = 8 + 512;
// kPanelSize repeats this offset of 8 as a plain number; a change here or to the top offset has to
// be made there too.
constexpr int kDiagramLeft = 8;
constexpr int kDiagramTop = 8;
// The scene and the notes beside the diagram.
constexpr int kSideWidth = 312;

QColor ToQColor(Color c) {
  return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

}  // namespace

TfrmCategoryStatistics::TfrmCategoryStatistics(KanaWidth width, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmCategoryStatistics"));
  setWindowTitle(width == KanaWidth::Full ? QStringLiteral("カテゴリー統計")
                                          : QStringLiteral("ｶﾃｺﾞﾘｰ統計"));
  // setWindowFlags replaces the whole set, so each wanted title-bar button is named; there is none
  // for minimising.
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
  setSizeGripEnabled(true);
  setFont(PixelFont(QStringLiteral("ＭＳ Ｐゴシック"), 12));

  grdCategories = new QTableWidget(this);
  grdCategories->setObjectName(QStringLiteral("grdCategories"));
  grdCategories->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdCategories->setSelectionMode(QAbstractItemView::ContiguousSelection);
  grdCategories->verticalHeader()->hide();
  grdCategories->verticalHeader()->setDefaultSectionSize(kRowHeight);
  grdCategories->horizontalHeader()->setStretchLastSection(true);
  // Rows have a fixed height, so a wrapped second line would be cut off.
  grdCategories->setWordWrap(false);
  grdCategories->setTextElideMode(Qt::ElideNone);
  grdCategories->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // The dialog asks for every column whole; the screen may give less.
  grdCategories->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
  // With no rows yet this gives the table its starting height, that of six rows.
  FitTableHeight();

  // The diagram and its axis labels on a panel laid out as the main window's
  // corner, so that the labels sit where they sit there; where the dialog is
  // smaller than the panel, it scrolls.
  auto* panel = new QWidget;
  panel->setObjectName(QStringLiteral("pnlDiagram"));
  // 8 + 512 = 520, so the diagram ends flush with the panel's right and bottom edges. The panel
  // has no layout: its children keep the pixel positions given below.
  panel->setFixedSize(kPanelSize, kPanelSize);
  imgDiagram =
      new PictureWidget(panel, QStringLiteral("imgDiagram"), kDiagramLeft, kDiagramTop, 512, 512);
  // A level is two pixels wide, so the labels for 100 and 200 stand 200 pixels apart: 192 and 392
  // across, 312 and 112 going up. The labels lie over the picture and are made after it, since
  // later siblings stack on top.
  lblAxes[2] = MakeAxisLabel(panel, QStringLiteral("lblAxis3"), 192, 496, QStringLiteral("100"));
  lblAxes[3] = MakeAxisLabel(panel, QStringLiteral("lblAxis4"), 392, 496, QStringLiteral("200"));
  lblAxes[4] = MakeAxisLabel(panel, QStringLiteral("lblAxis5"), 8, 312, QStringLiteral("100"));
  lblAxes[5] = MakeAxisLabel(panel, QStringLiteral("lblAxis6"), 8, 112, QStringLiteral("200"));
  // The two band names start empty and are filled in by SetDiagram. Array indexes run one behind
  // the object names: lblAxes[0] is lblAxis1.
  lblAxes[0] = MakeAxisLabel(panel, QStringLiteral("lblAxis1"), 507, 496, QString());
  lblAxes[1] = MakeAxisLabel(panel, QStringLiteral("lblAxis2"), 8, 8, QString());
  auto* diagramScroll = new PictureScrollArea(panel, this);
  diagramScroll->setObjectName(QStringLiteral("scrDiagram"));

  lblScene = new QLabel(this);
  lblScene->setObjectName(QStringLiteral("lblScene"));
  // Plain text keeps characters such as < or & in a file name from being read as markup.
  lblScene->setTextFormat(Qt::PlainText);
  lblScene->setWordWrap(true);
  lblScene->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lblScene->setMinimumWidth(kSideWidth);

  grdPairs = new QTableWidget(this);
  grdPairs->setObjectName(QStringLiteral("grdPairs"));
  grdPairs->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdPairs->setSelectionMode(QAbstractItemView::ContiguousSelection);
  grdPairs->verticalHeader()->hide();
  grdPairs->verticalHeader()->setDefaultSectionSize(kRowHeight);
  grdPairs->horizontalHeader()->setStretchLastSection(true);
  grdPairs->setWordWrap(false);
  grdPairs->setMinimumWidth(kSideWidth);
  // An explicitly hidden child stays hidden when the dialog is shown and takes no room in the
  // layout; SetPairColumns brings it up.
  grdPairs->hide();

  memNotes = new QPlainTextEdit(this);
  memNotes->setObjectName(QStringLiteral("memNotes"));
  memNotes->setReadOnly(true);
  // The editor wraps its lines at its own width, so the bar would have nothing to scroll.
  memNotes->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memNotes->setMinimumWidth(kSideWidth);

  btnOk = new QPushButton(QStringLiteral("OK"), this);
  btnOk->setObjectName(QStringLiteral("btnOk"));
  btnOk->setMinimumSize(75, 24);
  btnOk->setDefault(true);
  connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);

  // The table on top; below it the diagram, and beside it the scene, the
  // notes and OK.
  auto* side = new QVBoxLayout;
  side->addWidget(lblScene);
  side->addWidget(grdPairs);
  // The notes take the spare height of this column.
  side->addWidget(memNotes, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnOk);
  side->addLayout(buttons);
  auto* lower = new QHBoxLayout;
  lower->setSpacing(0);
  // Extra width goes to the diagram's side; the column beside it has stretch 0.
  lower->addWidget(diagramScroll, 1);
  lower->addSpacing(8);
  lower->addLayout(side, 0);
  auto* layout = new QVBoxLayout(this);
  // No margin at the left or top: the panel already holds the diagram 8 pixels in, and the table
  // gets its own 8 from the layout around it.
  layout->setContentsMargins(0, 0, 8, 8);
  layout->setSpacing(0);
  auto* top = new QHBoxLayout;
  top->setContentsMargins(8, 8, 0, 0);
  top->addWidget(grdCategories);
  layout->addLayout(top);
  layout->addLayout(lower, 1);
}

// The captions include the chip column. The lists may differ in length: surplus widths are
// ignored, and columns without one keep their default. The last column stretches whatever width it
// is given.
void TfrmCategoryStatistics::SetColumns(const QStringList& captions, const QList<int>& widths) {
  grdCategories->setColumnCount(static_cast<int>(captions.size()));
  grdCategories->setHorizontalHeaderLabels(captions);
  for (int c = 0; c < widths.size() && c < captions.size(); ++c)
    grdCategories->setColumnWidth(c, widths[c]);
}

// Text i goes to column i + 1. With four columns three texts fit and a fourth is dropped; with
// fewer texts the remaining cells get no item and read back as empty.
void TfrmCategoryStatistics::AddRow(Color chip, const QStringList& cells) {
  const int row = grdCategories->rowCount();
  grdCategories->insertRow(row);
  auto* chipItem = new QTableWidgetItem();
  chipItem->setBackground(ToQColor(chip));
  grdCategories->setItem(row, 0, chipItem);
  for (int c = 0; c < cells.size() && c + 1 < grdCategories->columnCount(); ++c) {
    auto* item = new QTableWidgetItem(cells[c]);
    item->setToolTip(cells[c]);  // the whole text where the column is too narrow
    // Numbers line up on the right; the name column keeps to the left.
    item->setTextAlignment(c == 0 ? (Qt::AlignLeft | Qt::AlignVCenter)
                                  : (Qt::AlignRight | Qt::AlignVCenter));
    grdCategories->setItem(row, c + 1, item);
  }
  FitTableHeight();
  // The name whole: its column widens to the longest (the table then scrolls).
  if (!cells.isEmpty() && grdCategories->columnCount() > 1) {
    // The column only grows. A name 150 pixels wide needs 166, so a column of 120 becomes 166, and
    // a later name of 100 leaves it there.
    const int need = grdCategories->fontMetrics().horizontalAdvance(cells[0]) + kCellPadding;
    if (need > grdCategories->columnWidth(1)) grdCategories->setColumnWidth(1, need);
  }
}

// Two rows still give 6 x 20 = 120 pixels of rows, nine give 180. The height is fixed, so this
// must run again after each added row.
void TfrmCategoryStatistics::FitTableHeight() {
  // Every row without scrolling, and room for the scroll bar long names bring.
  const int rows = std::max(grdCategories->rowCount(), kShownRows);
  const int bar = grdCategories->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  grdCategories->setFixedHeight(grdCategories->horizontalHeader()->sizeHint().height() +
                                rows * kRowHeight + 2 * grdCategories->frameWidth() + bar);
}

// Also makes the pair table visible, so a program without pairs simply never calls this.
void TfrmCategoryStatistics::SetPairColumns(const QStringList& captions, const QList<int>& widths) {
  grdPairs->setColumnCount(static_cast<int>(captions.size()));
  grdPairs->setHorizontalHeaderLabels(captions);
  for (int c = 0; c < widths.size() && c < captions.size(); ++c)
    grdPairs->setColumnWidth(c, widths[c]);
  grdPairs->show();
  FitPairsHeight();
}

void TfrmCategoryStatistics::AddPairRow(Color first, Color second, const QStringList& cells) {
  const int row = grdPairs->rowCount();
  grdPairs->insertRow(row);
  for (int c : {0, 1}) {
    auto* chip = new QTableWidgetItem();
    chip->setBackground(ToQColor(c == 0 ? first : second));
    grdPairs->setItem(row, c, chip);
  }
  // Text i goes to column i + 2. With five columns, i = 2 lands in column 4 and is right-aligned.
  // The test uses the table's column count, so a row with too few texts has none on the right.
  for (int c = 0; c < cells.size() && c + 2 < grdPairs->columnCount(); ++c) {
    auto* item = new QTableWidgetItem(cells[c]);
    item->setToolTip(cells[c]);
    // The last column holds the number; the texts keep to the left.
    item->setTextAlignment(c + 3 == grdPairs->columnCount() ? (Qt::AlignRight | Qt::AlignVCenter)
                                                            : (Qt::AlignLeft | Qt::AlignVCenter));
    grdPairs->setItem(row, c + 2, item);
  }
  FitPairsHeight();
}

// An empty table keeps the height of one row, 20 pixels; four rows give 80, and fifteen stop at
// 120. No room is added for a horizontal scroll bar, unlike in FitTableHeight.
void TfrmCategoryStatistics::FitPairsHeight() {
  // Up to six rows shown (the fifteen pairs of six categories scroll).
  const int rows = std::clamp(grdPairs->rowCount(), 1, kShownRows);
  grdPairs->setFixedHeight(grdPairs->horizontalHeader()->sizeHint().height() + rows * kRowHeight +
                           2 * grdPairs->frameWidth());
}

// An unfilled cell or a position outside the table has no item and gives an empty string; so do
// the chips, which carry colour but no text.
QString TfrmCategoryStatistics::PairCell(int row, int column) const {
  const QTableWidgetItem* item = grdPairs->item(row, column);
  return item ? item->text() : QString();
}

int TfrmCategoryStatistics::PairRowCount() const {
  return grdPairs->rowCount();
}

void TfrmCategoryStatistics::SetScene(const QString& text) {
  lblScene->setText(text);
}

void TfrmCategoryStatistics::SetNotes(const QString& text) {
  memNotes->setPlainText(text);
}

void TfrmCategoryStatistics::SetDiagram(const Bitmap& picture, const QString& firstBand,
                                        const QString& secondBand) {
  imgDiagram->assign(picture);
  // The right end is held at 513, so a longer name grows to the left instead of past the panel's
  // edge.
  SetRightAlignedText(lblAxes[0], firstBand, 513);
  SetAutoSizeText(lblAxes[1], secondBand);
}

QString TfrmCategoryStatistics::Cell(int row, int column) const {
  const QTableWidgetItem* item = grdCategories->item(row, column);
  return item ? item->text() : QString();
}

int TfrmCategoryStatistics::RowCount() const {
  return grdCategories->rowCount();
}

// The fit waits until the dialog is shown, when rows and names added beforehand have already
// changed the size it asks for.
void TfrmCategoryStatistics::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FitOnScreen(this);
}

// The std::string argument selects the other overload, so this does not call itself.
QString CategoryName(int code, const QString& typed) {
  return QString::fromStdString(CategoryName(code, typed.toStdString()));
}

// A whole a.dat with no second file gives "a.dat / （なし）". The empty path is tested first, so the
// failure word appears only after a file name.
QString SceneFilesText(const SceneSource& scene) {
  const auto name = [](const PlaneSource& p) {
    if (p.path.empty()) return QStringLiteral("（なし）");
    // Only takes the path text apart; the file need not exist any more.
    const QString file = QFileInfo(QString::fromStdString(p.path)).fileName();
    return p.whole ? file : file + QStringLiteral("（読み込みに失敗）");
  };
  return name(scene.first) + QStringLiteral(" / ") + name(scene.second);
}

}  // namespace quelvo
