// The main window Tavisk and Pelundra share: the colour composite of two
// bands, the scatter diagrams, the views with the rectangle drag on the
// composite, the category group and the category map, with the menu state
// machine of both programs. Each program derives its TMainForm from
// TwoBandMainForm and adds its own commands (Tavisk's category boxes,
// Pelundra's training areas and discriminant map) through the hooks below.
#pragma once

#include <QMainWindow>
#include <array>
#include <functional>
#include <memory>

#include "scene/about_dialog.h"
#include "scene/band_file.h"
#include "scene/errors.h"
#include "scene/modal.h"
#include "scene/stretch.h"
#include "twoband/categories.h"
#include "twoband/category_map.h"
#include "twoband/category_report.h"
#include "twoband/scatter.h"

class QAction;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;

namespace quelvo {

class ColorSwatch;
class PictureWidget;
class TfrmInfo;

// The drag on a picture (the overlay, or Tavisk's imgSetCategory), in pixels
// of the dragged picture; positions may lie outside it while a button is held.
struct DragState {
  Point DragStart;     // where the button went down
  Point DragEnd;       // where it came up
  Point DragPrevious;  // the last move: the far corner of the outline now drawn
  Point DragCurrent;   // the move being handled
  bool Dragging = false;
};

// The program-wide data of a two-band program but its category records, which
// differ between the programs (CategoryTableForm::Categories).
struct TwoBandData {
  BandPlane FirstBandPlane;                             // cyan plane
  BandPlane SecondBandPlane;                            // red plane
  std::array<std::uint8_t, kHeaderSize> HeaderBytes{};  // of the file read last
  SceneHeader Header;                                   // the first band's fields and SecondBand
  DisplayRange Range;                                   // written by the display-range dialog's OK
  quelvo::ScatterHistogram ScatterHistogram;
  quelvo::FeatureSpaceMap FeatureSpaceMap;
  DragState Drag;
  // Pelundra: what a finished drag on the overlay means.
  bool ScatterMode = false;
  bool TrainingMode = false;
  // Pelundra: the last "判別ﾏｯﾌﾟ計算(&D)" failed, and no command has changed
  // the menus since (a new training phase or computation decides anew).
  bool DiscriminantFailed = false;
  // For the category statistics: the files the planes hold, whether a
  // category map has been painted at all in this run, and the files it was
  // last painted from.
  SceneSource Scene;
  bool MapEverPainted = false;
  SceneSource PaintedScene;
  // For the evaluation menu: the first band's header (HeaderBytes ends up
  // holding the second's), the codes of the category map painted last, kept
  // when it is painted, and whether it was painted since the last Open (only
  // then is it offered).
  std::array<std::uint8_t, kHeaderSize> FirstBandHeader{};
  BandPlane CategoryMapCodes;
  bool MapPaintedSinceOpen = false;
};

class TwoBandMainForm : public QMainWindow {
  Q_OBJECT
 public:
  ~TwoBandMainForm() override;

  Program program() const { return program_; }
  bool tavisk() const { return program_ == Program::Tavisk; }
  bool pelundra() const { return program_ == Program::Pelundra; }
  TwoBandData& data() { return *data_; }
  const TwoBandData& data() const { return *data_; }

  // Commands of the shared window.
  void OpenItemClick();
  void ImageItemClick();
  void WholeScatterItemClick();
  void PartScatterItemClick();
  void CategoryItemClick();
  void CategoryMapItemClick();
  void MakeScatterItemClick();
  void PaintCategoryMapItemClick();
  // The evaluation menu.
  void AccuracyItemClick();
  void SaveCategoryMapItemClick();
  void imgMapOverlayMouseDown(int X, int Y);
  void imgMapOverlayMouseMove(int X, int Y);
  void imgMapOverlayMouseUp(int X, int Y);

  // Shows or hides the six axis labels; showing brings them to the front.
  void ShowScatterLabels(bool visible);

