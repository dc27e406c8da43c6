/*
 * Lets a person label check points one by one and saves the points file after every answer. Start
 * stores the composite, the category look, the path and the points, then picks the first open
 * point; ShowPoint refreshes texts and buttons for current_ and ends in ShowPictures, which
 * redraws both views. Buttons and keys lead to GiveLabel, which changes the point in file_, calls
 * Write, and moves current_ on only once the write has succeeded. The filling from a reference
 * file follows the same pattern for the whole file: change file_, write, put the old copy back on
 * failure. Start must run before there is anything to show; until then file_ is empty and the
 * drawing methods return early.
 */
#include "checkpoints/label_points_dialog.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "checkpoints/reference.h"
#include "scene/command.h"
#include "scene/magnifier.h"
#include "scene/modal.h"
#include "scene/picture_widget.h"
#include "scene/ui.h"
#include "scene/window_fit.h"

namespace quelvo::checkpoints {

namespace {

constexpr Color kMarkDark = kBlack;
constexpr Color kMarkLight = RGB(255, 255, 0);  // yellow

// An outline of the rectangle [left, right] x [top, bottom], clipped.
void Frame(Bitmap& b, int left, int top, int right, int bottom, Color c) {
  // Both ends belong to the outline, so left 10 and right 12 give three columns. No coordinate is
  // tested here: a frame near the scene's edge passes points outside the bitmap, and the clipping
  // rests on setPixel.
  for (int x = left; x <= right; ++x) {
    b.setPixel(x, top, c);
    b.setPixel(x, bottom, c);
  }
  for (int y = top; y <= bottom; ++y) {
    b.setPixel(left, y, c);
    b.setPixel(right, y, c);
  }
}

}  // namespace

// Halves the composite by taking every second pixel of every second line, without averaging, so
// the colours stay those of real pixels. A composite smaller than a band is not read at all, which
// keeps row(2 * y) and from[2 * x] within it; the marks are drawn even then.
Bitmap OverviewPicture(const Bitmap& composite, int column, int line, int zoom) {
  Bitmap overview(kOverviewWidth, kOverviewHeight);
  if (composite.width() >= kBandWidth && composite.height() >= kBandHeight)
    for (int y = 0; y < kOverviewHeight; ++y) {
      const Color* from = composite.row(2 * y);
      Color* to = overview.row(y);
      for (int x = 0; x < kOverviewWidth; ++x) to[x] = from[2 * x];
    }
  // The part the magnified view shows, framed in yellow over black so that it
  // shows on any cover, and a cross on the point.
  const int cx = (column - 1) / 2, cy = (line - 1) / 2;
  // Half the frame's width in overview pixels, rounded up. At zoom 8 the magnified view spans 248
  // / 8 = 31 scene pixels, 15 either side, and (15 + 1) / 2 = 8 here; zoom 4 gives 16 and zoom 16
  // gives 4. The max keeps a zoom of 0 from dividing by zero.
  const int half = (kMagnifiedSize / std::max(zoom, 1) / 2 + 1) / 2;
  Frame(overview, cx - half - 1, cy - half - 1, cx + half + 1, cy + half + 1, kMarkDark);
  Frame(overview, cx - half, cy - half, cx + half, cy + half, kMarkLight);
  for (int d = -3; d <= 3; ++d) {
    // The centre is left unpainted, so the point's own colour stays visible inside the cross.
    if (d == 0) continue;
    overview.setPixel(cx + d, cy, kMarkLight);
    overview.setPixel(cx, cy + d, kMarkLight);
  }
  return overview;
}

Bitmap AroundPicture(const Bitmap& composite, int column, int line, int zoom) {
  MagnifyOptions options;
  options.outline = false;
  // Magnify counts columns and lines from 0, the points file from 1. Its own outline is switched
  // off because the frames below mark the area instead.
  Bitmap around = Magnify(composite, {column - 1, line - 1}, kAroundZoom, kOverviewWidth,
                          kOverviewHeight, options);
  // The magnified view's centre block starts (size - zoom) / 2 from its
  // edge, so it shows that many pixels of zoom either side of the point.
  zoom = std::max(zoom, 1);
  // Multiplying before dividing keeps halves from being lost: at zoom 4 this is 2 * 122 / 4 = 61,
  // while 122 / 4 first would give 60. At zoom 8, side is 2 * 120 / 8 = 30 and across is 2 * 248 /
  // 8 = 62, which is the view's 31 scene pixels at twice their size.
  const int side = kAroundZoom * ((kMagnifiedSize - zoom) / 2) / zoom;
  const int across = kAroundZoom * kMagnifiedSize / zoom;
  // The point's own 2 x 2 block starts at (256 - 2) / 2 = 127, so at zoom 8 the shown part starts
  // at column 97 and ends at 158.
  const int left = (kOverviewWidth - kAroundZoom) / 2 - side;
  const int top = (kOverviewHeight - kAroundZoom) / 2 - side;
  // Both frames lie outside the shown part, yellow one pixel away and black two, so they cover
  // none of its pixels. At zoom 8 the yellow columns are 96 and 159 around 97 to 158.
  Frame(around, left - 2, top - 2, left + across + 1, top + across + 1, kMarkDark);
  Frame(around, left - 1, top - 1, left + across, top + across, kMarkLight);
  return around;
}

TfrmLabelPoints::TfrmLabelPoints(Modal& modal, KanaWidth width, FileDialogState& referenceDialog,
                                 QWidget* parent)
    : QDialog(parent), modal_(modal), width_(width), referenceDialog_(referenceDialog) {
  setObjectName(QStringLiteral("frmLabelPoints"));
  setWindowTitle(QStringLiteral("検証点の判読"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setFont(PixelFont(QStringLiteral("ＭＳ Ｐゴシック"), 12));

  const auto label = [this](const char* name) {
    auto* l = new QLabel(this);
    l->setObjectName(QString::fromLatin1(name));
    l->setTextFormat(Qt::PlainText);
    return l;
  };
  lblPoint = label("lblPoint");
  lblProgress = label("lblProgress");
  QFont big = lblProgress->font();
  big.setPixelSize(16);
  big.setBold(true);
  lblProgress->setFont(big);
  lblLabel = label("lblLabel");
  lblLabel->setWordWrap(true);
  // Room for the state's longest text (three lines with a long category
  // name), so that a second line never squeezes the progress above it.
  lblLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lblLabel->setMinimumHeight(3 * lblLabel->fontMetrics().lineSpacing() + 4);
  lblProgress->setMinimumHeight(lblProgress->fontMetrics().lineSpacing() + 2);

  auto* magnifiedPanel = new QWidget(this);
  magnifiedPanel->setFixedSize(kMagnifiedSize, kMagnifiedSize);
  imgMagnified = new PictureWidget(magnifiedPanel, QStringLiteral("imgMagnified"), 0, 0,
                                   kMagnifiedSize, kMagnifiedSize);
  auto* overviewPanel = new QWidget(this);
  overviewPanel->setFixedSize(kOverviewWidth, kOverviewHeight);
  imgOverview = new PictureWidget(overviewPanel, QStringLiteral("imgOverview"), 0, 0,
                                  kOverviewWidth, kOverviewHeight);

  // The zoom of the magnified view and what the overview shows; digit keys
  // pressed on them still give labels (buttons pass them on).
  auto* zoomRow = new QHBoxLayout;
  auto* zoomLabel = label("lblZoom");
  zoomLabel->setText(QStringLiteral("拡大(&Z):"));
  zoomRow->addWidget(zoomLabel);
  for (std::size_t i = 0; i < kLabelZooms.size(); ++i) {
    auto* r = new QRadioButton(QStringLiteral("%1 倍").arg(kLabelZooms[i]), this);
    r->setObjectName(QStringLiteral("rdoZoom%1").arg(kLabelZooms[i]));
    // Checked before the signal is connected, so building the dialog does not call ShowPictures
    // while later entries of rdoZoom are still null.
    r->setChecked(kLabelZooms[i] == kLabelZoom);
    // A change of zoom toggles two buttons, one off and one on; acting only on the one switched on
    // draws the pictures once.
    connect(r, &QRadioButton::toggled, this, [this](bool on) {
      if (on) ShowPictures();
    });
    rdoZoom[i] = r;
    zoomRow->addWidget(r);
  }
  // The label's shortcut goes to the middle button, 8 times, which is also the zoom checked at the
  // start.
  zoomLabel->setBuddy(rdoZoom[1]);
  zoomRow->addStretch(1);
  chkAround = new QCheckBox(QStringLiteral("右上に点の周りを 2 倍で(&W)"), this);
  chkAround->setObjectName(QStringLiteral("chkAround"));
  chkAround->setToolTip(
      K("右上の図に、シーン全体の代わりに点の周り（128×100 画素）を 2 倍で示します。"
        "枠は左の拡大図の範囲です。"));
  connect(chkAround, &QCheckBox::toggled, this, &TfrmLabelPoints::ShowPictures);

  auto* codes = new QVBoxLayout;
  codes->setSpacing(4);
  auto* question = label("lblQuestion");
  question->setText(K("この点の土地被覆は？（キー 1～6、0、?）"));
  codes->addWidget(question);
  for (int k = 1; k <= kCodes; ++k) {
    // With seven codes, k runs from 1 to 7 and 7 % 7 = 0 puts "none of them" last on screen. The
    // array below is still indexed by code, not by place on screen.
    const int code = k % kCodes;  // 1..6, then 0
    auto* button = new QPushButton(this);
    button->setObjectName(QStringLiteral("btnCode%1").arg(code));
    // QDialog presses an auto-default button on Enter. With this off for every button here, a
    // stray Enter cannot label a point.
    button->setAutoDefault(false);
    button->setMinimumHeight(26);
    button->setStyleSheet(QStringLiteral("text-align: left; padding-left: 6px;"));
    // The code is captured by value, since the loop's variable is gone when the button is clicked.
    connect(button, &QPushButton::clicked, this, [this, code] { GiveLabel(code); });
    btnCodes[static_cast<std::size_t>(code)] = button;
    codes->addWidget(button);
  }
  // Unsure is not "none of the six": the point is left out of the estimates
  // and counted, not scored as an error of the map.
  btnUnsure = new QPushButton(K("?  わからない（推定から外す）"), this);
  btnUnsure->setObjectName(QStringLiteral("btnUnsure"));
  btnUnsure->setAutoDefault(false);
  btnUnsure->setMinimumHeight(26);
  btnUnsure->setStyleSheet(QStringLiteral("text-align: left; padding-left: 6px;"));
  connect(btnUnsure, &QPushButton::clicked, this, &TfrmLabelPoints::GiveUnsure);
  codes->addWidget(btnUnsure);
  codes->addStretch(1);

  const auto button = [this](const char* name, const QString& text) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    b->setMinimumSize(75, 24);
    return b;
  };
  btnBack = button("btnBack", QStringLiteral("< 戻る(&B)"));
  btnSkip = button("btnSkip", QStringLiteral("とばす(&K)"));
  btnNext = button("btnNext", QStringLiteral("次へ(&N) >"));
  btnFill = button("btnFill", K("参照データで埋める(&R)..."));
  btnFill->setToolTip(
      K("教師用: 参照データのバンドファイル（サンプルシーンでは sample_truth.dat）の"
        "コードで、すべての点の判読を埋めます。１～６はそのまま、それ以外は０。"));
  btnClose = button("btnClose", QStringLiteral("閉じる"));
  connect(btnBack, &QPushButton::clicked, this, &TfrmLabelPoints::BackClick);
  connect(btnSkip, &QPushButton::clicked, this, &TfrmLabelPoints::SkipClick);
  connect(btnNext, &QPushButton::clicked, this, &TfrmLabelPoints::NextClick);
  connect(btnFill, &QPushButton::clicked, this, &TfrmLabelPoints::FillFromReferenceClick);
  // Closing has nothing to save: each change to file_ was either written at once or taken back.
  connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);

  auto* note = label("lblNote");
  note->setWordWrap(true);
  note->setText(
      K("左の拡大図の中央の枠の画素が判読する点です（表示中のカラー合成、４・８・１６倍）。"
        "右上の図は、その点がシーンのどこにあるか、または点の周りを示します。マップのカテゴリーは"
        "見せません。判読は答えるたびにファイルに保存されます。"));

  auto* pictures = new QGridLayout;
  pictures->setHorizontalSpacing(12);
  // The magnified view spans both rows, so the zoom choice and the texts fit under the smaller
  // overview, beside it.
  pictures->addWidget(magnifiedPanel, 0, 0, 2, 1, Qt::AlignTop);
  pictures->addWidget(overviewPanel, 0, 1, Qt::AlignTop);
  auto* info = new QVBoxLayout;
  info->addLayout(zoomRow);
  info->addWidget(chkAround);
  info->addWidget(lblProgress);
  info->addWidget(lblPoint);
  info->addWidget(lblLabel);
  info->addStretch(1);
  pictures->addLayout(info, 1, 1);
  pictures->addLayout(codes, 0, 2, 2, 1);
  pictures->setColumnMinimumWidth(2, 200);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnFill);
  buttons->addStretch(1);
  buttons->addWidget(btnBack);
  buttons->addWidget(btnSkip);
  buttons->addWidget(btnNext);
  buttons->addSpacing(12);
  buttons->addWidget(btnClose);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->addLayout(pictures, 1);
  layout->addWidget(note);
  layout->addLayout(buttons);
}

