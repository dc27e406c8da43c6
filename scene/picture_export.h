// The picture export: what the main window shows, saved as a 24-bit BMP file.
#pragma once

#include "scene/bitmap.h"
#include "scene/errors.h"

class QWidget;

namespace quelvo {

class Modal;
class PictureWidget;
struct FileDialogState;

// The widget and every visible control on it as displayed, one pixel per
// widget pixel whatever the screen's scale.
Bitmap GrabClientArea(QWidget* clientArea);

// "ﾋﾟｸﾁｬｰ保存(&P)...": grabs clientArea as displayed into imgSavePic (resized to
// the client area), sets the save dialog's filter, runs it, and writes the
// file. Raises QuelvoError(CannotCreate) when the file cannot be created; an
// existing file is replaced only by a complete new one.
void SavePictureItemClick(Modal& modal, QWidget* clientArea, PictureWidget& imgSavePic,
                          FileDialogState& saveDialog);

}  // namespace quelvo
