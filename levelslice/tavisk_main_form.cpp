#include "levelslice/tavisk_main_form.h"

#include <QAction>
#include <QGroupBox>
#include <QMenu>

#include "classfile/classification.h"
#include "levelslice/classification_boxes.h"
#include "levelslice/tavisk_guide.h"
#include "scene/command.h"
#include "scene/guide_dialog.h"
#include "scene/picture_widget.h"
#include "scene/program_icons.h"
#include "scene/sample_scene_dir.h"
#include "scene/ui.h"
#include "twoband/classification_drag.h"

namespace quelvo::tavisk {

namespace {

constexpr ProgramItem kItems[] = {
    {"OperationMenu", "PaintCategoryMapItem", "MakeCategoryItem", "ｶﾃｺﾞﾘｰ設定(&S)"},
    // The view menu's additions, after its views: a new stretch of the
    // composite (offered once a composite of two bands is painted), and the
    // magnifier after a separator (enabled for good: offered whenever the
    // view menu is; its check mark is its own).
    {"ViewMenu", nullptr, "RestretchItem", "表示範囲の変更(&R)..."},
    {"ViewMenu", nullptr, "MagnifierItem", "拡大鏡(&Z)", true, true, true},
};

constexpr std::string_view kAllMenus = "FileMenu ViewMenu OperationMenu HelpMenu";

// The category setting, and "ｶﾃｺﾞﾘｰ設定(&S)" in the shared commands: offered
// only in the whole-scene view and after each finished box.
constexpr StateRow kStates[] = {
    {.command = command::Open, .off = "MakeCategoryItem"},
    {.command = command::ImageView, .off = "MakeCategoryItem"},
    {.command = command::WholeScatterView, .on = "MakeCategoryItem"},
    {.command = command::PartScatterView, .off = "MakeCategoryItem"},
    {.command = command::CategoryView, .off = "MakeCategoryItem"},
    {.command = command::CategoryMapView, .off = "MakeCategoryItem"},
    {.command = command::PaintCategoryMap, .off = "MakeCategoryItem"},
    {.command = kMakeCategory,
     .shown = "imgSetCategory",
     .hidden = "others",
     .front = "imgSetCategory",
     .on = "grpCategory",
     .off = kAllMenus,
     .message = "設定したいカテゴリーの色をクリックしてください。"},
    {.command = kSwatch, .on = "imgSetCategory", .message = kGivenMessage},
    {.command = kBoxEnds,
     .on = "OperationMenu PaintCategoryMapItem",
     .off = "imgSetCategory",
     .labels = AxisLabels::Shown,
     .message = ""},
    // The view menu's additions, in the shared commands and their own.
    {.command = command::Open, .off = "RestretchItem"},
    {.command = command::CompositePainted, .on = "RestretchItem"},
    {.command = command::MagnifierShown, .checked = "MagnifierItem"},
    {.command = command::MagnifierClosed, .unchecked = "MagnifierItem"},
};

constexpr VersionInfo kVersion = {"Quelvo - Tavisk", 161, "二次元レベルスライス法の学習用", 48, 243,
                                  ScatterBoxesIcon};

}  // namespace

const TwoBandProgram kTavisk = {
    .caption = "Quelvo - Tavisk",
    .kanaWidth = KanaWidth::Full,
    .categoryViewCaption = "ｶﾃｺﾞﾘｰ設定図(&S)",
    .items = kItems,
    .states = kStates,
    .version = &kVersion,
};

TMainForm::TMainForm(Modal& modal) : CategoryTableForm(kTavisk, modal) {
  MakeCategoryItem = Item("MakeCategoryItem");
  Connect(MakeCategoryItem, [this] { MakeCategoryItemClick(); });
  imgSetCategory->onMouseDown = [this](int x, int y) {
    Run([=, this] { imgSetCategoryMouseDown(x, y); });
  };
  imgSetCategory->onMouseMove = [this](int x, int y) {
    Run([=, this] { imgSetCategoryMouseMove(x, y); });
  };
  imgSetCategory->onMouseUp = [this](int x, int y) {
    Run([=, this] { imgSetCategoryMouseUp(x, y); });
  };
  Connect("RestretchItem", [this] { RestretchItemClick(); });
  Connect("MagnifierItem", [this] { MagnifierItemClick(); });
  AddGuideItem(HelpMenu, modal, this, KanaWidth::Full,
               [] { return Text(GuideText(SampleSceneDir())); });
}

void TMainForm::MakeCategoryItemClick() {
  // Only the diagram of the setting stays in view, on a fresh copy of the
  // whole-scene diagram, and nothing but the category group can be used; the
  // picture's enabled state is left to the swatches and the boxes.
  imgSetCategory->assign(imgWholeScatter->picture());
  SetState(kMakeCategory);
  // Every earlier box is forgotten.
  ClearFeatureSpaceMap();
  SettingBoxes.clear();
  ++CategorySetting;
  EmptyEditFields();
  UpdateClassificationItems();
}

void TMainForm::CategorySwatchClicked(int code) {
  CurrentCategory = code;
  SetState(kSwatch, QString::fromUtf8(CategorySwatchMessages[code]));
}

void TMainForm::imgSetCategoryMouseDown(int X, int Y) {
  DragMouseDown(X, Y);
}

void TMainForm::imgSetCategoryMouseMove(int X, int Y) {
  DragMouseMove(imgSetCategory, X, Y);
}

void TMainForm::imgSetCategoryMouseUp(int X, int Y) {
  TwoBandData& d = data();
  // The end may lie outside the picture; the filling keeps to the map.
  d.Drag.DragEnd = {X, Y};
  d.Drag.Dragging = false;
  // The box's bounds go into the category's record.
  TCategory& category = Categories[CurrentCategory];
  SetCategoryBox(category, d.Drag.DragStart, d.Drag.DragEnd);
  KeepBox(Boxes[CurrentCategory], CategorySetting, data().Scene);
  SettingBoxes.push_back(BoxOf(category));
  CategoryStatisticsItem->setEnabled(true);
  // The map is filled and drawn over the whole diagram, which also wipes the
  // drag's outline.
  SetBusyCursor(true);
  FillCategoryBox(category, d.FeatureSpaceMap);
  DrawFeatureSpaceMap();
  SetBusyCursor(false);
  // The next box needs another swatch click, even for the same category; the
  // file, view and help menus wait for the painting.
  SetState(kBoxEnds);
}

classfile::Program TMainForm::ClassificationProgram() const {
  return classfile::Program::Tavisk;
}

void TMainForm::AddClassification(classfile::Classification& classification) const {
  for (const DraggedBox& box : SettingBoxes)
    classification.boxes.push_back({box.code, box.low1, box.high1, box.low2, box.high2});
}

void TMainForm::ApplyClassification(const classfile::Classification& classification) {
  WholeScatterItemClick();
  MakeCategoryItemClick();
  TypeNames(classification);
  if (classification.boxes.empty()) return;
  // The boxes as the student left them, in the order they were dragged: each
  // one's record, note and place in the setting, and the map they fill.
  TwoBandData& d = data();
  for (const classfile::Box& box : classification.boxes) {
    TCategory& category = Categories[box.code];
    const TCategory bounds = CategoryOfBox(box);
    category.Low1 = bounds.Low1;
    category.High1 = bounds.High1;
    category.Low2 = bounds.Low2;
    category.High2 = bounds.High2;
    KeepBox(Boxes[box.code], CategorySetting, d.Scene);
    SettingBoxes.push_back(BoxOf(category));
  }
  FillFeatureSpaceFromBoxes(classification.boxes, d.FeatureSpaceMap);
  DrawFeatureSpaceMap();
  CategoryStatisticsItem->setEnabled(true);
  // The window stands where the last box's drag ended.
  const classfile::Box& last = classification.boxes.back();
  const classfile::DragPoints drag = classfile::DragOfBox(last);
  d.Drag.DragStart = drag.start;
  d.Drag.DragPrevious = drag.end;
  d.Drag.DragCurrent = drag.end;
  d.Drag.DragEnd = drag.end;
  d.Drag.Dragging = false;
  CategorySwatchClicked(last.code);
  SetState(kBoxEnds);
}

}  // namespace quelvo::tavisk
