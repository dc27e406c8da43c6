// The commands of the two-band main window: Open, the five views, the
// rectangle drag on the composite and the painting of the category map.
#include <QAction>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>

#include "scene/command.h"
#include "scene/histogram.h"
#include "scene/picture_widget.h"
#include "scene/set_range_dialog.h"
#include "scene/ui.h"
#include "twoband/composite.h"
#include "twoband/main_form.h"
#include "twoband/rubber_band.h"

namespace quelvo {

void TwoBandMainForm::OpenItemClick() {
  StartOpen();
  // The first band, read and shown in its range dialog.
  modal_.message(this, QStringLiteral("第１のバンド（シアンのプレーン）を読み込んでください。"));
  if (!modal_.openFile(this, OpenDialog)) return;
  const DisplayRange firstRange =
      AskRange(ReadBand(OpenDialog.fileName, data_->FirstBandPlane, true));
  data_->BandRanges[0] = firstRange;
  // The second band and the composite; without a second band the composite
  // keeps what it showed.
  modal_.message(this, QStringLiteral("第２のバンド（赤のプレーン）を読み込んでください。"));
  if (modal_.openFile(this, OpenDialog)) {
    const DisplayRange secondRange =
        AskRange(ReadBand(OpenDialog.fileName, data_->SecondBandPlane, false));
    data_->BandRanges[1] = secondRange;
    ShowComposite(firstRange, secondRange);
  }
  FinishOpen();
}

void TwoBandMainForm::StartOpen() {
  // The image view, with the menus of a fresh scene, before the first prompt:
  // even a cancelled Open leaves them so.
  SetState(command::Open);
  ForgetCategoryMap();
  ResetCategoryCodesAndColors();
  data_->Drag.Dragging = false;
}

BandHistogram TwoBandMainForm::ReadBand(const QString& path, BandPlane& plane, bool first) {
  TwoBandData& d = *data_;
  SetBusyCursor(true);
  // A read that fails may have stored part of the file: the plane then holds
  // no whole scene.
  PlaneSource& source = first ? d.Scene.first : d.Scene.second;
  source = {path.toStdString(), {}, false};
  ReadBandFile(OpenedFileBytes(path), d.HeaderBytes, plane);
  TakeBandHeader(path, first);
  return BuildBandHistogram(plane);
}

void TwoBandMainForm::TakeBandHeader(const QString& path, bool first) {
  TwoBandData& d = *data_;
  PlaneSource& source = first ? d.Scene.first : d.Scene.second;
  if (first) {
    TakeHeaderFields(d.HeaderBytes, d.Header);
    d.FirstBandHeader = d.HeaderBytes;
  } else {
    TakeSecondBand(d.HeaderBytes, d.Header);
    d.SecondBandHeader = d.HeaderBytes;
  }
  source = {path.toStdString(), first ? d.Header.Band : d.Header.SecondBand, true};
}

DisplayRange TwoBandMainForm::AskRange(const BandHistogram& histogram) {
  // A new dialog for every band: its fields start at "0" and "255".
  TfrmSetRange dialog(modal_, this);
  dialog.DrawHistogramPlot(histogram, false);
  SetBusyCursor(false);
  data_->Range = dialog.Ask().Over(data_->Range);
  return data_->Range;
}

void TwoBandMainForm::ShowComposite(DisplayRange firstRange, DisplayRange secondRange) {
  const TwoBandData& d = *data_;
  SetBusyCursor(true);
  PaintComposite(d.FirstBandPlane, d.SecondBandPlane, firstRange, secondRange,
                 imgColorImage->picture());
  imgColorImage->update();
  SetState(command::CompositePainted);
}

void TwoBandMainForm::FinishOpen() {
  TwoBandData& d = *data_;
  SetState(command::OpenBandsLoaded);
  // The whole-scene diagram, drawn but not shown.
  DrawScatter({1, 1}, {kBandWidth, kBandHeight}, d.FirstBandPlane, d.SecondBandPlane,
              d.ScatterHistogram, imgWholeScatter->picture());
  imgWholeScatter->update();
  // The notes are emptied, and the overlay starts from the new composite
  // without the outlines of earlier drags.
  EmptyEditFields();
  SetState(command::OpenEnd);
  imgMapOverlay->assign(imgColorImage->picture());
  SetBusyCursor(false);
}

// The views only show what the pictures hold.
void TwoBandMainForm::ImageItemClick() {
  SetState(command::ImageView);
  repaint();
}

void TwoBandMainForm::WholeScatterItemClick() {
  SetState(command::WholeScatterView);
}

void TwoBandMainForm::PartScatterItemClick() {
  SetState(command::PartScatterView);
}

void TwoBandMainForm::CategoryItemClick() {
  SetState(command::CategoryView);
}

void TwoBandMainForm::CategoryMapItemClick() {
  SetState(command::CategoryMapView);
  repaint();
}

void TwoBandMainForm::MakeScatterItemClick() {
  // A fresh copy of the composite wipes the outline of an earlier drag.
  imgMapOverlay->assign(imgColorImage->picture());
  SetState(command::MakeScatter);
  data_->Drag.Dragging = false;
}

void TwoBandMainForm::imgMapOverlayMouseDown(int X, int Y) {
  DragMouseDown(X, Y);
}

void TwoBandMainForm::imgMapOverlayMouseMove(int X, int Y) {
  DragMouseMove(imgMapOverlay, X, Y);
}

void TwoBandMainForm::imgMapOverlayMouseUp(int X, int Y) {
  SetBusyCursor(true);
  OverlayDragEnds(X, Y);
  SetBusyCursor(false);
}

void TwoBandMainForm::RectangleScatter(int X, int Y) {
  TwoBandData& d = *data_;
  d.Drag.DragEnd = LimitToScene({X, Y});
  d.Drag.Dragging = false;
  DrawScatter({d.Drag.DragStart.x + 1, d.Drag.DragStart.y + 1},
              {d.Drag.DragEnd.x + 1, d.Drag.DragEnd.y + 1}, d.FirstBandPlane, d.SecondBandPlane,
              d.ScatterHistogram, imgPartScatter->picture());
  imgPartScatter->update();
  SetState(command::RectangleDragEnds);
}

void TwoBandMainForm::PaintCategoryMapItemClick() {
  TwoBandData& d = *data_;
  SetBusyCursor(true);
  PaintCategoryMap(d.FirstBandPlane, d.SecondBandPlane, d.FeatureSpaceMap, CategoryColorsOfTable(),
                   imgCategoryMap->picture(), d.CategoryMapCodes);
  imgCategoryMap->update();
  d.MapEverPainted = true;
  d.PaintedScene = d.Scene;
  KeepCategoryMap();
  SetBusyCursor(false);
  SetState(command::PaintCategoryMap);
  repaint();
}

}  // namespace quelvo
