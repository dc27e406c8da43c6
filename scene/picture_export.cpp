#include "scene/picture_export.h"

#include <QFile>
#include <QImage>
#include <QWidget>

#include "scene/bmp_file.h"
#include "scene/modal.h"
#include "scene/picture_widget.h"

namespace quelvo {

Bitmap GrabClientArea(QWidget* clientArea) {
  const int width = clientArea->width();
  const int height = clientArea->height();
  // Device pixel ratio 1: one file pixel per widget pixel on any screen.
  QImage image(width, height, QImage::Format_RGB32);
  image.setDevicePixelRatio(1);
  image.fill(clientArea->palette().color(clientArea->backgroundRole()));
  clientArea->render(&image, QPoint(), QRegion(),
                     QWidget::DrawWindowBackground | QWidget::DrawChildren);

  Bitmap bitmap(width, height);
  for (int y = 0; y < height; ++y) {
    const auto* src = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    Color* dst = bitmap.row(y);
    for (int x = 0; x < width; ++x) dst[x] = RGB(qRed(src[x]), qGreen(src[x]), qBlue(src[x]));
  }
  return bitmap;
}

void SavePictureItemClick(Modal& modal, QWidget* clientArea, PictureWidget& imgSavePic,
                          FileDialogState& saveDialog) {
  const int width = clientArea->width();
  const int height = clientArea->height();
  imgSavePic.resize(width, height);
  // Taken before the save dialog is shown, so the dialog is never part of it.
  imgSavePic.assign(GrabClientArea(clientArea));
  saveDialog.filter = QStringLiteral("BMPﾌｧｲﾙ(*bmp)|*bmp");
  if (!modal.saveFile(clientArea, saveDialog)) return;
  WriteBmpFile(QFile::encodeName(saveDialog.fileName).toStdString(), imgSavePic.picture());
}

}  // namespace quelvo
