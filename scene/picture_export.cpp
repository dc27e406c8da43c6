#include "scene/picture_export.h"

#include <QWidget>

#include "scene/modal.h"
#include "scene/picture_widget.h"

namespace quelvo {

// Placeholder; the export is built in its own change.
void SavePictureItemClick(Modal& modal, QWidget* clientArea, PictureWidget& imgSavePic,
                          FileDialogState& saveDialog) {
  imgSavePic.ensurePicture(clientArea->width(), clientArea->height());
  saveDialog.filter = QStringLiteral("BMPﾌｧｲﾙ(*bmp)|*bmp");
  if (!modal.saveFile(clientArea, saveDialog)) return;
}

}  // namespace quelvo