QString TfrmLabelPoints::K(const char* fullWidth) const {
  return Kana(width_, QString::fromUtf8(fullWidth));
}

// Takes over copies of the composite and look, and the points themselves, so the caller's objects
// are not needed afterwards. Calling it again replaces the previous file and position. A file
// without points is accepted: current_ becomes 0 and ShowPoint handles the empty case before
// indexing.
void TfrmLabelPoints::Start(const Bitmap& composite, const CategoryLook& look, const QString& path,
                            PointsFile file) {
  composite_ = composite;
  look_ = look;
  path_ = path;
  file_ = std::move(file);
  for (int code = 0; code < kCodes; ++code) {
    QPushButton* b = btnCodes[static_cast<std::size_t>(code)];
    b->setIcon(code == 0 ? QIcon() : ColorChip(look.colors[static_cast<std::size_t>(code)]));
    // Code 0 has a fixed text and no chip, so the look's entry 0 is not used. For the others the
    // name goes in with the last arg call, so a percent sign in a category name is not taken for a
    // placeholder.
    b->setText(code == 0 ? QStringLiteral("0  どれでもない（6 つのどれでもない被覆）")
                         : QStringLiteral("%1  %2").arg(code).arg(
                               look.names[static_cast<std::size_t>(code)]));
  }
  // Starting from -1 makes the first index tried 0 and excludes no point, so the search covers the
  // whole file.
  const int first = NextUnlabelled(-1);
  current_ = first >= 0 ? first : 0;
  ShowPoint();
}

