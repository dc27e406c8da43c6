#include "twoband/readout_window.h"

#include <QLineEdit>

#include "scene/command.h"
#include "scene/hover_readout.h"
#include "scene/magnifier_window.h"
#include "scene/picture_widget.h"
#include "twoband/main_form.h"
#include "twoband/readout.h"

namespace quelvo {

namespace {

// What the texts are made from, as the window holds it now.
TwoBandReadout ReadoutOf(const TwoBandMainForm& f) {
  const TwoBandData& d = f.data();
  TwoBandReadout r;
  r.width = f.kanaWidth();
  r.first = &d.FirstBandPlane;
  r.second = &d.SecondBandPlane;
  // A painted map of this scene gives every pixel its category.
  if (d.MapPaintedSinceOpen) r.mapCodes = &d.CategoryMapCodes;
  // The feature-space map belongs to this scene once painted from, or while
  // the category picture shows it being made; a failed computation leaves
  // only part of it (the evaluation menu then offers the statistics alone).
  if (!f.OnlyStatisticsOffered() && (d.MapPaintedSinceOpen || f.imgSetCategory->isVisible()))
    r.featureSpaceMap = &d.FeatureSpaceMap;
  for (int k = 1; k <= kCategoryCount; ++k) r.names[k] = f.edits[k]->text().toStdString();
  r.firstIndex = ReadIndexRecord(d.FirstBandHeader);
  r.secondIndex = ReadIndexRecord(d.SecondBandHeader);
  return r;
}

}  // namespace

std::vector<std::pair<PictureWidget*, HoverReadout::TextOf>> ReadoutTexts(TwoBandMainForm& form) {
  TwoBandMainForm* f = &form;
  // A scene picture: nothing while it is empty (before a composite or map).
  const auto scene = [f](PictureWidget* picture, bool composite) {
    return [f, picture, composite](int x, int y) {
      if (picture->picture().empty()) return QString();
      TwoBandReadout r = ReadoutOf(*f);
      if (composite) r.composite = &f->imgColorImage->picture();
      return Text(SceneReadout(r, x, y));
    };
  };
  // A diagram: the whole scene's counts, or those of the rectangle drawn
  // last, which the histogram holds while its diagram is the one shown.
  const auto diagram = [f](PictureWidget* picture, bool wholeScene) {
    return [f, picture, wholeScene](int x, int y) {
      if (picture->picture().empty()) return QString();
      TwoBandReadout r = ReadoutOf(*f);
      r.rectangleCounts = &f->data().ScatterHistogram;
      return Text(ScatterReadout(r, wholeScene, x, y));
    };
  };
  return {
      {form.imgColorImage, scene(form.imgColorImage, true)},
      {form.imgMapOverlay, scene(form.imgMapOverlay, true)},
      {form.imgCategoryMap, scene(form.imgCategoryMap, false)},
      {form.imgWholeScatter, diagram(form.imgWholeScatter, true)},
      {form.imgPartScatter, diagram(form.imgPartScatter, false)},
      {form.imgSetCategory, diagram(form.imgSetCategory, true)},
  };
}

HoverReadout* InstallReadout(TwoBandMainForm& form) {
  auto* readout = new HoverReadout(&form);
  TwoBandMainForm* f = &form;
  readout->setDragging([f] { return f->data().Drag.Dragging; });
  for (auto& [picture, textOf] : ReadoutTexts(form)) readout->attach(picture, std::move(textOf));
  return readout;
}

MagnifierWindow* MakeMagnifier(TwoBandMainForm& form) {
  auto* magnifier = new MagnifierWindow(&form);
  TwoBandMainForm* f = &form;
  // The map beside the image: the category map painted since the last Open.
  const auto map = [f]() -> const Bitmap* {
    return f->data().MapPaintedSinceOpen ? &f->imgCategoryMap->picture() : nullptr;
  };
  for (auto& [picture, textOf] : ReadoutTexts(form)) {
    const bool composite = picture == form.imgColorImage || picture == form.imgMapOverlay;
    magnifier->attach(picture, std::move(textOf),
                      composite ? MagnifierWindow::CompanionOf(map) : nullptr);
  }
  return magnifier;
}

}  // namespace quelvo