  // The client area and its controls, bottom of the stacking order first.
  QWidget* ClientArea = nullptr;
  QFrame* Bevel1 = nullptr;
  PictureWidget* imgWholeScatter = nullptr;
  PictureWidget* imgPartScatter = nullptr;
  PictureWidget* imgSetCategory = nullptr;
  PictureWidget* imgMapOverlay = nullptr;
  QLabel* lblMessage = nullptr;
  PictureWidget* imgColorImage = nullptr;
  QLabel* lblScatter3 = nullptr;
  QLabel* lblScatter4 = nullptr;
  QLabel* lblScatter5 = nullptr;
  QLabel* lblScatter6 = nullptr;
  QLabel* lblScatter1 = nullptr;
  QLabel* lblScatter2 = nullptr;
  PictureWidget* imgCategoryMap = nullptr;
  PictureWidget* imgSavePic = nullptr;
  QGroupBox* grpCategory = nullptr;
  std::array<ColorSwatch*, 7> swatches{};  // by code 1..6
  ColorSwatch* shpBlue = nullptr;
  ColorSwatch* shpCyan = nullptr;
  ColorSwatch* shpGreen = nullptr;
  ColorSwatch* shpYellow = nullptr;
  ColorSwatch* shpRed = nullptr;
  ColorSwatch* shpMagenta = nullptr;
  std::array<QLineEdit*, 7> edits{};  // Edit1..Edit6 by code 1..6
  QLineEdit* Edit1 = nullptr;
  QLineEdit* Edit2 = nullptr;
  QLineEdit* Edit3 = nullptr;
  QLineEdit* Edit4 = nullptr;
  QLineEdit* Edit5 = nullptr;
  QLineEdit* Edit6 = nullptr;

  // The main menu. MakeCategoryItem exists in Tavisk only, TrainingAreaItem
  // and DiscriminantItem in Pelundra only (nullptr in the other program).
  QMenu* FileMenu = nullptr;
  QAction* OpenItem = nullptr;
  QAction* SavePictureItem = nullptr;
  QAction* N1 = nullptr;
  QAction* ExitItem = nullptr;
  QMenu* ViewMenu = nullptr;
  QAction* ImageItem = nullptr;
  QAction* WholeScatterItem = nullptr;
  QAction* PartScatterItem = nullptr;
  QAction* CategoryItem = nullptr;
  QAction* CategoryMapItem = nullptr;
  QMenu* OperationMenu = nullptr;
  QAction* MakeScatterItem = nullptr;
  QAction* MakeCategoryItem = nullptr;
  QAction* TrainingAreaItem = nullptr;
  QAction* DiscriminantItem = nullptr;
  QAction* PaintCategoryMapItem = nullptr;
  // The evaluation menu, between the operation and help menus: enabled when
  // the view menu is, so it offers nothing while a phase keeps the student on
  // one road (box setting, training, drags); the one exception is the state a
  // failed "判別ﾏｯﾌﾟ計算(&D)" leaves, where it offers only the category
  // statistics (read-only), which say which category failed and why.
  QMenu* EvaluateMenu = nullptr;
  QAction* AccuracyItem = nullptr;
  QAction* SaveCategoryMapItem = nullptr;
  QAction* N2 = nullptr;
  // "ｶﾃｺﾞﾘｰ統計(&S)...": enabled once a category exists (Tavisk: a box has
  // been set; Pelundra: a training area has been taken).
  QAction* CategoryStatisticsItem = nullptr;
  QMenu* HelpMenu = nullptr;
  QAction* About1 = nullptr;
  QAction* InfoItem = nullptr;

  FileDialogState OpenDialog;
  FileDialogState SaveDialog;
  FileDialogState CategoryMapDialog;  // where category maps are saved
  FileDialogState ReferenceDialog;    // the reference data of the accuracy check
  FileDialogState AccuracyCsvDialog;  // where its tables are saved
  std::unique_ptr<TAboutBox> AboutBox;
  std::unique_ptr<TfrmInfo> frmInfo;

