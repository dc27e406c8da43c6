#include "twoband/readout_window.h"

#include <QLineEdit>

#include "scene/command.h"
#include "scene/hover_readout.h"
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
  return r;
}

}  // namespace

HoverReadout* InstallReadout(TwoBandMainForm& form) {
  auto* readout = new HoverReadout(&form);
  TwoBandMainForm* f = &form;
  readout->setDragging([f] { return f->data().Drag.Dragging; });
  // A scene picture: nothing while it is empty (before a composite or map).
  const auto scene = [f](PictureWidget* picture, bool composite) {
    return [f, picture, composite](int x, int y) {
      if (picture->picture().empty()) return QString();
      TwoBandReadout r = ReadoutOf(*f);
      if (composite) r.composite = &f->imgColorImage->picture();
      return Text(SceneReadout(r, x, y));
    };
  };
  readout->attach(form.imgColorImage, scene(form.imgColorImage, true));
  readout->attach(form.imgMapOverlay, scene(form.imgMapOverlay, true));
  readout->attach(form.imgCategoryMap, scene(form.imgCategoryMap, false));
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
  readout->attach(form.imgWholeScatter, diagram(form.imgWholeScatter, true));
  readout->attach(form.imgPartScatter, diagram(form.imgPartScatter, false));
  readout->attach(form.imgSetCategory, diagram(form.imgSetCategory, true));
  return readout;
}

}  // namespace quelvo
