#include "twoband/statistics_dialog.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

#include "scene/picture_widget.h"
#include "scene/ui.h"

namespace quelvo {

namespace {

constexpr int kWidth = 856;
constexpr int kHeight = 702;
constexpr int kRowHeight = 20;
constexpr int kDiagramLeft = 8;
constexpr int kDiagramTop = 182;

QColor ToQColor(Color c) {
  return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

}  // namespace

TfrmCategoryStatistics::TfrmCategoryStatistics(KanaWidth width, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmCategoryStatistics"));
  setWindowTitle(width == KanaWidth::Full ? QStringLiteral("カテゴリー統計")
                                          : QStringLiteral("ｶﾃｺﾞﾘｰ統計"));
  MakeFixedDialog(this, kWidth, kHeight);
  setFont(PixelFont(QStringLiteral("ＭＳ Ｐゴシック"), 12));

  grdCategories = new QTableWidget(this);
  grdCategories->setObjectName(QStringLiteral("grdCategories"));
  grdCategories->setGeometry(8, 8, kWidth - 16, 166);
  grdCategories->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdCategories->setSelectionMode(QAbstractItemView::ContiguousSelection);
  grdCategories->verticalHeader()->hide();
  grdCategories->verticalHeader()->setDefaultSectionSize(kRowHeight);
  grdCategories->horizontalHeader()->setStretchLastSection(true);
  grdCategories->setWordWrap(false);

  imgDiagram =
      new PictureWidget(this, QStringLiteral("imgDiagram"), kDiagramLeft, kDiagramTop, 512, 512);
  // Over the diagram as on the main window, shifted with it.
  const int dx = kDiagramLeft - 8, dy = kDiagramTop - 8;
  lblAxes[2] =
      MakeAxisLabel(this, QStringLiteral("lblAxis3"), 192 + dx, 496 + dy, QStringLiteral("100"));
  lblAxes[3] =
      MakeAxisLabel(this, QStringLiteral("lblAxis4"), 392 + dx, 496 + dy, QStringLiteral("200"));
  lblAxes[4] =
      MakeAxisLabel(this, QStringLiteral("lblAxis5"), 8 + dx, 312 + dy, QStringLiteral("100"));
  lblAxes[5] =
      MakeAxisLabel(this, QStringLiteral("lblAxis6"), 8 + dx, 112 + dy, QStringLiteral("200"));
  lblAxes[0] = MakeAxisLabel(this, QStringLiteral("lblAxis1"), 507 + dx, 496 + dy, QString());
  lblAxes[1] = MakeAxisLabel(this, QStringLiteral("lblAxis2"), 8 + dx, 8 + dy, QString());

  const int right = kDiagramLeft + 512 + 8;
  lblScene = MakeLabel(this, QStringLiteral("lblScene"), right, kDiagramTop, QString());
  lblScene->setWordWrap(true);
  lblScene->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lblScene->setGeometry(right, kDiagramTop, kWidth - 8 - right, 72);

  memNotes = new QPlainTextEdit(this);
  memNotes->setObjectName(QStringLiteral("memNotes"));
  memNotes->setReadOnly(true);
  memNotes->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memNotes->setGeometry(right, kDiagramTop + 80, kWidth - 8 - right, 512 - 80 - 32);

  btnOk = new QPushButton(QStringLiteral("OK"), this);
  btnOk->setObjectName(QStringLiteral("btnOk"));
  btnOk->setGeometry(kWidth - 8 - 75, kDiagramTop + 512 - 24, 75, 24);
  btnOk->setDefault(true);
  connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmCategoryStatistics::SetColumns(const QStringList& captions, const QList<int>& widths) {
  grdCategories->setColumnCount(static_cast<int>(captions.size()));
  grdCategories->setHorizontalHeaderLabels(captions);
  for (int c = 0; c < widths.size() && c < captions.size(); ++c)
    grdCategories->setColumnWidth(c, widths[c]);
}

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
  SetRightAlignedText(lblAxes[0], firstBand, kDiagramLeft + 505);
  SetAutoSizeText(lblAxes[1], secondBand);
}

QString TfrmCategoryStatistics::Cell(int row, int column) const {
  const QTableWidgetItem* item = grdCategories->item(row, column);
  return item ? item->text() : QString();
}

int TfrmCategoryStatistics::RowCount() const {
  return grdCategories->rowCount();
}

void TfrmCategoryStatistics::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  CentreOnScreen(this);
}

QString SceneFilesText(const SceneSource& scene) {
  const auto name = [](const PlaneSource& p) {
    if (p.path.empty()) return QStringLiteral("（なし）");
    const QString file = QFileInfo(QString::fromStdString(p.path)).fileName();
    return p.whole ? file : file + QStringLiteral("（読み込みに失敗）");
  };
  return name(scene.first) + QStringLiteral(" / ") + name(scene.second);
}

}  // namespace quelvo
