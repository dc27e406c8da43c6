// The main window both two-band programs share: the colour composite of two
// bands, the scatter diagrams, the views with the rectangle drag on the
// composite, the category group and the category map. What each command does
// to the menus, pictures, labels and message line is a row of data
// (twoband/window_state.h) that SetState applies. A program derives its
// window from this one and configures it with a TwoBandProgram: its caption,
// its katakana width, its own menu items, its state rows and its version
// data; its commands are methods of its own that do their work and name
// their state row.
#pragma once

#include <QHash>
#include <QMainWindow>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "scene/about_dialog.h"
#include "scene/band_file.h"
#include "scene/errors.h"
#include "scene/histogram.h"
#include "scene/modal.h"
#include "scene/stretch.h"
#include "twoband/categories.h"
#include "twoband/category_map.h"
#include "twoband/category_report.h"
#include "twoband/scatter.h"
#include "twoband/window_state.h"

class QAction;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;

namespace quelvo {

class ColorSwatch;
class MagnifierWindow;
class PictureWidget;
class TfrmInfo;
namespace classfile {
enum class Program;  // the program a classification file belongs to
struct Classification;
struct OpenedClassification;
}  // namespace classfile
namespace checkpoints {
struct MakePointsEntries;
}  // namespace checkpoints

// The drag on a picture (the overlay, or imgSetCategory where a program drags
// on the diagram), in pixels of the dragged picture; positions may lie outside
// it while a button is held.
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
  // What the last Open gave each plane, for keeping the classification in a
  // file: the display range the composite was painted with (first, second)
  // and the second band's header.
  std::array<DisplayRange, 2> BandRanges{};
  std::array<std::uint8_t, kHeaderSize> SecondBandHeader{};
};

// A menu item a program adds to the shared window, enabled or disabled at
// start, placed before another item of the menu (nullptr: at its end),
// optionally after a separator of its own.
struct ProgramItem {
  const char* menu;    // object name: "FileMenu", "OperationMenu", "HelpMenu", ...
  const char* before;  // object name of the item it goes before; nullptr: last
  const char* name;    // its object name, the name its state rows use
  const char* caption;
  bool enabled = false;
  bool separatorBefore = false;
  bool checkable = false;  // carries a check mark of its own (its rows set it)
};

// What makes the shared window one program's window; plain data the program
// keeps for the whole run.
struct TwoBandProgram {
  const char* caption;              // the window title
  KanaWidth kanaWidth;              // of the error texts
  const char* categoryViewCaption;  // the view of imgSetCategory
  std::span<const ProgramItem> items;
  // Rows of the program's own commands, and of its own items in the shared
  // commands (under the shared command names: window_state.h).
  std::span<const StateRow> states;
  const VersionInfo* version;
};

class TwoBandMainForm : public QMainWindow {
  Q_OBJECT
 public:
  ~TwoBandMainForm() override;

  KanaWidth kanaWidth() const { return program_.kanaWidth; }
  TwoBandData& data() { return *data_; }
  const TwoBandData& data() const { return *data_; }

  // Commands of the shared window.
  void OpenItemClick();
  void ImageItemClick();
  void WholeScatterItemClick();
  void PartScatterItemClick();
  void CategoryItemClick();
  void CategoryMapItemClick();
  virtual void MakeScatterItemClick();
  void PaintCategoryMapItemClick();
  // The view menu's additions, items of the programs named "MagnifierItem"
  // and "RestretchItem": the magnifier shown or closed (the item's check
  // mark follows the window; closing the window clears it), and the two
  // display-range dialogs asked again over the kept ranges, which paint the
  // composite and the overlay (the outlines on it kept) anew and change
  // nothing else.
  void MagnifierItemClick();
  void RestretchItemClick();
  // The magnifier, made when first shown (nullptr before).
  MagnifierWindow* Magnifier() const { return magnifier_; }
  // The evaluation menu.
  void AccuracyItemClick();
  void SaveCategoryMapItemClick();
  // Check points (twoband/main_form_checkpoints.cpp): drawn from the painted
  // map, labelled by eye over the composite, and the painted map assessed
  // with them.
  void MakePointsItemClick();
  void LabelPointsItemClick();
  void PointEstimatesItemClick();
  void imgMapOverlayMouseDown(int X, int Y);
  void imgMapOverlayMouseMove(int X, int Y);
  void imgMapOverlayMouseUp(int X, int Y);