// Walks the file once from the point after the given one, wrapping at the end. With 4 points and
// after = 2 it tries 3, 0 and 1, then meets 2 and skips it, so the given point is never its own
// successor. A point is open when it has neither a code nor the unsure mark. With no points the
// loop does not run, which also avoids a modulo by zero.
int TfrmLabelPoints::NextUnlabelled(int after) const {
  const int n = static_cast<int>(file_.points.size());
  for (int i = 1; i <= n; ++i) {
    const int index = ((after + i) % n + n) % n;
    if (index == after) continue;
    const CheckPoint& p = file_.points[static_cast<std::size_t>(index)];
    if (!p.reference && !p.unsure) return index;
  }
  return -1;
}

void TfrmLabelPoints::ShowPoint() {
  const int n = static_cast<int>(file_.points.size());
  const int unsure = file_.Unsure();
  // Unsure points count as done: 40 codes and 5 unsure out of 160 show 45 / 160, with the 5 in
  // brackets after it.
  lblProgress->setText(QStringLiteral("%1 / %2").arg(file_.Labelled() + unsure).arg(n) +
                       (unsure > 0 ? QStringLiteral("（? %1）").arg(unsure) : QString()));
  for (QPushButton* b : btnCodes) b->setEnabled(n > 0);
  btnUnsure->setEnabled(n > 0);
  // With a single point there is nowhere to go, so all three moving buttons are off.
  btnBack->setEnabled(n > 1);
  btnNext->setEnabled(n > 1);
  btnSkip->setEnabled(n > 1);
  // Must return before file_.points is indexed, as current_ is 0 even for an empty file.
  if (n == 0) {
    lblPoint->setText(K("このファイルには点がありません。"));
    lblLabel->clear();
    return;
  }
  const CheckPoint& p = file_.points[static_cast<std::size_t>(current_)];
  // Shows the number the file gives the point and also its place in the file, counted from 1; the
  // two need not agree.
  lblPoint->setText(K("点 %1（列 %2、行 %3）　ファイルの %4 番目")
                        .arg(p.number)
                        .arg(p.column)
                        .arg(p.line)
                        .arg(current_ + 1));
  QString state;
  if (p.reference) {
    const int code = *p.reference;
    state = code == 0
                ? K("判読済み: 0 どれでもない")
                : K("判読済み: %1 %2").arg(code).arg(look_.names[static_cast<std::size_t>(code)]);
    state += K("（別のボタンで直せます）");
  } else if (p.unsure) {
    state = K("判読済み: ? わからない（推定から外します。別のボタンで直せます）");
  } else {
    state = K("まだ判読していません。");
  }
  if (file_.Unlabelled() == 0) state += K("\nすべての点を判読しました。「閉じる」で終わります。");
  lblLabel->setText(state);
  ShowPictures();
}

