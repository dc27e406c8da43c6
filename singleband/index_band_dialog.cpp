/*
 * Lays out the index dialog and keeps its labels in step with the choices. A changed path, another
 * radio button or a new open-band header leads to UpdateTexts, which reads the headers of the
 * chosen files afresh and rewrites the captions, the satellite line and the formula. No index is
 * made here: the caller reads kind, isNdvi and the two paths once the dialog is accepted. Browse
 * works on the window's own open dialog state, so a file picked here also moves the place where
 * Open starts.
 */
#include "singleband/index_band_dialog.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "scene/command.h"
#include "scene/file_read.h"
#include "scene/index_record.h"
#include "scene/ui.h"

namespace quelvo {

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 224;

// The header of a file, where it can be read (only for the labels: the
// command itself reads the bands carefully and reports what is wrong).
std::optional<HeaderBytes> HeaderOf(const std::string& path) {
  // This runs at each change of a path field, often on a half-typed name, so every failure gives
  // nullopt and no message.
  if (path.empty()) return std::nullopt;
  try {
    ReadableFile file(path);
    // A path can name a folder or a pipe on the way; reading from a pipe could hold up the window.
    if (!file.regular()) return std::nullopt;
    HeaderBytes h{};
    // Only a full header is needed here; the rest of the file is not looked at, so the labels can
    // name a band from a file that is otherwise incomplete.
    if (file.ReadUpTo(h.data(), h.size()) < h.size()) return std::nullopt;
    return h;
  } catch (const FileReadError&) {
    return std::nullopt;
  }
}

// The field has a fixed length and is padded at its end with blanks or zero bytes, which are cut
// off. With no header, or nothing but padding, "?" keeps the formula readable.
std::string BandField(const std::optional<HeaderBytes>& h) {
  if (!h) return "?";
  std::string band(reinterpret_cast<const char*>(h->data()) + kBandField.offset,
                   static_cast<std::size_t>(kBandField.length));
  while (!band.empty() && (band.back() == ' ' || band.back() == '\0')) band.pop_back();
  return band.empty() ? "?" : band;
}

// Cuts the padding as BandField does, but leaves an empty field empty.
std::string Trimmed(const HeaderBytes& h, HeaderField f) {
  std::string text(reinterpret_cast<const char*>(h.data()) + f.offset,
                   static_cast<std::size_t>(f.length));
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
  return text;
}

}  // namespace

TfrmIndexBand::TfrmIndexBand(Modal& modal, FileDialogState& openDialog, QWidget* parent)
    : QDialog(parent), modal_(modal), openDialog_(openDialog) {
  setObjectName(QStringLiteral("frmIndexBand"));
  setWindowTitle(QStringLiteral("指標ﾊﾞﾝﾄﾞの作成"));
  MakeFixedDialog(this, kWidth, kHeight);

  auto* kinds = new QButtonGroup(this);
  const auto radio = [&](const char* name, const QString& caption, int left) {
    auto* r = new QRadioButton(caption, this);
    r->setObjectName(QString::fromLatin1(name));
    r->move(left, 12);
    r->adjustSize();
    kinds->addButton(r);
    return r;
  };
  rbNdvi = radio("rbNdvi", QStringLiteral("NDVI (植生指標)"), 16);
  rbNd = radio("rbNd", QStringLiteral("正規化差 (A - B) / (A + B)"), 150);
  rbRatio = radio("rbRatio", QStringLiteral("比 A / B"), 370);
  // Set before the toggled signals are connected further down: UpdateTexts writes to labels that
  // do not exist yet at this point.
  rbNdvi->setChecked(true);

  const auto row = [&](int top, const char* label, const char* edit, const char* button,
                       const QString& caption, QLabel*& l, QLineEdit*& e, QPushButton*& b) {
    l = MakeLabel(this, QString::fromLatin1(label), 16, top + 4, QString());
    e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(edit));
    e->setGeometry(120, top, 250, 24);
    connect(e, &QLineEdit::textChanged, this, [this] { UpdateTexts(); });
    b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(button));
    b->setGeometry(378, top, 86, 24);
    // A copy of the pointer for the click handler, which runs long after this row's reference
    // parameters are gone.
    QLineEdit* target = e;
    connect(b, &QPushButton::clicked, this, [this, target] { Browse(target); });
  };
  row(44, "lblFirst", "edtFirst", "btnFirst", QStringLiteral("参照(&A)..."), lblFirst, edtFirst,
      btnFirst);
  row(76, "lblSecond", "edtSecond", "btnSecond", QStringLiteral("参照(&B)..."), lblSecond,
      edtSecond, btnSecond);
  lblSatellite = MakeLabel(this, QStringLiteral("lblSatellite"), 16, 112, QString());
  lblFormula = MakeLabel(this, QStringLiteral("lblFormula"), 16, 136, QString());
  lblLevels = MakeLabel(this, QStringLiteral("lblLevels"), 16, 156, QString());
  // The satellite and the band names come from file bytes; as plain text, a stray "<" in them is
  // not taken for markup.
  for (QLabel* l : {lblSatellite, lblFormula, lblLevels}) l->setTextFormat(Qt::PlainText);

  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  OKBtn->setObjectName(QStringLiteral("OKBtn"));
  OKBtn->setGeometry(150, 188, 80, 24);
  OKBtn->setDefault(true);
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  CancelBtn = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
  CancelBtn->setGeometry(250, 188, 80, 24);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  // toggled fires for the button going off as well as for the one going on, so a change of kind
  // runs UpdateTexts more than once; it only recomputes the texts.
  for (QRadioButton* r : {rbNdvi, rbNd, rbRatio})
    connect(r, &QRadioButton::toggled, this, [this] { UpdateTexts(); });
  UpdateTexts();
}

