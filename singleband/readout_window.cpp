/*
 * Connects the readout text to the form's picture, for the hover readout and for the magnifier.
 * Both attach the same kind of callback, which looks up the band, the marked view, the range and
 * the index afresh on each call, so opening another band or changing the view needs no new
 * attachment.
 */
#include "singleband/readout_window.h"

#include <QAction>
#include <optional>

#include "scene/command.h"
#include "scene/hover_readout.h"
#include "scene/magnifier_window.h"
#include "scene/picture_widget.h"
#include "singleband/main_form.h"
#include "singleband/readout.h"

namespace quelvo {

namespace {

std::optional<ViewCommand> CheckedView(const TMainForm& f) {
  const std::pair<QAction*, ViewCommand> items[] = {
      {f.GrayScaleItem, ViewCommand::GrayScale}, {f.PseudoColorItem, ViewCommand::PseudoColor},
      {f.PseudoNewItem, ViewCommand::PseudoNew}, {f.PseudoNew2Item, ViewCommand::PseudoNew2},
      {f.LaplacianItem, ViewCommand::Laplacian}, {f.SharpenItem, ViewCommand::Sharpen},
      {f.SobelItem, ViewCommand::Sobel},         {f.RunningMeanItem, ViewCommand::RunningMean},
  };
  // The first marked item wins; with none marked, the readout gives the level alone.
  for (const auto& [item, view] : items)
    if (item->isChecked()) return view;
  return std::nullopt;
}

// The callback keeps a plain pointer to the form, so the form must outlive whatever holds it.
HoverReadout::TextOf ReadoutText(TMainForm& form) {
  TMainForm* f = &form;
  return [f](int x, int y) {
    if (f->imgGrayImage->picture().empty()) return QString();
    return Text(
        UlvinReadout(f->data().BandPlane, CheckedView(*f), f->data().Range, x, y, f->data().Index));
  };
}

}  // namespace

HoverReadout* InstallReadout(TMainForm& form) {
  auto* readout = new HoverReadout(&form);
  readout->attach(form.imgGrayImage, ReadoutText(form));
  return readout;
}

// Makes a new window on each call and returns it; nothing here remembers an earlier one.
MagnifierWindow* MakeMagnifier(TMainForm& form) {
  auto* magnifier = new MagnifierWindow(&form);
  magnifier->attach(form.imgGrayImage, ReadoutText(form));
  return magnifier;
}

}  // namespace quelvo