int TfrmLabelPoints::zoom() const {
  for (std::size_t i = 0; i < kLabelZooms.size(); ++i)
    if (rdoZoom[i]->isChecked()) return kLabelZooms[i];
  return kLabelZoom;
}

void TfrmLabelPoints::ShowPictures() {
  // The radio buttons and the check box call this directly, so it can run before Start has
  // supplied any points.
  if (file_.points.empty()) return;
  const CheckPoint& p = file_.points[static_cast<std::size_t>(current_)];
  // One zoom serves both pictures; the frame on the right would not match the magnified view if
  // they read different values.
  const int z = zoom();
  imgMagnified->assign(
      Magnify(composite_, {p.column - 1, p.line - 1}, z, kMagnifiedSize, kMagnifiedSize));
  imgMagnified->update();
  imgOverview->assign(chkAround->isChecked() ? AroundPicture(composite_, p.column, p.line, z)
                                             : OverviewPicture(composite_, p.column, p.line, z));
  imgOverview->update();
}

// Saves all points, not just the changed one. A QuelvoError is turned into a SaveFailure that
// carries the path; other exceptions pass unchanged. file_ is not restored here, so each caller
// must keep its own copy and put it back.
void TfrmLabelPoints::Write() {
  const std::string path = QFile::encodeName(path_).toStdString();
  try {
    WritePointsFile(path, file_);
  } catch (const QuelvoError& failure) {
    throw SaveFailure(failure, path);
  }
}

