// Construction of the two-band main window: its controls in stacking order,
// its menu, and the helpers the commands are built from.
#include "twoband/main_form.h"

#include <QAction>
#include <QFrame>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <stdexcept>

#include "assess/reference_names.h"
#include "scene/command.h"
#include "scene/index_record.h"
#include "scene/info_dialog.h"
#include "scene/picture_export.h"
#include "scene/picture_widget.h"
#include "scene/sample_scene_dir.h"
#include "scene/ui.h"
#include "twoband/color_swatch.h"
#include "twoband/readout_window.h"
#include "twoband/rubber_band.h"

namespace quelvo {

namespace {

constexpr int kClientWidth = 721;
constexpr int kClientHeight = 561;
// The right edge lblScatter1 keeps whatever its text.
constexpr int kScatter1RightEdge = 513;

const QString kAllFilesFilter = QStringLiteral("すべてのﾌｧｲﾙ (*.*)|*.*");

// The object name matters beyond display: RegisterControls files the item under it, and
// AddProgramItems finds its insertion point by it.
QAction* AddItem(QMenu* menu, const QString& name, const QString& caption, bool enabled) {
  QAction* item = menu->addAction(caption);
  item->setObjectName(name);
  item->setEnabled(enabled);
  return item;
}

}  // namespace

// Sets up the dialogs, then builds controls and menus. RegisterControls has to follow both,
// because it files widgets and menu items by name, including the items that the program's own
// table adds, and checks the state rows against those names.
TwoBandMainForm::TwoBandMainForm(const TwoBandProgram& program, Modal& modal)
    : program_(program), modal_(modal), data_(std::make_unique<TwoBandData>()) {
  setObjectName(QStringLiteral("MainForm"));
  setWindowTitle(QString::fromUtf8(program.caption));
  setFont(SystemFont());
  OpenDialog.filter = kAllFilesFilter;
  OpenDialog.initialDir = QString::fromStdString(SampleSceneDir());  // the first Open starts there
  SaveDialog.filter = kAllFilesFilter;
  SaveDialog.defaultExt = QStringLiteral("bmp");
  CategoryMapDialog.filter = QStringLiteral("ﾊﾞﾝﾄﾞﾌｧｲﾙ (*.dat)|*.dat");
  CategoryMapDialog.defaultExt = QStringLiteral("dat");
  ReferenceDialog.filter = kAllFilesFilter;
  AccuracyCsvDialog.filter = QStringLiteral("CSVﾌｧｲﾙ (*.csv)|*.csv");
  AccuracyCsvDialog.defaultExt = QStringLiteral("csv");
  // Classification files: the first opening starts where the worked examples are.
  // Opening lists the classification files, or every file at the student's
  // choice; saving offers classification files alone.
  ClassificationOpenDialog.filter = QStringLiteral("分類ﾌｧｲﾙ (*.qcls)|*.qcls|") + kAllFilesFilter;
  ClassificationOpenDialog.initialDir = OpenDialog.initialDir;
  ClassificationSaveDialog.filter = QStringLiteral("分類ﾌｧｲﾙ (*.qcls)|*.qcls");
  ClassificationSaveDialog.defaultExt = QStringLiteral("qcls");
  CreateControls();
  CreateMenus();
  RegisterControls();
  InstallReadout(*this);  // the levels under the mouse, as a tooltip
}

TwoBandMainForm::~TwoBandMainForm() = default;

// The dialog is built on the first call and kept for later ones. It has both an owning pointer and
// this window as parent: the member is destroyed before the QWidget base, and a deleted child
// leaves its parent's list, so it is not deleted twice.
TAboutBox& TwoBandMainForm::AboutBox() {
  if (!aboutBox_) aboutBox_ = std::make_unique<TAboutBox>(*program_.version, this);
  return *aboutBox_;
}

TfrmInfo& TwoBandMainForm::frmInfo() {
  if (!frmInfo_) frmInfo_ = std::make_unique<TfrmInfo>(this);
  return *frmInfo_;
}

// Siblings created later lie above earlier ones, and the large pictures share the corner (8, 8),
// so the order of creation decides what covers what until SetState raises a picture. Moving a
// block here changes the initial stacking.
void TwoBandMainForm::CreateControls() {
  ClientArea = MakeFixedClientArea(this, kClientWidth, kClientHeight);
  QWidget* c = ClientArea;

  Bevel1 = new QFrame(c);
  Bevel1->setObjectName(QStringLiteral("Bevel1"));
  Bevel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Bevel1->setGeometry(8, 528, 705, 25);

  imgWholeScatter = new PictureWidget(c, QStringLiteral("imgWholeScatter"), 8, 8, 512, 512);
  imgWholeScatter->hide();
  imgPartScatter = new PictureWidget(c, QStringLiteral("imgPartScatter"), 8, 8, 512, 512);
  imgPartScatter->hide();
  imgSetCategory = new PictureWidget(c, QStringLiteral("imgSetCategory"), 8, 8, 512, 512);
  imgSetCategory->hide();
  imgSetCategory->setEnabled(false);
  imgMapOverlay = new PictureWidget(c, QStringLiteral("imgMapOverlay"), 8, 8, 512, 400);
  imgMapOverlay->hide();
  // A disabled widget gets no mouse events, so no drag can begin on the overlay until it is
  // enabled.
  imgMapOverlay->setEnabled(false);
  // The three handlers go through Run, so mouse actions are executed by RunCommand with the same
  // modal and window as other commands. The inner lambda copies x and y.
  imgMapOverlay->onMouseDown = [this](int x, int y) {
    Run([=, this] { imgMapOverlayMouseDown(x, y); });
  };
  imgMapOverlay->onMouseMove = [this](int x, int y) {
    Run([=, this] { imgMapOverlayMouseMove(x, y); });
  };
  imgMapOverlay->onMouseUp = [this](int x, int y) {
    Run([=, this] { imgMapOverlayMouseUp(x, y); });
  };

  lblMessage = MakeLabel(c, QStringLiteral("lblMessage"), 12, 532, QString());
  lblMessage->setGeometry(12, 532, 6, 18);

  imgColorImage = new PictureWidget(c, QStringLiteral("imgColorImage"), 8, 8, 512, 400);

  // The axis labels, hidden until a diagram shows.
  lblScatter3 = MakeAxisLabel(c, QStringLiteral("lblScatter3"), 192, 496, "100", {24, 18});
  lblScatter4 = MakeAxisLabel(c, QStringLiteral("lblScatter4"), 392, 496, "200", {24, 18});
  lblScatter5 = MakeAxisLabel(c, QStringLiteral("lblScatter5"), 8, 312, "100", {24, 18});
  lblScatter6 = MakeAxisLabel(c, QStringLiteral("lblScatter6"), 8, 112, "200", {24, 18});
  // With a width of 6 the left edge is 513 - 6 = 507. SetScatterLabelTexts later passes the same
  // right edge, so a longer band name extends to the left.
  lblScatter1 = MakeAxisLabel(c, QStringLiteral("lblScatter1"), kScatter1RightEdge - 6, 496,
                              QString(), {6, 18});
  lblScatter2 = MakeAxisLabel(c, QStringLiteral("lblScatter2"), 8, 8, QString(), {6, 18});
  for (QLabel* label :
       {lblScatter1, lblScatter2, lblScatter3, lblScatter4, lblScatter5, lblScatter6})
    label->hide();

  imgCategoryMap = new PictureWidget(c, QStringLiteral("imgCategoryMap"), 8, 8, 512, 400);
  // This hidden picture is handed to SavePictureItemClick. RegisterControls leaves it out, so a
  // state row cannot refer to it.
  imgSavePic = new PictureWidget(c, QStringLiteral("imgSavePic"), 528, 288, 65, 57);
  imgSavePic->hide();
  imgSavePic->setEnabled(false);

  CreateCategoryGroup(c);
}

// Builds one row of swatch and edit field for each category. Categories count from 1, so slot 0 of
// the name table is a filler and the loops start at 1. Row k has its top at 24 + 40 * (k - 1): 24
// for the first and 224 for the sixth, whose field ends at 250, inside the group's height of 265.
void TwoBandMainForm::CreateCategoryGroup(QWidget* parent) {
  grpCategory = new QGroupBox(QStringLiteral("ｶﾃｺﾞﾘｰ"), parent);
  grpCategory->setObjectName(QStringLiteral("grpCategory"));
  grpCategory->setGeometry(528, 8, 185, 265);
  static const char* const kSwatchNames[] = {"",          "shpBlue", "shpCyan",   "shpGreen",
                                             "shpYellow", "shpRed",  "shpMagenta"};
  for (int k = 1; k <= kCategoryCount; ++k) {
    const int top = 24 + 40 * (k - 1);
    swatches[k] = new ColorSwatch(grpCategory, QString::fromLatin1(kSwatchNames[k]), 16, top, 33,
                                  25, CategoryColors[k]);
    // k is captured by value, because the loop variable is gone by the time the swatch is clicked.
    swatches[k]->onMouseUp = [this, k] { Run([=, this] { CategorySwatchClicked(k); }); };
    edits[k] = new QLineEdit(grpCategory);
    edits[k]->setObjectName(QStringLiteral("Edit%1").arg(k));
    edits[k]->setGeometry(64, top, 105, 26);
    // The swatch order is the reference's code order: said where it is chosen.
    const QString order =
        (kanaWidth() == KanaWidth::Full
             ? QStringLiteral("参照データのコード %1（サンプルシーンでは%2）の色です。"
                              "色の順番が参照データのコードの順番です。")
             : QStringLiteral("参照ﾃﾞｰﾀのｺｰﾄﾞ %1（ｻﾝﾌﾟﾙｼｰﾝでは%2）の色です。"
                              "色の順番が参照ﾃﾞｰﾀのｺｰﾄﾞの順番です。"))
            .arg(k)
            .arg(QString::fromStdString(SampleTruthNames().name[static_cast<std::size_t>(k)]));
    swatches[k]->setToolTip(order);
    edits[k]->setToolTip(order);
    // Chains each field to the one before, so Tab walks the names in category order.
    if (k > 1) QWidget::setTabOrder(edits[k - 1], edits[k]);
  }
  // These names are further pointers to the widgets in the arrays, not widgets of their own; a
  // change through either is seen through both.
  shpBlue = swatches[1];
  shpCyan = swatches[2];
  shpGreen = swatches[3];
  shpYellow = swatches[4];
  shpRed = swatches[5];
  shpMagenta = swatches[6];
  Edit1 = edits[1];
  Edit2 = edits[2];
  Edit3 = edits[3];
  Edit4 = edits[4];
  Edit5 = edits[5];
  Edit6 = edits[6];
  // Disabling the group also disables the swatches and fields inside it, so a swatch reports no
  // click until the group is enabled.
  grpCategory->setEnabled(false);
}

// The built-in menus and items come first, since AddProgramItems looks up menus and neighbouring
// items by the names given here. ConnectCommands then attaches the handlers through the item
// pointers, as the name lookup is not filled until RegisterControls runs.
void TwoBandMainForm::CreateMenus() {
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("MainMenu"));

