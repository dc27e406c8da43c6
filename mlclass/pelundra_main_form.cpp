#include "mlclass/pelundra_main_form.h"

#include <QAction>
#include <QGroupBox>
#include <QMenu>

#include "mlclass/discriminant.h"
#include "mlclass/pelundra_guide.h"
#include "scene/command.h"
#include "scene/guide_dialog.h"
#include "scene/picture_widget.h"
#include "scene/sample_scene_dir.h"
#include "scene/ui.h"
#include "twoband/rubber_band.h"
#include "twoband/scatter.h"

namespace quelvo::pelundra {

TMainForm::TMainForm(Modal& modal) : CategoryTableForm(Program::Pelundra, modal) {
  Connect(TrainingAreaItem, [this] { TrainingAreaItemClick(); });
  Connect(DiscriminantItem, [this] { DiscriminantItemClick(); });
  AddGuideItem(HelpMenu, modal, this, KanaWidth::Half,
               [] { return Text(GuideText(SampleSceneDir())); });
}

void TMainForm::TrainingAreaItemClick() {
  imgPartScatter->hide();
  // A fresh copy of the composite wipes the outlines of earlier drags. The
  // overlay's enabled state is the swatches' business.
  imgMapOverlay->assign(imgColorImage->picture());
  imgMapOverlay->raise();
  imgMapOverlay->show();
  for (QMenu* menu : {FileMenu, ViewMenu, OperationMenu, HelpMenu}) SetMenuEnabled(menu, false);
  SetDiscriminantFailed(false);  // a new phase: the evaluation menu goes too
  data().ScatterMode = false;
  data().TrainingMode = true;
  CategoryUsed.fill(false);
  EmptyEditFields();
  grpCategory->setEnabled(true);
  SetMessage(QStringLiteral("設定したいカテゴリーの色をクリックしてください。"));
}

void TMainForm::CategorySwatchClicked(int code) {
  CurrentCategory = code;
  CategoryUsed[code] = true;
  SetMessage(Text(CategorySwatchMessages[code]));
  imgMapOverlay->setEnabled(true);
}

void TMainForm::TrainingAreaMouseUp(int X, int Y) {
  TwoBandData& d = data();
  SetMessage(QString());
  d.Drag.DragEnd = LimitToScene({X, Y});
  d.Drag.Dragging = false;
  const Point corner1{d.Drag.DragStart.x + 1, d.Drag.DragStart.y + 1};
  const Point corner2{d.Drag.DragEnd.x + 1, d.Drag.DragEnd.y + 1};
  // Kept beside the record for the statistics dialog; an area of no pixel
  // stops the statistics with its error and stays marked incomplete.
  TrainingArea& area = TrainingAreas[CurrentCategory];
  area = {true, corner1, corner2, TrainingAreaPixels(corner1, corner2), false, d.Scene};
  if (CurrentCategory != 0) CategoryStatisticsItem->setEnabled(true);
  ComputeCategoryStatistics(d.FirstBandPlane, d.SecondBandPlane, corner1, corner2,
                            Categories[CurrentCategory]);
  area.complete = true;
  SetMenuEnabled(OperationMenu, true);
  MakeScatterItem->setEnabled(false);
  TrainingAreaItem->setEnabled(true);
  DiscriminantItem->setEnabled(true);
  SetMessage(QStringLiteral(
      "設定したいカテゴリーの色をクリック。終わったら［操作｜判別ﾏｯﾌﾟ計算］を選んでください。"));
}

void TMainForm::DiscriminantItemClick() {
  SetBusyCursor(true);
  grpCategory->setEnabled(false);
  imgMapOverlay->setEnabled(false);
  SetMessage(QString());
  imgSetCategory->assign(imgWholeScatter->picture());
  imgSetCategory->show();
  imgSetCategory->raise();
  // Clears the feature-space map, then fills it; a failing category stops it
  // with the codes found so far in the map, and the error box shows the
  // fault. The training state stays; the evaluation menu then offers the
  // category statistics, which name the category and the reason.
  try {
    ComputeDiscriminantMap(Categories, CategoryUsed, data().FeatureSpaceMap);
  } catch (...) {
    SetDiscriminantFailed(true);
    throw;
  }
  SetDiscriminantFailed(false);
  DrawDiscriminantMap();
  SetMenuEnabled(OperationMenu, true);
  MakeScatterItem->setEnabled(false);
  TrainingAreaItem->setEnabled(false);
  DiscriminantItem->setEnabled(false);
  PaintCategoryMapItem->setEnabled(true);
  SetMessage(QStringLiteral("［操作｜ｶﾃｺﾞﾘｰﾏｯﾌﾟ描画］で描画します。"));
  SetBusyCursor(false);
}

void TMainForm::DrawDiscriminantMap() {
  DrawFeatureSpaceMap();
  SetScatterLabelTexts();
  // Once a category takes part every cell is coloured: the grid comes again.
  DrawScatterGrid(imgSetCategory->picture());
  imgSetCategory->update();
  ShowScatterLabels(true);
}

}  // namespace quelvo::pelundra
