#include "mlclass/pelundra_main_form.h"

#include <QAction>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

#include "mlclass/classification_statistics.h"
#include "mlclass/cluster_dialog.h"
#include "mlclass/discriminant.h"
#include "mlclass/pelundra_guide.h"
#include "mlclass/reject_dialog.h"
#include "scene/command.h"
#include "scene/guide_dialog.h"
#include "scene/picture_widget.h"
#include "scene/program_icons.h"
#include "scene/sample_scene_dir.h"
#include "scene/ui.h"
#include "twoband/classification_drag.h"
#include "twoband/rubber_band.h"
#include "twoband/scatter.h"

namespace quelvo::pelundra {

namespace {

constexpr ProgramItem kItems[] = {
    {"OperationMenu", "PaintCategoryMapItem", "TrainingAreaItem", "ﾄﾚｰﾆﾝｸﾞｴﾘｱ設定(&T)"},
    {"OperationMenu", "PaintCategoryMapItem", "DiscriminantItem", "判別ﾏｯﾌﾟ計算(&D)"},
    // The other road to training statistics, between the training and the
    // discriminant map.
    {"OperationMenu", "DiscriminantItem", "ClusterItem", "ｸﾗｽﾀﾘﾝｸﾞ(&K)..."},
    // Enabled for good: it is offered exactly when the operation menu is, in
    // every phase, and no state row names it.
    {"OperationMenu", nullptr, "RejectThresholdItem", "棄却しきい値(&R)...", true, true},
    // The view menu's additions, after its views: a new stretch of the
    // composite (offered once a composite of two bands is painted), and the
    // magnifier after a separator (enabled for good: offered whenever the
    // view menu is; its check mark is its own).
    {"ViewMenu", nullptr, "RestretchItem", "表示範囲の変更(&R)..."},
    {"ViewMenu", nullptr, "MagnifierItem", "拡大鏡(&Z)", true, true, true},
};

constexpr std::string_view kAllMenus = "FileMenu ViewMenu OperationMenu HelpMenu";
constexpr std::string_view kOthers = "others";
constexpr std::string_view kOwnItems = "TrainingAreaItem DiscriminantItem";

// Pelundra's items in the shared commands, with the view's name in the
// message line, then its own commands: the training phase and the
// discriminant map.
constexpr StateRow kStates[] = {
    {.command = command::Open, .on = "TrainingAreaItem"},
    {.command = command::OpenBandsLoaded, .message = "衛星画像"},
    {.command = command::ImageView,
     .on = "TrainingAreaItem",
     .off = "DiscriminantItem",
     .message = "衛星画像"},
    {.command = command::WholeScatterView,
     .off = kOwnItems,
     .message = "２次元ヒストグラム（全体）"},
    {.command = command::PartScatterView,
     .off = kOwnItems,
     .message = "２次元ヒストグラム（部分）"},
    {.command = command::CategoryView, .off = kOwnItems, .message = "判別マップ"},
    {.command = command::CategoryMapView, .off = kOwnItems, .message = "カテゴリーマップ"},
    {.command = command::PaintCategoryMap,
     .off = "TrainingAreaItem",
     .message = "カテゴリーマップ"},
    {.command = kTrainingArea,
     .shown = "imgMapOverlay",
     .hidden = "imgPartScatter",
     .front = "imgMapOverlay",
     .on = "grpCategory",
     .off = kAllMenus,
     .message = "設定したいカテゴリーの色をクリックしてください。"},
    {.command = kSwatch, .on = "imgMapOverlay", .message = kGivenMessage},
    {.command = kTrainingDragEnds, .message = ""},
    {.command = kTrainingAreaTaken,
     .on = "OperationMenu TrainingAreaItem DiscriminantItem",
     .off = "MakeScatterItem",
     .message =
         "設定したいカテゴリーの色をクリック。終わったら［操作｜判別ﾏｯﾌﾟ計算］を選んでください。"},
    {.command = kDiscriminantStarts,
     .shown = "imgSetCategory",
     .front = "imgSetCategory",
     .off = "grpCategory imgMapOverlay",
     .message = ""},
    {.command = kDiscriminantDrawn,
     .on = "OperationMenu PaintCategoryMapItem",
     .off = "MakeScatterItem TrainingAreaItem DiscriminantItem",
     .labels = AxisLabels::BandNames,
     .message = "［操作｜ｶﾃｺﾞﾘｰﾏｯﾌﾟ描画］で描画します。"},
    // The view menu's additions, in the shared commands and their own.
    {.command = command::Open, .off = "RestretchItem"},
    {.command = command::CompositePainted, .on = "RestretchItem"},
    {.command = command::MagnifierShown, .checked = "MagnifierItem"},
    {.command = command::MagnifierClosed, .unchecked = "MagnifierItem"},
    // Clustering: offered where the training item is, its own phase and the
    // discriminant map after it.
    {.command = command::Open, .on = "ClusterItem"},
    {.command = command::ImageView, .on = "ClusterItem"},
    {.command = command::WholeScatterView, .off = "ClusterItem"},
    {.command = command::PartScatterView, .off = "ClusterItem"},
    {.command = command::CategoryView, .off = "ClusterItem"},
    {.command = command::CategoryMapView, .off = "ClusterItem"},
    {.command = command::PaintCategoryMap, .off = "ClusterItem"},
    {.command = kTrainingAreaTaken, .on = "ClusterItem"},
    {.command = kDiscriminantStarts, .hidden = "imgCategoryMap"},
    {.command = kDiscriminantDrawn, .off = "ClusterItem"},
    {.command = kClustered,
     .shown = "imgCategoryMap",
     .hidden = kOthers,
     .on = "OperationMenu TrainingAreaItem ClusterItem DiscriminantItem grpCategory",
     .off = "FileMenu ViewMenu HelpMenu MakeScatterItem PaintCategoryMapItem imgMapOverlay "
            "imgSetCategory",
     .labels = AxisLabels::Hidden,
     .message = "クラスターが何かを見て、色ごとに名前を入力してください。"
                "終わったら［操作｜判別ﾏｯﾌﾟ計算］を選んでください。"},
    {.command = kClusterSwatch,
     .shown = "imgColorImage imgMapOverlay",
     .hidden = "imgCategoryMap",
     .front = "imgMapOverlay"},
};

constexpr VersionInfo kVersion = {
    "Quelvo - Pelun", 158, "最尤法による教師付き分類の学習用", 40, 241, ClassEllipsesIcon};

}  // namespace

const TwoBandProgram kPelundra = {
    .caption = "Quelvo - Pelundra",
    .kanaWidth = KanaWidth::Half,
    .categoryViewCaption = "判別ﾏｯﾌﾟ(&D)",
    .items = kItems,
    .states = kStates,
    .version = &kVersion,
};

TMainForm::TMainForm(Modal& modal) : CategoryTableForm(kPelundra, modal) {
  TrainingAreaItem = Item("TrainingAreaItem");
  DiscriminantItem = Item("DiscriminantItem");
  Connect(TrainingAreaItem, [this] { TrainingAreaItemClick(); });
  Connect(DiscriminantItem, [this] { DiscriminantItemClick(); });
  ClusterItem = Item("ClusterItem");
  Connect(ClusterItem, [this] { ClusterItemClick(); });
  RejectThresholdItem = Item("RejectThresholdItem");
  Connect(RejectThresholdItem, [this] { RejectThresholdItemClick(); });
  lblRejectInForce = new QLabel(this);
  lblRejectInForce->setObjectName(QStringLiteral("lblRejectInForce"));
  lblRejectInForce->setTextFormat(Qt::PlainText);
  lblRejectInForce->setContentsMargins(0, 0, 8, 0);
  // No taller than the menu bar already is: the window keeps its height.
  lblRejectInForce->setMaximumHeight(menuBar()->sizeHint().height());
  menuBar()->setCornerWidget(lblRejectInForce, Qt::TopRightCorner);
  ShowRejectInForce();
  Connect("RestretchItem", [this] { RestretchItemClick(); });
  Connect("MagnifierItem", [this] { MagnifierItemClick(); });
  AddGuideItem(HelpMenu, modal, this, KanaWidth::Half,
               [] { return Text(GuideText(SampleSceneDir())); });
}

void TMainForm::MakeScatterItemClick() {
  TwoBandMainForm::MakeScatterItemClick();
  ScatterMode = true;
  TrainingMode = false;
}

void TMainForm::TrainingAreaItemClick() {
  // A fresh copy of the composite wipes the outlines of earlier drags. The
  // overlay's enabled state is the swatches' business.
  imgMapOverlay->assign(imgColorImage->picture());
  SetState(kTrainingArea);
  SetDiscriminantFailed(false);  // a new phase: the evaluation menu goes too
  DiscriminantMapCurrent = false;
  ScatterMode = false;
  TrainingMode = true;
  CategoryUsed.fill(false);
  ClusteredWith.reset();
  ClusterPixels.fill(0);
  ClustersShown = false;
  EmptyEditFields();
  UpdateClassificationItems();
}

void TMainForm::ClusterItemClick() {
  int replaced = 0;
  for (int k = 1; k <= kCategoryCount; ++k) replaced += CategoryUsed[k] && Trained[k];
  TfrmClustering dialog(ClusteringSettings, replaced, this);
  if (modal().exec(dialog) != QDialog::Accepted) return;
  ClusteringSettings = dialog.Chosen();
  SetBusyCursor(true);
  const TwoBandData& d = data();
  const SceneClusters clusters =
      ClusterScene(d.FirstBandPlane, d.SecondBandPlane, ClusteringSettings);
  TakeClusters(clusters, ClusteringSettings);
  SetBusyCursor(false);
  modal().message(this, ClusterReportText(clusters.result, ClusteringSettings));
}

void TMainForm::TakeClusters(const SceneClusters& clusters, const ClusterSettings& settings) {
  TrainingAreaItemClick();
  const auto count = static_cast<int>(clusters.result.pixels.size());
  for (int k = 1; k <= count; ++k) {
    TCategory& r = Categories[k];
    const TCategory& c = clusters.statistics[static_cast<std::size_t>(k)];
    r.Mean1 = c.Mean1;
    r.Mean2 = c.Mean2;
    r.Var1 = c.Var1;
    r.Var2 = c.Var2;
    r.Cov12 = c.Cov12;
    CategoryUsed[k] = true;
    Trained[k] = true;
    EffectiveAreas[k].reset();
    TrainingAreas[k] = {};
    ClusterPixels[k] = clusters.result.pixels[static_cast<std::size_t>(k - 1)];
    edits[k]->setText(Text(ClusterName(k)));
  }
  ClusteredWith = settings;
  // The clusters on the image: each pixel in its cluster's colour.
  const TwoBandData& d = data();
  PaintCategoryMap(d.FirstBandPlane, d.SecondBandPlane, clusters.result.map,
                   CategoryColorsOfTable(), imgCategoryMap->picture());
  imgCategoryMap->update();
  ClustersShown = true;
  CategoryStatisticsItem->setEnabled(true);
  SetState(kClustered);
  UpdateClassificationItems();
}

void TMainForm::CategorySwatchClicked(int code) {
  // Over the clusters the image comes back, for a training drag of the code.
  if (ClustersShown) SetState(kClusterSwatch);
  ClustersShown = false;
  CurrentCategory = code;
  CategoryUsed[code] = true;
  SetState(kSwatch, Text(CategorySwatchMessages[code]));
}

void TMainForm::SetDiscriminantFailed(bool failed) {
  DiscriminantFailed = failed;
  if (failed) DiscriminantMapCurrent = false;
  OfferOnlyStatistics(failed);
}

void TMainForm::OverlayDragEnds(int X, int Y) {
  if (ScatterMode) RectangleScatter(X, Y);
  if (TrainingMode) TrainingAreaMouseUp(X, Y);
}

void TMainForm::TrainingAreaMouseUp(int X, int Y) {
  TwoBandData& d = data();
  SetState(kTrainingDragEnds);
  d.Drag.DragEnd = LimitToScene({X, Y});
  d.Drag.Dragging = false;
  const Point corner1{d.Drag.DragStart.x + 1, d.Drag.DragStart.y + 1};
  const Point corner2{d.Drag.DragEnd.x + 1, d.Drag.DragEnd.y + 1};
  // Kept beside the record for the statistics dialog; an area of no pixel
  // stops the statistics with its error and stays marked incomplete.
  TrainingArea& area = TrainingAreas[CurrentCategory];
  area = {true, corner1, corner2, TrainingAreaPixels(corner1, corner2), false, d.Scene};
  if (CurrentCategory != 0) CategoryStatisticsItem->setEnabled(true);
  EffectiveAreas[CurrentCategory].reset();
  ComputeCategoryStatistics(d.FirstBandPlane, d.SecondBandPlane, corner1, corner2,
                            Categories[CurrentCategory]);
  area.complete = true;
  EffectiveAreas[CurrentCategory] = classfile::AreaOfDrag(corner1, corner2);
  Trained[CurrentCategory] = true;
  SetState(kTrainingAreaTaken);
}

void TMainForm::DiscriminantItemClick() {
  SetBusyCursor(true);
  imgSetCategory->assign(imgWholeScatter->picture());
  SetState(kDiscriminantStarts);
  // Clears the feature-space map, then fills it; a failing category stops it
  // with the codes found so far in the map, and the error box shows the
  // fault. The training state stays; the evaluation menu then offers the
  // category statistics, which name the category and the reason.
  try {
    ComputeDiscriminantMap(Categories, CategoryUsed, data().FeatureSpaceMap, RejectThreshold);
  } catch (...) {
    SetDiscriminantFailed(true);
    throw;
  }
  SetDiscriminantFailed(false);
  LastMapReject = RejectThreshold;
  DiscriminantMapCurrent = true;
  DrawDiscriminantMap();
  SetState(kDiscriminantDrawn);
  SetBusyCursor(false);
}

void TMainForm::RejectThresholdItemClick() {
  TfrmRejectThreshold dialog(RejectThreshold, DiscriminantMapCurrent, this);
  if (modal().exec(dialog) != QDialog::Accepted) return;
  RejectThreshold = dialog.Chosen();
  ShowRejectInForce();
  // The map the student has computed follows the new threshold at once; a
  // category map painted before stays until painted again (the dialog said
  // so, and so does the message line of the computed map).
  if (DiscriminantMapCurrent && LastMapReject != RejectThreshold) DiscriminantItemClick();
}

void TMainForm::ShowRejectInForce() {
  const bool inForce = RejectThreshold != RejectLevel::None;
  lblRejectInForce->setText(inForce ? QStringLiteral("棄却しきい値 ") +
                                          QString::fromUtf8(RejectLevelText(RejectThreshold))
                                    : QString());
  lblRejectInForce->setVisible(inForce);
}

void TMainForm::ResetCategoryCodesAndColors() {
  DiscriminantMapCurrent = false;
  CategoryTableForm::ResetCategoryCodesAndColors();
}

void TMainForm::DrawDiscriminantMap() {
  DrawFeatureSpaceMap();
  // Once a category takes part every cell is coloured: the grid comes again.
  DrawScatterGrid(imgSetCategory->picture());
  imgSetCategory->update();
}

classfile::Program TMainForm::ClassificationProgram() const {
  return classfile::Program::Pelundra;
}

bool TMainForm::HasClassification() const {
  for (int k = 1; k <= kCategoryCount; ++k)
    if (CategoryUsed[k] && Trained[k]) return true;
  return false;
}

void TMainForm::AddClassification(classfile::Classification& classification) const {
  for (int k = 1; k <= kCategoryCount; ++k) {
    if (!CategoryUsed[k]) continue;
    const TCategory& r = Categories[k];
    classification.categories.push_back(
        {k, EffectiveAreas[k], r.Mean1, r.Mean2, r.Var1, r.Var2, r.Cov12});
  }
  if (RejectThreshold != RejectLevel::None)
    classification.reject = RejectProbability(RejectThreshold);
  if (ClusteredWith)
    classification.clustering = classfile::Clustering{
        ClusteredWith->clusters, ClusteredWith->convergence, ClusteredWith->iterations,
        ClusteredWith->minSize, ClusteredWith->separation};
}

void TMainForm::CheckApplicable(const classfile::Classification& classification) const {
  // A drag whose end lies one column left of or one line above its start
  // takes no pixel and stops the statistics with an error: such an area is
  // refused before anything is set.
  for (std::size_t i = 0; i < classification.categories.size(); ++i) {
    const classfile::TrainedCategory& t = classification.categories[i];
    if (!t.area) continue;
    const classfile::DragPoints drag = classfile::DragOfArea(*t.area);
    const Point end = LimitToScene(drag.end);
    const classfile::TrainingRectangle limited =
        classfile::AreaOfDrag({drag.start.x + 1, drag.start.y + 1}, {end.x + 1, end.y + 1});
    if (limited.corner2.x == limited.corner1.x - 1 || limited.corner2.y == limited.corner1.y - 1)
      throw classfile::ClassFileError(classfile::ClassFileErrorKind::OutOfRange,
                                      "training[" + std::to_string(i + 1) + "].area");
  }
}

void TMainForm::ApplyClassification(const classfile::Classification& classification) {
  TrainingAreaItemClick();
  TypeNames(classification);
  if (const auto& k = classification.clustering)
    ClusteredWith =
        ClusterSettings{k->clusters, k->convergence, k->iterations, k->minSize, k->separation};
  // The statistics exactly as stored, wherever they were trained, and the
  // outline of each area on the overlay as its drag left it.
  TwoBandData& d = data();
  const DiscriminantInputs inputs = DiscriminantInputsOf(classification);
  const classfile::TrainedCategory* lastTrained = nullptr;
  for (const classfile::TrainedCategory& t : classification.categories) {
    CurrentCategory = t.code;
    CategoryUsed[t.code] = true;
    TCategory& r = Categories[t.code];
    const TCategory& stored = inputs.categories[t.code];
    r.Mean1 = stored.Mean1;
    r.Mean2 = stored.Mean2;
    r.Var1 = stored.Var1;
    r.Var2 = stored.Var2;
    r.Cov12 = stored.Cov12;
    EffectiveAreas[t.code] = t.area;
    Trained[t.code] = true;
    if (!t.area) continue;
    const classfile::DragPoints drag = classfile::DragOfArea(*t.area);
    RubberBand(imgMapOverlay->picture(), drag.start, drag.start);
    RubberBand(imgMapOverlay->picture(), drag.start, drag.end);
    d.Drag.DragStart = drag.start;
    d.Drag.DragPrevious = drag.end;
    d.Drag.DragCurrent = drag.end;
    d.Drag.DragEnd = LimitToScene(drag.end);
    d.Drag.Dragging = false;
    const Point corner1{drag.start.x + 1, drag.start.y + 1};
    const Point corner2{d.Drag.DragEnd.x + 1, d.Drag.DragEnd.y + 1};
    TrainingAreas[t.code] = {true, corner1, corner2, TrainingAreaPixels(corner1, corner2),
                             true, d.Scene};
    CategoryStatisticsItem->setEnabled(true);
    lastTrained = &t;
  }
  imgMapOverlay->update();
  RejectThreshold = inputs.reject;
  ShowRejectInForce();
  // The window stands where the last area's training ended, and at the swatch
  // of the last category when it came after that.
  if (lastTrained != nullptr) {
    SetState(kSwatch, Text(CategorySwatchMessages[lastTrained->code]));
    SetState(kTrainingDragEnds);
    SetState(kTrainingAreaTaken);
  }
  if (!classification.categories.empty() && &classification.categories.back() != lastTrained)
    SetState(kSwatch, Text(CategorySwatchMessages[classification.categories.back().code]));
  // Clusters have no area to drag: their file lands where a training ends,
  // ready for the discriminant map.
  if (classification.clustering && lastTrained == nullptr && !classification.categories.empty()) {
    SetState(kTrainingDragEnds);
    SetState(kTrainingAreaTaken);
  }
}

}  // namespace quelvo::pelundra