 protected:
  TwoBandMainForm(Program program, Modal& modal);

  Modal& modal() { return modal_; }
  KanaWidth kanaWidth() const {
    return program_ == Program::Tavisk ? KanaWidth::Full : KanaWidth::Half;
  }

  // --- Hooks for the programs ---
  // Open: Code := k and Color := CategoryColors[k] in records 1..6.
  virtual void ResetCategoryCodesAndColors() = 0;
  // The colours of records 0..6 as the category table holds them.
  virtual CategoryColorTable CategoryColorsOfTable() const = 0;
  // A released mouse button over swatch 1..6 (only while grpCategory is on).
  virtual void CategorySwatchClicked(int code) { (void)code; }
  // Pelundra: the training branch of the overlay's mouse-up, run when
  // TrainingMode is set, between the hourglass and the default cursor.
  virtual void TrainingAreaMouseUp(int X, int Y) {
    (void)X;
    (void)Y;
  }
  // "ｶﾃｺﾞﾘｰ統計(&S)...": each program shows what its classifier holds.
  virtual void CategoryStatisticsItemClick() {}

  // --- Helpers for the programs' commands ---
  // Connects a menu item to a command run through the default error handler.
  void Connect(QAction* item, std::function<void()> command);
  // Runs a mouse handler's body through the default error handler.
  void Run(const std::function<void()>& body);
  // The shared drag on any picture: the mouse-down starts it, each move while
  // dragging erases the outline to DragPrevious and draws the one to (X, Y);
  // every move sets DragPrevious.
  void DragMouseDown(int X, int Y);
  void DragMouseMove(PictureWidget* picture, int X, int Y);

  // lblScatter1 := Band, lblScatter2 := SecondBand.
  void SetScatterLabelTexts();
  void SetMessage(const QString& text);
  void EmptyEditFields();
  // Marks one of the five view items (nullptr: none) and clears the others.
  void SetViewCheck(QAction* item);
  // The six pictures: those listed visible, the others hidden.
  void ShowPictures(std::initializer_list<PictureWidget*> shown);
  // imgSetCategory := the whole-scene diagram with the feature-space map's
  // coded cells in their categories' colours.
  void DrawFeatureSpaceMap();
  void ClearFeatureSpaceMap();
  // Pelundra: whether the discriminant computation just chosen failed; the
  // evaluation menu follows.
  void SetDiscriminantFailed(bool failed);

 private:
  void CreateControls();
  void CreateMenus();
  // Reads one band file into the plane, then shows its histogram in a new
  // display-range dialog and returns the range as it stands when it closed.
  DisplayRange ReadBandAndRange(const QString& path, BandPlane& plane, bool first);
  void RectangleScatter(int X, int Y);
  // Notes that a category map has just been painted (the painting keeps its
  // codes), or forgets that one was painted (Open), and offers the evaluation
  // items accordingly.
  void KeepCategoryMap();
  void ForgetCategoryMap();
  // The evaluation menu from what it depends on: enabled when the view menu
  // is or the last computation failed; the accuracy check and the map's save
  // with a painted map, but not after a failed computation. The category
  // statistics item is the programs' own business.
  void UpdateEvaluateMenu();
  // The folder of the band file read last, where the evaluation's file
  // dialogs start the first time.
  QString BandFolder() const;

  Program program_;
  Modal& modal_;
  std::unique_ptr<TwoBandData> data_;
};

// The shared window completed with a program's category table: an array of
// seven records of any type with Code and Color, indexed by code 0..6.
template <class CategoryTable>
class CategoryTableForm : public TwoBandMainForm {
 public:
  CategoryTable Categories{};

 protected:
  using TwoBandMainForm::TwoBandMainForm;
  void ResetCategoryCodesAndColors() override { SetCategoryCodesAndColors(Categories); }
  CategoryColorTable CategoryColorsOfTable() const override {
    return ColorsOfCategories(Categories);
  }
};

}  // namespace quelvo
