// "検証点の判読(&I)...": check points labelled by eye, one at a time, in the
// order of the points file and blind to the map (the category a map gives
// the point is never shown). For the point, a magnified view of the
// composite around it (the display ranges the window shows), where it lies
// in the scene, and a button per category with its colour and name (keys
// 1..6), one for none of them (key 0) and one for unsure (key ?, written
// "?", left out of the estimates). Every label given is written to
// the file at once, carefully, so that nothing is lost when the program
// ends; a half-labelled file opens at its first unlabelled point. A teacher
// can fill every label from a reference band file instead.
#pragma once

#include <QDialog>
#include <QString>
#include <array>

#include "checkpoints/dialog_support.h"
#include "checkpoints/points_file.h"
#include "scene/bitmap.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace quelvo {

class Modal;
class PictureWidget;
struct FileDialogState;

namespace checkpoints {

// The magnified view, 248 x 248: the composite at 4, 8 or 16 times (some 62,
// 31 or 15 pixels across), at 8 times when the dialog opens.
constexpr std::array<int, 3> kLabelZooms = {4, 8, 16};
constexpr int kLabelZoom = 8;
constexpr int kMagnifiedPixels = 31;
constexpr int kMagnifiedSize = kLabelZoom * kMagnifiedPixels;  // 248
// The overview, 256 x 200: the scene at half size, or the part around the
// point at twice (128 x 100 pixels, wider than the magnified view shows).
constexpr int kOverviewWidth = kBandWidth / 2;
constexpr int kOverviewHeight = kBandHeight / 2;
constexpr int kAroundZoom = 2;

// The overview: the composite at half size, with a frame around the part the
// magnified view shows at zoom and a cross on the point (column and line
// 1-based).
Bitmap OverviewPicture(const Bitmap& composite, int column, int line, int zoom = kLabelZoom);
// The overview around the point: the composite at kAroundZoom times centred
// on it, with a frame around the part the magnified view shows at zoom.
Bitmap AroundPicture(const Bitmap& composite, int column, int line, int zoom);

class TfrmLabelPoints : public QDialog {
  Q_OBJECT
 public:
  // Texts in the program's katakana width; the reference band file of the
  // teacher's filling is chosen in referenceDialog through modal, which also
  // shows every failure.
  TfrmLabelPoints(Modal& modal, KanaWidth width, FileDialogState& referenceDialog,
                  QWidget* parent = nullptr);

  // The file at path, read as file, shown over the composite (512 x 400) at
  // its first unlabelled point (the first point when none is left).
  void Start(const Bitmap& composite, const CategoryLook& look, const QString& path,
             PointsFile file);

  // The point shown gets the code (0..6) and the file is written; then the
  // next unlabelled point after it comes (the file's order, from its start
  // again after the last). A failed write takes the label back.
  void GiveLabel(int code);
  // The point shown is labelled "?" (unsure): left out of the estimates.
  void GiveUnsure();
  void BackClick();  // the point before in the file's order
  void NextClick();  // the point after
  void SkipClick();  // the next unlabelled point, this one left unlabelled
  // The labels from a reference band file (1..6 kept, any other code 0): of
  // the points not labelled yet, and of the hand-labelled ones too when the
  // teacher answers yes to the question naming their number. A file that
  // cannot be a reference is refused.
  void FillFromReferenceClick();

  // The magnified view's zoom (4, 8 or 16), chosen by the radio buttons.
  int zoom() const;
  // The magnified view and the overview redrawn for the point shown.
  void ShowPictures();

  const PointsFile& file() const { return file_; }
  int current() const { return current_; }  // index into file().points

  QLabel* lblPoint = nullptr;     // which point, where
  QLabel* lblProgress = nullptr;  // "45 / 160"
  QLabel* lblLabel = nullptr;     // the label given, when there is one
  PictureWidget* imgMagnified = nullptr;
  PictureWidget* imgOverview = nullptr;
  std::array<QRadioButton*, 3> rdoZoom{};       // 4, 8, 16 times
  QCheckBox* chkAround = nullptr;               // the overview around the point
  std::array<QPushButton*, kCodes> btnCodes{};  // by code; 0 is "none of them"
  QPushButton* btnUnsure = nullptr;             // "?": cannot tell
  QPushButton* btnBack = nullptr;
  QPushButton* btnNext = nullptr;
  QPushButton* btnSkip = nullptr;
  QPushButton* btnFill = nullptr;
  QPushButton* btnClose = nullptr;

 protected:
  // Keys 0..6 give their label wherever the focus is in the dialog.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void ShowPoint();
  void Write();
  int NextUnlabelled(int after) const;  // -1 when none
  QString K(const char* fullWidth) const;

  Modal& modal_;
  KanaWidth width_;
  FileDialogState& referenceDialog_;
  Bitmap composite_;
  CategoryLook look_;
  QString path_;
  PointsFile file_;
  int current_ = 0;
};

}  // namespace checkpoints
}  // namespace quelvo