// Codes from 0 up are labels, a negative one means unsure. A point labelled earlier can be given a
// new answer in the same way.
void TfrmLabelPoints::GiveLabel(int code) {
  RunCommand(modal_, this, width_, [this, code] {
    if (file_.points.empty()) return;
    CheckPoint& p = file_.points[static_cast<std::size_t>(current_)];
    const CheckPoint before = p;
    if (code >= 0) {
      // A code and the unsure mark exclude each other, so each branch sets one and clears the
      // other.
      p.reference = code;
      p.unsure = false;
    } else {
      p.reference.reset();
      p.unsure = true;
    }
    try {
      Write();
    } catch (...) {
      // The point gets its old answer back and is shown again before the exception goes on, so the
      // screen does not display a label whose write failed.
      p = before;
      ShowPoint();
      throw;
    }
    // Looked up only after the write. When no other point is open this gives -1 and the dialog
    // stays on the current point, where ShowPoint adds the closing message.
    const int next = NextUnlabelled(current_);
    if (next >= 0) current_ = next;
    ShowPoint();
  });
}

void TfrmLabelPoints::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  // Accepts 0 to 6 from the main row or the keypad. Digits 7 to 9, and digits with Ctrl, Alt or
  // Shift, go on to QDialog, so shortcuts keep working.
  if (key >= Qt::Key_0 && key < Qt::Key_0 + kCodes && !(event->modifiers() & ~Qt::KeypadModifier)) {
    GiveLabel(key - Qt::Key_0);
    return;
  }
  // Modifiers are not tested here, since many keyboards need Shift to type a question mark.
  if (key == Qt::Key_Question) {
    GiveUnsure();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TfrmLabelPoints::GiveUnsure() {
  GiveLabel(-1);
}

void TfrmLabelPoints::BackClick() {
  const int n = static_cast<int>(file_.points.size());
  if (n == 0) return;
  // Adding n - 1 instead of subtracting 1 keeps the value from going negative: from point 0 of 5
  // it gives 4, the last.
  current_ = (current_ + n - 1) % n;
  ShowPoint();
}

void TfrmLabelPoints::NextClick() {
  const int n = static_cast<int>(file_.points.size());
  if (n == 0) return;
  current_ = (current_ + 1) % n;
  ShowPoint();
}

void TfrmLabelPoints::SkipClick() {
  const int next = NextUnlabelled(current_);
  if (next >= 0) {
    current_ = next;
  } else {
    // No other point is open, so skipping just goes to the following one. NextClick shows it
    // itself, hence the return.
    NextClick();
    return;
  }
  ShowPoint();
}

void TfrmLabelPoints::FillFromReferenceClick() {
  RunCommand(modal_, this, width_, [this] {
    if (!modal_.openFile(this, referenceDialog_)) return;
    auto reference = std::make_unique<BandPlane>();
    HeaderBytes header{};
    // The same gate as quelvo-points label: a whole band file of the points' scene,
    // and one that can be a reference at all.
    try {
      ReadReferenceFor(file_, QFile::encodeName(path_).toStdString(),
                       OpenedFileBytes(referenceDialog_.fileName), header, *reference);
    } catch (const PointsFileError& error) {
      // The busy cursor is taken off before the message box opens and waits for an answer. Only
      // PointsFileError is worded here; other exceptions leave the lambda.
      SetBusyCursor(false);
      modal_.error(this, ReferenceFileMessage(error, width_));
      return;
    }
    if (const auto fault = ReferenceFaultOf(*reference)) {
      SetBusyCursor(false);
      modal_.error(this, ReferenceFaultMessage(width_, *fault, referenceDialog_.fileName));
      return;
    }
    // No label lost without being told: hand labels are replaced only when
    // the teacher says so, with their number named.
    const int hand = HandLabels(file_);
    // Without hand labels no question is asked and replace is false, which still fills every open
    // point. Answering no has the same effect, leaving the hand labels alone.
    const bool replace =
        hand > 0 && modal_.question(this, K("判読済みの %1 点があります。これも参照データのコードで"
                                            "置き換えますか？\n「いいえ」なら、まだ判読していない"
                                            "点だけを埋めます。")
                                              .arg(hand));
    // The filling can touch any point, so the whole file is copied for the way back. Unlike in
    // GiveLabel, nothing has been redrawn when the write fails, so restoring file_ is enough.
    const PointsFile before = file_;
    LabelFromReference(file_, *reference, replace);
    try {
      Write();
    } catch (...) {
      file_ = before;
      throw;
    }
    ShowPoint();
  });
}

}  // namespace quelvo::checkpoints
