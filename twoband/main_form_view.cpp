// The view menu's additions of the two-band window: the magnifier, and a new
// stretch of the composite that keeps the work done on the scene.
#include <QAction>

#include "scene/command.h"
#include "scene/histogram.h"
#include "scene/magnifier_window.h"
#include "scene/picture_widget.h"
#include "scene/set_range_dialog.h"
#include "twoband/main_form.h"
#include "twoband/readout_window.h"
#include "twoband/rubber_band.h"

namespace quelvo {

void TwoBandMainForm::MagnifierItemClick() {
  if (!magnifier_) {
    magnifier_ = MakeMagnifier(*this);
    magnifier_->onClosed = [this] { SetState(command::MagnifierClosed); };
  }
  if (magnifier_->isVisible()) {
    magnifier_->close();  // its onClosed names the command
    return;
  }
  magnifier_->show();
  SetState(command::MagnifierShown);
}

DisplayRange TwoBandMainForm::AskRangeAgain(const BandPlane& plane, DisplayRange kept) {
  // A new dialog, as at Open, but its fields start at the range the
  // composite is painted with.
  TfrmSetRange dialog(modal_, this);
  dialog.DrawHistogramPlot(BuildBandHistogram(plane), false);
  dialog.SetFieldTexts(kept);
  data_->Range = dialog.Ask().Over(kept);
  return data_->Range;
}

void TwoBandMainForm::RestretchItemClick() {
  TwoBandData& d = *data_;
  const DisplayRange first = AskRangeAgain(d.FirstBandPlane, d.BandRanges[0]);
  const DisplayRange second = AskRangeAgain(d.SecondBandPlane, d.BandRanges[1]);
  // Equal limits fail in the painting with the composite untouched; the kept
  // ranges then stay those it is painted with.
  const Bitmap before = imgColorImage->picture();
  ShowComposite(first, second);
  d.BandRanges = {first, second};
  // The overlay: the new composite with the outlines it holds.
  CarryOutlines(before, imgColorImage->picture(), imgMapOverlay->picture());
  imgMapOverlay->update();
  SetBusyCursor(false);
}

}  // namespace quelvo
