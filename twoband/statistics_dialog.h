// The category-statistics dialog of Tavisk and Pelundra: a table with a row
// per category (its colour chip first), the whole-scene scatter diagram with
// what each program draws over it and the diagram's axis labels, a line on the
// scene and notes. The programs fill it; it only shows.
#pragma once

#include <QDialog>
#include <array>

#include "scene/bitmap.h"
#include "scene/errors.h"
#include "twoband/category_report.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace quelvo {

class PictureWidget;

class TfrmCategoryStatistics : public QDialog {
  Q_OBJECT
 public:
  // The caption in the program's katakana width.
  explicit TfrmCategoryStatistics(KanaWidth width, QWidget* parent = nullptr);

  void SetColumns(const QStringList& captions, const QList<int>& widths);
  // A row: the colour as a chip in the first column, then the texts (shown
  // as plain text).
  void AddRow(Color chip, const QStringList& cells);
  void SetScene(const QString& text);
  void SetNotes(const QString& text);
  // The 512 x 512 diagram, with the band names on its axes.
  void SetDiagram(const Bitmap& picture, const QString& firstBand, const QString& secondBand);

  // The text of a cell (column 0 is the chip).
  QString Cell(int row, int column) const;
  int RowCount() const;

  // A second table, of pairs of categories, beside the diagram above the
  // notes; hidden until its columns are set. A row: the two categories'
  // colours as chips in the first two columns, then the texts.
  void SetPairColumns(const QStringList& captions, const QList<int>& widths);
  void AddPairRow(Color first, Color second, const QStringList& cells);
  QString PairCell(int row, int column) const;  // columns 0 and 1 are the chips
  int PairRowCount() const;

  QTableWidget* grdCategories = nullptr;
  PictureWidget* imgDiagram = nullptr;
  // As on the main window: first band at the right end of the horizontal
  // axis, second band at the top of the vertical one, levels 100 and 200.
  std::array<QLabel*, 6> lblAxes{};
  QLabel* lblScene = nullptr;
  QTableWidget* grdPairs = nullptr;
  QPlainTextEdit* memNotes = nullptr;
  QPushButton* btnOk = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FitTableHeight();
  void FitPairsHeight();
};

// The name of category 1..6 as the statistics and the accuracy show it: the
// typed text, or the colour in words where the field is empty.
QString CategoryName(int code, const QString& typed);

// The two band files of a scene by name: "first.dat / second.dat", with a
// word where a plane holds no file or only part of one.
QString SceneFilesText(const SceneSource& scene);

}  // namespace quelvo