  FileMenu = bar->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"));
  FileMenu->setObjectName(QStringLiteral("FileMenu"));
  OpenItem = AddItem(FileMenu, "OpenItem", QStringLiteral("開く(&O)..."), true);
  OpenItem->setStatusTip(QStringLiteral("ﾌｧｲﾙを開く"));
  SavePictureItem =
      AddItem(FileMenu, "SavePictureItem", QStringLiteral("ﾋﾟｸﾁｬｰ保存(&P)..."), false);
  OpenClassificationItem =
      AddItem(FileMenu, "OpenClassificationItem", QStringLiteral("分類ﾌｧｲﾙを開く(&L)..."), true);
  SaveClassificationItem =
      AddItem(FileMenu, "SaveClassificationItem", QStringLiteral("分類ﾌｧｲﾙ保存(&S)..."), false);
  N1 = FileMenu->addSeparator();
  N1->setObjectName(QStringLiteral("N1"));
  ExitItem = AddItem(FileMenu, "ExitItem", QStringLiteral("終了(&X)"), true);
  ExitItem->setStatusTip(QStringLiteral("ｱﾌﾟﾘｹｰｼｮﾝの終了"));
  ExitItem->setShortcut(QKeySequence(Qt::ALT | Qt::Key_X));

  ViewMenu = bar->addMenu(QStringLiteral("表示(&V)"));
  ViewMenu->setObjectName(QStringLiteral("ViewMenu"));
  ImageItem = AddItem(ViewMenu, "ImageItem", QStringLiteral("衛星画像(&I)"), true);
  WholeScatterItem =
      AddItem(ViewMenu, "WholeScatterItem", QStringLiteral("２次元ﾋｽﾄｸﾞﾗﾑ（全体）(&W)"), true);
  PartScatterItem =
      AddItem(ViewMenu, "PartScatterItem", QStringLiteral("２次元ﾋｽﾄｸﾞﾗﾑ（部分）(&P)"), false);
  CategoryItem =
      AddItem(ViewMenu, "CategoryItem", QString::fromUtf8(program_.categoryViewCaption), false);
  CategoryMapItem = AddItem(ViewMenu, "CategoryMapItem", QStringLiteral("ｶﾃｺﾞﾘｰﾏｯﾌﾟ(&C)"), false);
  for (QAction* item :
       {ImageItem, WholeScatterItem, PartScatterItem, CategoryItem, CategoryMapItem})
    item->setCheckable(true);
  // The checked view matches the colour image, one of the pictures not hidden at construction.
  ImageItem->setChecked(true);
  SetMenuEnabled(ViewMenu, false);