  // Classification files (.qcls): "分類ﾌｧｲﾙを開く(&L)..." and
  // "分類ﾌｧｲﾙ保存(&S)...".
  void OpenClassificationItemClick();
  void SaveClassificationItemClick();
  // Opening: the bands are opened with the file's ranges (no prompt, no
  // dialog), then the program sets what the student's steps (the category
  // command, the names typed, the swatch clicks and drags) left, without
  // doing them again, and applies the state of the phase they end in. The file and its bands are
  // read and checked first: on any fault one message names the file and what is wrong, and the
  // window stays as it was.
  void OpenClassificationFile(const QString& path);
  // Writes what reproduces the classification of the window to path (no
  // question); a fault is shown in the error box.
  void SaveClassificationFile(const QString& path);
  // Open with the two band files named instead of the prompts and the file
  // dialogs; each range is asked in its display-range dialog as Open asks it.
  void OpenBandFiles(const QString& first, const QString& second);
  // The command line: one file opens as a classification, two as the bands;
  // a failure is shown as the menu command shows it.
  void OpenFromCommandLine(const QStringList& files);

  // Whether the window holds a classification that "分類ﾌｧｲﾙ保存(&S)..."
  // would save and that differs from what was last saved or opened (what the
  // save would write now against what it wrote then).
  bool ClassificationUnsaved() const;

  // Shows or hides the six axis labels; showing brings them to the front.
  void ShowScatterLabels(bool visible);

  // Sets the window as the rows of the command say: the shared row, then the
  // program's. given is the message of a row whose message the handler gives.
  void SetState(std::string_view command, const QString& given = QString());
  // A menu item, picture, menu or the group by its object name; nullptr when
  // the window has none of that name.
  QObject* Control(std::string_view name) const;
  QAction* Item(std::string_view name) const;

  // Whether the evaluation menu is held open with the category statistics
  // alone (the state a failed classification leaves).
  bool OnlyStatisticsOffered() const { return onlyStatistics_; }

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

  // The main menu, with the programs' own items (ProgramItem) among these.
  QMenu* FileMenu = nullptr;
  QAction* OpenItem = nullptr;
  QAction* SavePictureItem = nullptr;
  QAction* OpenClassificationItem = nullptr;
  // Enabled while the window holds a classification to save (the program
  // says when) over two band files read whole.
  QAction* SaveClassificationItem = nullptr;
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
  QAction* PaintCategoryMapItem = nullptr;
  // The evaluation menu, between the operation and help menus: enabled when
  // the view menu is, so it offers nothing while a phase keeps the student on
  // one road (box setting, training, drags); the one exception is the state a
  // failed "判別ﾏｯﾌﾟ計算(&D)" leaves, where it offers only the category
  // statistics (read-only), which say which category failed and why.
  QMenu* EvaluateMenu = nullptr;
  QAction* AccuracyItem = nullptr;
  QAction* SaveCategoryMapItem = nullptr;
  // The check points: drawing them and the assessment with them once a map
  // is painted; labelling whenever the menu is offered.
  QAction* N3 = nullptr;
  QAction* MakePointsItem = nullptr;
  QAction* LabelPointsItem = nullptr;
  QAction* PointEstimatesItem = nullptr;
  QAction* N2 = nullptr;
  // "ｶﾃｺﾞﾘｰ統計(&S)...": enabled once a category exists (the program says
  // when: a box set, a training area taken).
  QAction* CategoryStatisticsItem = nullptr;
  QMenu* HelpMenu = nullptr;
  QAction* About1 = nullptr;
  QAction* InfoItem = nullptr;

  FileDialogState OpenDialog;
  FileDialogState SaveDialog;
  FileDialogState CategoryMapDialog;  // where category maps are saved
  FileDialogState ReferenceDialog;    // the reference data of the accuracy check
  FileDialogState AccuracyCsvDialog;  // where its tables are saved
  // The accuracy dialog's choice to assess the reference codes outside 1..6
  // as no category: off at the start, kept for the run.
  bool AccuracyOtherAsNone = false;
  // The check points: where they are written, the file labelled or
  // assessed, and the reference band that labels them all.
  FileDialogState PointsSaveDialog;
  // What was typed in 検証点の作成, for its next showing in this run.
  std::shared_ptr<checkpoints::MakePointsEntries> MakePointsTyped;
  FileDialogState PointsOpenDialog;
  FileDialogState PointsReferenceDialog;
  FileDialogState PointEstimatesCsvDialog;  // where the estimates are saved
  FileDialogState ClassificationOpenDialog;
  FileDialogState ClassificationSaveDialog;
  // The version and scene-information dialogs, made when first shown.
  TAboutBox& AboutBox();
  TfrmInfo& frmInfo();

 protected:
  TwoBandMainForm(const TwoBandProgram& program, Modal& modal);

  Modal& modal() { return modal_; }