// The header is copied, so the caller has to set it again before showing the dialog if another
// band has been opened since.
void TfrmIndexBand::SetOpenBandHeader(const std::optional<HeaderBytes>& header) {
  openBandHeader_ = header;
  UpdateTexts();
}

// NDVI is a normalised difference too and differs only in its name and captions, so a caller that
// needs the name must also ask isNdvi.
IndexKind TfrmIndexBand::kind() const {
  return rbRatio->isChecked() ? IndexKind::Ratio : IndexKind::NormalizedDifference;
}

bool TfrmIndexBand::isNdvi() const {
  return rbNdvi->isChecked();
}

// The text as it stands in the field, in UTF-8, neither trimmed nor checked.
std::string TfrmIndexBand::firstPath() const {
  return edtFirst->text().toStdString();
}

std::string TfrmIndexBand::secondPath() const {
  return edtSecond->text().toStdString();
}

void TfrmIndexBand::UpdateTexts() {
  const bool ndvi = isNdvi();
  lblFirst->setText(ndvi ? QStringLiteral("近赤外 (A)") : QStringLiteral("ﾊﾞﾝﾄﾞ A"));
  lblSecond->setText(ndvi ? QStringLiteral("赤 (B)") : QStringLiteral("ﾊﾞﾝﾄﾞ B"));
  for (QLabel* l : {lblFirst, lblSecond}) l->adjustSize();

  const auto first = HeaderOf(firstPath());
  const auto second = HeaderOf(secondPath());
  // Which band is which, as the scene's header tells (the files chosen, else
  // the band open in the window).
  const std::optional<HeaderBytes> scene = first ? first : second ? second : openBandHeader_;
  std::string satellite;
  if (scene) {
    satellite = Trimmed(*scene, kSatelliteField) + "/" + Trimmed(*scene, kSensorField);
    if (const auto rn = bands::RedAndNearInfrared(*scene))
      satellite += ": 赤はﾊﾞﾝﾄﾞ" + rn->red + "、近赤外はﾊﾞﾝﾄﾞ" + rn->nir;
    else
      satellite += ": ﾍｯﾀﾞｰからは赤と近赤外のﾊﾞﾝﾄﾞが分かりません";
  }
  lblSatellite->setText(Text(satellite));

  // A provisional record, filled just far enough for IndexFormulaText to word the formula. A ratio
  // of bands 4 and 3 is named "R4/3", and "R?/?" while no file is chosen.
  IndexRecord r;
  r.kind = kind();
  r.bandA = BandField(first);
  r.bandB = BandField(second);
  r.name = ndvi ? "NDVI" : r.kind == IndexKind::Ratio ? "R" + r.bandA + "/" + r.bandB : "ND";
  lblFormula->setText(Text(IndexFormulaText(r)));
  // For the differences, A = B gives 127.5, rounded to 128, which is why 128 stands for almost 0;
  // A = 0 gives level 0 and B = 0 gives 255.
  lblLevels->setText(
      r.kind == IndexKind::Ratio
          ? QStringLiteral("ﾚﾍﾞﾙ = 倍率 x A / B を四捨五入 (倍率 1～200 は画像に合わせて選びます)")
          : QStringLiteral(
                "ﾚﾍﾞﾙ = 255 x A / (A + B) を四捨五入: 0 は -1, 128 はほぼ 0, 255 は +1"));
  for (QLabel* l : {lblSatellite, lblFormula, lblLevels}) l->adjustSize();
}

// A path already typed becomes the dialog's starting point. Cancelling leaves the field alone;
// setText fires textChanged, so the labels follow without a call here.
void TfrmIndexBand::Browse(QLineEdit* edit) {
  if (!edit->text().isEmpty()) openDialog_.fileName = edit->text();
  if (!modal_.openFile(this, openDialog_)) return;
  edit->setText(openDialog_.fileName);
}

void TfrmIndexBand::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  CentreOnScreen(this);
}

}  // namespace quelvo
