#include "levelslice/tavisk_main_form.h"

#include <QAction>
#include <QGroupBox>
#include <QMenu>

#include "levelslice/tavisk_guide.h"
#include "scene/command.h"
#include "scene/guide_dialog.h"
#include "scene/picture_widget.h"
#include "scene/sample_scene_dir.h"
#include "scene/ui.h"

namespace quelvo::tavisk {

TMainForm::TMainForm(Modal& modal) : CategoryTableForm(Program::Tavisk, modal) {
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
  AddGuideItem(HelpMenu, modal, this, KanaWidth::Full,
               [] { return Text(GuideText(SampleSceneDir())); });
}

void TMainForm::MakeCategoryItemClick() {
  // Only the diagram of the setting stays in view, and nothing but the
  // category group can be used.
  for (PictureWidget* picture :
       {imgColorImage, imgWholeScatter, imgPartScatter, imgMapOverlay, imgCategoryMap})
    picture->hide();
  for (QMenu* menu : {FileMenu, ViewMenu, OperationMenu, HelpMenu}) SetMenuEnabled(menu, false);
  // A fresh copy of the diagram; the enabled state is left to the swatches
  // and the boxes.
  imgSetCategory->assign(imgWholeScatter->picture());
  imgSetCategory->show();
  imgSetCategory->raise();
  // Every earlier box is forgotten.
  ClearFeatureSpaceMap();
  ++CategorySetting;
  EmptyEditFields();
  grpCategory->setEnabled(true);
  SetMessage(QStringLiteral("設定したいカテゴリーの色をクリックしてください。"));
}

void TMainForm::CategorySwatchClicked(int code) {
  CurrentCategory = code;
  SetMessage(QString::fromUtf8(CategorySwatchMessages[code]));
  imgSetCategory->setEnabled(true);
}

void TMainForm::imgSetCategoryMouseDown(int X, int Y) {
  DragMouseDown(X, Y);
}

void TMainForm::imgSetCategoryMouseMove(int X, int Y) {
  DragMouseMove(imgSetCategory, X, Y);
}

void TMainForm::imgSetCategoryMouseUp(int X, int Y) {
  TwoBandData& d = data();
  // The next box needs another swatch click, even for the same category.
  SetMessage(QString());
  imgSetCategory->setEnabled(false);
  // The end may lie outside the picture; the filling keeps to the map.
  d.Drag.DragEnd = {X, Y};
  d.Drag.Dragging = false;
  // The box's bounds go into the category's record.
  TCategory& category = Categories[CurrentCategory];
  SetCategoryBox(category, d.Drag.DragStart, d.Drag.DragEnd);
  KeepBox(Boxes[CurrentCategory], CategorySetting, data().Scene);
  CategoryStatisticsItem->setEnabled(true);
  // The map is filled and drawn over the whole diagram, which also wipes the
  // drag's outline.
  SetBusyCursor(true);
  FillCategoryBox(category, d.FeatureSpaceMap);
  DrawFeatureSpaceMap();
  ShowScatterLabels(true);
  SetBusyCursor(false);
  // The file, view and help menus wait for the painting.
  SetMenuEnabled(OperationMenu, true);
  PaintCategoryMapItem->setEnabled(true);
}

}  // namespace quelvo::tavisk