  // --- Hooks for the programs ---
  // Open: Code := k and Color := CategoryColors[k] in records 1..6.
  virtual void ResetCategoryCodesAndColors() = 0;
  // The colours of records 0..6 as the category table holds them.
  virtual CategoryColorTable CategoryColorsOfTable() const = 0;
  // A released mouse button over swatch 1..6 (only while grpCategory is on).
  virtual void CategorySwatchClicked(int code) { (void)code; }
  // What a finished drag on the overlay does, between the hourglass and the
  // default cursor: the rectangle's scatter diagram unless the program has
  // a drag of its own on the overlay.
  virtual void OverlayDragEnds(int X, int Y) { RectangleScatter(X, Y); }
  // "ｶﾃｺﾞﾘｰ統計(&S)...": each program shows what its classifier holds.
  virtual void CategoryStatisticsItemClick() {}
  // --- Classification files: each program's part ---
  virtual classfile::Program ClassificationProgram() const;
  // Whether the program holds a classification to save.
  virtual bool HasClassification() const { return false; }
  // Adds the program's part to the classification being saved.
  virtual void AddClassification(classfile::Classification& classification) const {
    (void)classification;
  }
  // What the window cannot take, checked before the window is touched;
  // raises classfile::ClassFileError.
  virtual void CheckApplicable(const classfile::Classification& classification) const {
    (void)classification;
  }
  // What the student's steps left, set after the bands are opened.
  virtual void ApplyClassification(const classfile::Classification& classification) {
    (void)classification;
  }

  // --- Helpers for the programs' commands ---
  // Connects a menu item to a command run through the default error handler.
  void Connect(QAction* item, std::function<void()> command);
  void Connect(std::string_view item, std::function<void()> command);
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
  // The rectangle's scatter diagram at the end of a drag on the overlay.
  void RectangleScatter(int X, int Y);
  // imgSetCategory := the whole-scene diagram with the feature-space map's
  // coded cells in their categories' colours.
  void DrawFeatureSpaceMap();
  void ClearFeatureSpaceMap();
  // The steps of Open, each usable on its own (a scene opened from files
  // named elsewhere than in the dialogs): the state of a fresh scene; one
  // band file read into its plane with the header fields, giving its
  // histogram; the range asked in a new display-range dialog; the composite
  // painted through two ranges; and the whole-scene diagram, the emptied
  // notes and the fresh overlay that end it.
  void StartOpen();
  BandHistogram ReadBand(const QString& path, BandPlane& plane, bool first);
  DisplayRange AskRange(const BandHistogram& histogram);
  // The range asked again for a band already read: its histogram, the
  // fields starting at the kept range, which stays where nothing is read.
  DisplayRange AskRangeAgain(const BandPlane& plane, DisplayRange kept);
  void ShowComposite(DisplayRange firstRange, DisplayRange secondRange);
  void FinishOpen();
  // Holds the evaluation menu open with the category statistics alone (a
  // classification that failed), or lets it follow the view menu again.
  void OfferOnlyStatistics(bool only);
  // The six names typed into the edit fields.
  void TypeNames(const classfile::Classification& classification);
  // Offers the classification's save when there is one to save.
  void UpdateClassificationItems();
  // Notes the classification as it is now as the one kept in file (just
  // saved there or opened from there).
  void KeepClassificationAsIs(const std::string& file);

  // Closing (the close box or "終了(&X)") with unsaved work asks
  // "分類を保存しますか？": 保存 runs the save and closes only when it went
  // well, 保存しない closes, キャンセル keeps the window open.
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateControls();
  void CreateCategoryGroup(QWidget* parent);
  void CreateMenus();
  void CreateEvaluateMenu();
  void CreateCheckPointItems();
  void AddProgramItems();
  void ConnectCommands();
  // Every control a state row may name, by object name; checks the rows.
  void RegisterControls();
  void Apply(const StateChange& change);
  // The header of a band file just read taken into the fields and the
  // scene's source, as Open takes it.
  void TakeBandHeader(const QString& path, bool first);
  // Open from a classification file whose bands are read already.
  void OpenClassification(const classfile::OpenedClassification& opened, const QString& path);
  classfile::Classification CurrentClassification(const std::string& classFile) const;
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
  // The check-point items: drawing and assessing with a map offered, the
  // labelling whenever the menu offers more than the category statistics.
  void UpdateCheckPointItems(bool mapOffered);
  // The folder of the band file read last, where the evaluation's file
  // dialogs start the first time.
  QString BandFolder() const;

  const TwoBandProgram& program_;
  Modal& modal_;
  std::unique_ptr<TwoBandData> data_;
  QHash<QString, QObject*> controls_;
  WindowGroups groups_;
  bool onlyStatistics_ = false;
  // The classification file saved or opened last, and the text the save
  // gave or would have given then.
  std::string keptFile_;
  std::optional<std::string> keptText_;
  std::unique_ptr<TAboutBox> aboutBox_;
  std::unique_ptr<TfrmInfo> frmInfo_;
  MagnifierWindow* magnifier_ = nullptr;  // a child top-level window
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
