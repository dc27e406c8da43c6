#include "scene/set_range_dialog.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "scene/command.h"
#include "scene/errors.h"
#include "scene/modal.h"
#include "scene/picture_widget.h"
#include "scene/ui.h"

namespace quelvo {

TfrmSetRange::TfrmSetRange(Modal& modal, QWidget* parent) : QDialog(parent), modal_(modal) {
  setObjectName(QStringLiteral("frmSetRange"));
  setWindowTitle(QStringLiteral("Range Setting"));
  MakeFixedDialog(this, 284, 352);
  setFont(PixelFont(QStringLiteral("MS Sans Serif"), 11));

  imgHistogram = new PictureWidget(this, QStringLiteral("imgHistogram"), 14, 14, 256, 200);
  imgHistogram->ensurePicture(kHistogramPlotWidth, kHistogramPlotHeight);
  Label4 = MakeLabel(this, QStringLiteral("Label4"), 17, 222, QStringLiteral("0"));
  Label5 = MakeLabel(this, QStringLiteral("Label5"), 104, 222, QStringLiteral("100"));
  Label6 = MakeLabel(this, QStringLiteral("Label6"), 208, 222, QStringLiteral("200"));
  // The prompt and the two field captions are black whatever the desktop's
  // colours are.
  const QFont gothic = PixelFont(QStringLiteral("ＭＳ ゴシック"), 11);
  const auto black = [](QLabel* label) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
  };
  Label1 = MakeLabel(this, QStringLiteral("Label1"), 44, 242, QString());
  Label1->setFont(gothic);
  black(Label1);
  SetAutoSizeText(Label1, QStringLiteral("表示の下限と上限を入力してください。"));

  edtLower = new QLineEdit(QStringLiteral("0"), this);
  edtLower->setObjectName(QStringLiteral("edtLower"));
  edtLower->setGeometry(65, 269, 61, 19);
  edtUpper = new QLineEdit(QStringLiteral("255"), this);
  edtUpper->setObjectName(QStringLiteral("edtUpper"));
  edtUpper->setGeometry(159, 269, 62, 19);

  Label2 = MakeLabel(this, QStringLiteral("Label2"), 65, 296, QString());
  Label2->setFont(gothic);
  black(Label2);
  SetAutoSizeText(Label2, QStringLiteral("下限（黒）"));
  Label3 = MakeLabel(this, QStringLiteral("Label3"), 159, 296, QString());
  Label3->setFont(gothic);
  black(Label3);
  SetAutoSizeText(Label3, QStringLiteral("上限（白）"));

  btnOk = new QPushButton(QStringLiteral("OK"), this);
  btnOk->setObjectName(QStringLiteral("btnOk"));
  btnOk->setGeometry(115, 317, 64, 21);
  btnOk->setDefault(true);
  setTabOrder(edtLower, edtUpper);
  setTabOrder(edtUpper, btnOk);

  // The OK button closes the dialog with the OK result even when a limit is
  // not a whole number: the error is shown and the caller goes on.
  connect(btnOk, &QPushButton::clicked, this, [this] {
    RunCommand(modal_, this, KanaWidth::Half, [this] { btnOkClick(); });
    accept();
  });
}

RangeEntry TfrmSetRange::Ask() {
  entry_ = {};
  modal_.exec(*this);
  return entry_;
}

void TfrmSetRange::DrawHistogramPlot(const BandHistogram& histogram, bool repaintWhite) {
  quelvo::DrawHistogramPlot(histogram, imgHistogram->picture(), repaintWhite);
  imgHistogram->update();
}

void TfrmSetRange::SetFieldTexts(DisplayRange range) {
  edtLower->setText(QString::number(range.lower));
  edtUpper->setText(QString::number(range.upper));
}

void TfrmSetRange::btnOkClick() {
  entry_ = {};
  entry_.lower = ParseInteger(edtLower->text().toStdString());
  entry_.upper = ParseInteger(edtUpper->text().toStdString());
}

// A field the keyboard moves to has its whole text selected, so that typing
// replaces the limit instead of adding digits to it.
void TfrmSetRange::FormShow() {
  edtLower->setFocus(Qt::TabFocusReason);
  edtLower->selectAll();
}

void TfrmSetRange::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  CentreOnScreen(this);
  FormShow();
}

// Qt selects a line edit's text when it gets a Tab focus event, which comes
// only once the window system has activated the dialog; selecting here does
// not depend on that.
bool TfrmSetRange::focusNextPrevChild(bool next) {
  const bool moved = QDialog::focusNextPrevChild(next);
  if (auto* field = qobject_cast<QLineEdit*>(focusWidget())) field->selectAll();
  return moved;
}

void TfrmSetRange::keyPressEvent(QKeyEvent* event) {
  // No cancel button: Esc does nothing; only the title-bar close ends the
  // dialog without OK.
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace quelvo