  OperationMenu = bar->addMenu(QStringLiteral("操作(&O)"));
  OperationMenu->setObjectName(QStringLiteral("OperationMenu"));
  MakeScatterItem = AddItem(OperationMenu, "MakeScatterItem",
                            QStringLiteral("矩形領域の２次元ﾋｽﾄｸﾞﾗﾑ(&H)"), true);
  PaintCategoryMapItem =
      AddItem(OperationMenu, "PaintCategoryMapItem", QStringLiteral("ｶﾃｺﾞﾘｰﾏｯﾌﾟ描画(&C)"), false);
  SetMenuEnabled(OperationMenu, false);

  CreateEvaluateMenu();

  HelpMenu = bar->addMenu(QStringLiteral("ﾍﾙﾌﾟ(&H)"));
  HelpMenu->setObjectName(QStringLiteral("HelpMenu"));
  About1 = AddItem(HelpMenu, "About1", QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報(&A)..."), true);
  InfoItem = AddItem(HelpMenu, "InfoItem", QStringLiteral("ｼｰﾝ情報(&S)..."), true);

  AddProgramItems();
  ConnectCommands();
}

void TwoBandMainForm::CreateEvaluateMenu() {
  EvaluateMenu = menuBar()->addMenu(QStringLiteral("評価(&E)"));
  EvaluateMenu->setObjectName(QStringLiteral("EvaluateMenu"));
  AccuracyItem = AddItem(EvaluateMenu, "AccuracyItem", QStringLiteral("精度評価(&A)..."), false);
  SaveCategoryMapItem =
      AddItem(EvaluateMenu, "SaveCategoryMapItem", QStringLiteral("ｶﾃｺﾞﾘｰﾏｯﾌﾟ保存(&M)..."), false);
  CreateCheckPointItems();
  N2 = EvaluateMenu->addSeparator();
  N2->setObjectName(QStringLiteral("N2"));
  CategoryStatisticsItem =
      AddItem(EvaluateMenu, "CategoryStatisticsItem", QStringLiteral("ｶﾃｺﾞﾘｰ統計(&S)..."), false);
  // The evaluation menu follows the view menu, whichever command sets it.
  UpdateEvaluateMenu();
  // The direct call before this is needed because the view menu was already disabled when the
  // connection is made, and enabledChanged reports changes, not the present state. EvaluateMenu is
  // the context object, so the connection ends with it.
  connect(ViewMenu->menuAction(), &QAction::enabledChanged, EvaluateMenu,
          [this] { UpdateEvaluateMenu(); });
}

// Inserts the program's own items into the built-in menus in table order. An entry goes before the
// item it names, or to the end of the menu if it names none or the name is not found. The action
// list is read afresh for each entry, so an entry may be placed before one added earlier from the
// same table.
void TwoBandMainForm::AddProgramItems() {
  for (const ProgramItem& entry : program_.items) {
    auto* menu = menuBar()->findChild<QMenu*>(QString::fromLatin1(entry.menu));
    // An unknown menu name stops the construction of the window with an exception, rather than
    // dropping the item silently.
    if (!menu) throw std::logic_error(std::string("no menu ") + entry.menu);
    QAction* before = nullptr;
    if (entry.before) {
      for (QAction* a : menu->actions())
        if (a->objectName() == QLatin1String(entry.before)) before = a;
    }
    // The separator goes in first, before the same neighbour, so it ends up directly above the new
    // item. A null neighbour appends both.
    if (entry.separatorBefore) menu->insertSeparator(before);
    auto* item = new QAction(QString::fromUtf8(entry.caption), menu);
    item->setObjectName(QString::fromLatin1(entry.name));
    item->setEnabled(entry.enabled);
    item->setCheckable(entry.checkable);
    menu->insertAction(before, item);
  }
}

// Attaches a handler to each built-in item. The handlers fetch what they need when they run, so
// the dialogs behind AboutBox() and frmInfo() are not built until their command is first chosen.
void TwoBandMainForm::ConnectCommands() {
  Connect(OpenItem, [this] { OpenItemClick(); });
  Connect(SavePictureItem,
          [this] { SavePictureItemClick(modal_, ClientArea, *imgSavePic, SaveDialog); });
  Connect(OpenClassificationItem, [this] { OpenClassificationItemClick(); });
  Connect(SaveClassificationItem, [this] { SaveClassificationItemClick(); });
  Connect(ExitItem, [this] { close(); });
  Connect(ImageItem, [this] { ImageItemClick(); });
  Connect(WholeScatterItem, [this] { WholeScatterItemClick(); });
  Connect(PartScatterItem, [this] { PartScatterItemClick(); });
  Connect(CategoryItem, [this] { CategoryItemClick(); });
  Connect(CategoryMapItem, [this] { CategoryMapItemClick(); });
  Connect(MakeScatterItem, [this] { MakeScatterItemClick(); });
  Connect(PaintCategoryMapItem, [this] { PaintCategoryMapItemClick(); });
  Connect(AccuracyItem, [this] { AccuracyItemClick(); });
  Connect(SaveCategoryMapItem, [this] { SaveCategoryMapItemClick(); });
  Connect(MakePointsItem, [this] { MakePointsItemClick(); });
  Connect(LabelPointsItem, [this] { LabelPointsItemClick(); });
  Connect(PointEstimatesItem, [this] { PointEstimatesItemClick(); });
  Connect(CategoryStatisticsItem, [this] { CategoryStatisticsItemClick(); });
  Connect(About1, [this] { quelvo::About1Click(modal_, AboutBox()); });
  Connect(InfoItem, [this] {
    // An index band adds its formula (an addition; plain bands show as ever).
    const bool full = kanaWidth() == KanaWidth::Full;
    // The records are read from the headers on each click, so the text follows the bands held at
    // that moment. The first band's lines come first and the second band's are appended to them.
    std::vector<std::string> lines =
        IndexInfoLines(ReadIndexRecord(data_->FirstBandHeader),
                       full ? "第１バンド: " : "第１ﾊﾞﾝﾄﾞ: ", full ? "レベル" : "ﾚﾍﾞﾙ");
    for (auto& line :
         IndexInfoLines(ReadIndexRecord(data_->SecondBandHeader),
                        full ? "第２バンド: " : "第２ﾊﾞﾝﾄﾞ: ", full ? "レベル" : "ﾚﾍﾞﾙ"))
      lines.push_back(std::move(line));
    quelvo::InfoItemClick(modal_, frmInfo(), data_->Header, true, lines);
  });
}

// Fills the name lookup that Control, Item and SetState depend on, and the two name groups that
// SetState hands to EffectOf. A new control that a state row is to name must be added here as
// well, or the check at the end rejects the row.
void TwoBandMainForm::RegisterControls() {
  const auto add = [this](QObject* o) { controls_.insert(o->objectName(), o); };
  for (QMenu* menu : {FileMenu, ViewMenu, OperationMenu, EvaluateMenu, HelpMenu}) {
    add(menu);
    // Separators are left out, so even the named N1 and N2 cannot be addressed by a state row.
    for (QAction* item : menu->actions())
      if (!item->isSeparator()) add(item);
  }
  for (PictureWidget* picture : {imgColorImage, imgMapOverlay, imgWholeScatter, imgPartScatter,
                                 imgSetCategory, imgCategoryMap}) {
    add(picture);
    groups_.pictures.push_back(picture->objectName().toStdString());
  }
  for (QAction* view :
       {ImageItem, WholeScatterItem, PartScatterItem, CategoryItem, CategoryMapItem})
    groups_.views.push_back(view->objectName().toStdString());
  add(grpCategory);
  // A row that names a control the window does not have is a fault of the
  // program's configuration: it shows at once.
  std::vector<std::string> known;
  // The list of names is taken after the last add, so that no registered control is reported as
  // unknown. The exception names the first unknown control of the first table at fault.
  for (const QString& name : controls_.keys()) known.push_back(name.toStdString());
  for (const std::span<const StateRow> rows : {SharedStateRows(), program_.states}) {
    const std::vector<std::string> unknown = UnknownNames(rows, known);
    if (!unknown.empty())
      throw std::logic_error("a state row names no control of the window: " + unknown.front());
  }
}

// Gives null for a name that was not registered; Item passes that null on, and also gives null for
// a control that is not an action.
QObject* TwoBandMainForm::Control(std::string_view name) const {
  return controls_.value(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
}

QAction* TwoBandMainForm::Item(std::string_view name) const {
  return qobject_cast<QAction*>(Control(name));
}

// Brings the window into the state that the tables describe for a command. Matching rows are
// gathered from the shared table and then from the program's, and EffectOf turns them, with the
// groups and the given text, into one effect. The order of applying it matters: switches first,
// then raising, then the axis labels, which must come to lie above a picture just raised. A
// command without a row is an error, not an empty change.
void TwoBandMainForm::SetState(std::string_view command, const QString& given) {
  std::vector<const StateRow*> rows;
  for (const std::span<const StateRow> table : {SharedStateRows(), program_.states})
    for (const StateRow& row : table)
      if (row.command == command) rows.push_back(&row);
  if (rows.empty()) throw std::logic_error("no state row for " + std::string(command));
  const StateEffect effect = EffectOf(rows, groups_, given.toStdString());
  for (const StateChange& change : effect.changes) Apply(change);
  // The last name raised ends on top. The cast is unchecked, so a name in this list has to belong
  // to a widget and not to a menu item.
  for (const std::string& name : effect.front) static_cast<QWidget*>(Control(name))->raise();
  switch (effect.labels) {
    case AxisLabels::Unchanged:
      break;
    case AxisLabels::Hidden:
      ShowScatterLabels(false);
      break;
    case AxisLabels::BandNames:
      // The texts are set before the labels are shown; the Shown case below leaves the texts as
      // they are.
      SetScatterLabelTexts();
      ShowScatterLabels(true);
      break;
    case AxisLabels::Shown:
      ShowScatterLabels(true);
      break;
  }
  // Without a message the current text stays, whereas an empty message replaces it with nothing.
  if (effect.message) SetMessage(QString::fromStdString(*effect.message));
  UpdateClassificationItems();
}

// Carries out one switch according to the kind of control. QMenu has to be tested before QWidget,
// which it derives from: otherwise a menu would miss SetMenuEnabled. For a menu the aspect is not
// looked at, and on means enabled. A name without a control matches no branch and changes nothing.
void TwoBandMainForm::Apply(const StateChange& change) {
  QObject* control = Control(change.name);
  if (auto* menu = qobject_cast<QMenu*>(control)) {
    SetMenuEnabled(menu, change.on);
  } else if (auto* item = qobject_cast<QAction*>(control)) {
    if (change.aspect == StateChange::Aspect::Checked)
      item->setChecked(change.on);
    else
      item->setEnabled(change.on);
  } else if (auto* widget = qobject_cast<QWidget*>(control)) {
    if (change.aspect == StateChange::Aspect::Visible)
      widget->setVisible(change.on);
    else
      widget->setEnabled(change.on);
  }
}

void TwoBandMainForm::Connect(QAction* item, std::function<void()> command) {
  ConnectItem(item, modal_, this, kanaWidth(), std::move(command));
}

// Usable once RegisterControls has run, since the lookup is empty before that; the item must be a
// registered action.
void TwoBandMainForm::Connect(std::string_view item, std::function<void()> command) {
  Connect(Item(item), std::move(command));
}

void TwoBandMainForm::Run(const std::function<void()>& body) {
  RunCommand(modal_, this, kanaWidth(), body);
}

// Start and previous point begin equal, so the first move has a defined old outline, of no extent,
// to work on.
void TwoBandMainForm::DragMouseDown(int X, int Y) {
  DragState& d = data_->Drag;
  d.DragStart = {X, Y};
  d.DragPrevious = {X, Y};
  d.Dragging = true;
}

// While dragging, the outline from the start to the previous point is gone over before the new one
// is drawn. After a press at (10, 10) and a move to (20, 20), a move to (30, 25) treats (10,
// 10)-(20, 20) first and then (10, 10)-(30, 25).
void TwoBandMainForm::DragMouseMove(PictureWidget* picture, int X, int Y) {
  DragState& d = data_->Drag;
  if (d.Dragging) {
    d.DragCurrent = {X, Y};
    RubberBand(picture->picture(), d.DragStart, d.DragPrevious);
    RubberBand(picture->picture(), d.DragStart, d.DragCurrent);
    picture->update();
  }
  // Must come after both outlines: the next move needs the corner of the outline just drawn. It is
  // also kept up to date without a drag, and the next press overwrites it.
  d.DragPrevious = {X, Y};
}

// Shown labels are raised as well, since a picture that SetState has just brought to the front
// would cover them.
void TwoBandMainForm::ShowScatterLabels(bool visible) {
  QLabel* const order[] = {lblScatter1, lblScatter2, lblScatter3,
                           lblScatter4, lblScatter5, lblScatter6};
  for (QLabel* label : order) label->setVisible(visible);
  if (visible)
    for (QLabel* label : order) label->raise();
}

// The first band's name goes to the lower right, at the end of the horizontal axis, and the second
// band's to the upper left, at the top of the vertical one. Both come from data_->Header, which
// therefore has to describe the current pair of bands.
void TwoBandMainForm::SetScatterLabelTexts() {
  SetRightAlignedText(lblScatter1, HeaderText(data_->Header.Band), kScatter1RightEdge);
  SetAutoSizeText(lblScatter2, HeaderText(data_->Header.SecondBand));
}

void TwoBandMainForm::SetMessage(const QString& text) {
  SetAutoSizeText(lblMessage, text);
}

void TwoBandMainForm::EmptyEditFields() {
  for (int k = 1; k <= kCategoryCount; ++k) edits[k]->clear();
}

// The qualified name is needed because this method hides the free function of the same name. The
// result goes into the picture of imgSetCategory, so that widget is asked to repaint.
void TwoBandMainForm::DrawFeatureSpaceMap() {
  quelvo::DrawFeatureSpaceMap(imgWholeScatter->picture(), data_->FeatureSpaceMap,
                              CategoryColorsOfTable(), imgSetCategory->picture());
  imgSetCategory->update();
}

// Clears the table alone; imgSetCategory goes on showing the earlier drawing until
// DrawFeatureSpaceMap or another drawing step replaces it.
void TwoBandMainForm::ClearFeatureSpaceMap() {
  quelvo::ClearFeatureSpaceMap(data_->FeatureSpaceMap);
}

}  // namespace quelvo
