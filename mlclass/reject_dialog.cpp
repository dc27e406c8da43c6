/*
 * Builds a fixed-size modal dialog with one radio button for each entry of kRejectLevels and
 * reports which one is checked. The constructor lays out everything and checks the current level;
 * OK and Cancel merely accept or reject. Nothing is computed or stored here, so the caller reads
 * Chosen() after acceptance and applies the level itself.
 */
#include "mlclass/reject_dialog.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "scene/ui.h"

namespace quelvo::pelundra {

namespace {

constexpr int kWidth = 380;
constexpr int kHeight = 236;

// Captions, object names and kRejectLevels run in parallel by index, so a new level needs an entry
// at the same place in all three.
constexpr const char* kCaptions[] = {"なし(&N)", "90%(&1)", "95%(&2)", "99%(&3)", "99.9%(&4)"};
constexpr const char* kNames[] = {"rbNone", "rb90", "rb95", "rb99", "rb999"};
static_assert(std::size(kCaptions) == kRejectLevels.size());

}  // namespace

TfrmRejectThreshold::TfrmRejectThreshold(RejectLevel current, bool mapComputed, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("frmRejectThreshold"));
  setWindowTitle(QStringLiteral("棄却しきい値"));
  MakeFixedDialog(this, kWidth, kHeight);
  setFont(PixelFont(QStringLiteral("ＭＳ Ｐゴシック"), 12));

  lblExplanation = MakeLabel(
      this, QStringLiteral("lblExplanation"), 8, 8,
      QStringLiteral("判別ﾏｯﾌﾟで勝ったｶﾃｺﾞﾘｰの平均から遠すぎる画素値の組（そのｶﾃｺﾞﾘｰの"
                     "正規分布で、選んだ確率の楕円の外にある組）を、どのｶﾃｺﾞﾘｰにもしません"
                     "（ｶﾃｺﾞﾘｰﾏｯﾌﾟでは黒）。次の［操作｜判別ﾏｯﾌﾟ計算］から使われ、"
                     "「なし」では今までどおりすべての組をどれかのｶﾃｺﾞﾘｰに分けます。"));
  lblExplanation->setWordWrap(true);
  lblExplanation->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lblExplanation->setGeometry(8, 8, kWidth - 16, 80);

  auto* group = new QButtonGroup(this);
  for (std::size_t i = 0; i < kRejectLevels.size(); ++i) {
    auto* button = new QRadioButton(QString::fromUtf8(kCaptions[i]), this);
    button->setObjectName(QString::fromLatin1(kNames[i]));
    // Rows stand 22 pixels apart, from y = 96 for the first to 184 for the fifth.
    button->setGeometry(24, 96 + 22 * static_cast<int>(i), 120, 20);
    button->setChecked(kRejectLevels[i] == current);
    group->addButton(button);
    rbLevels[i] = button;
  }

  // Beside the levels, where a map is computed: what OK does to it.
  lblRecompute = MakeLabel(this, QStringLiteral("lblRecompute"), 152, 96,
                           QStringLiteral("計算済みの判別ﾏｯﾌﾟは、別のしきい値を選んでOKを押すと"
                                          "計算し直します。ｶﾃｺﾞﾘｰﾏｯﾌﾟは［操作｜ｶﾃｺﾞﾘｰﾏｯﾌﾟ描画］"
                                          "でもう一度描画してください。"));
  lblRecompute->setWordWrap(true);
  lblRecompute->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lblRecompute->setGeometry(152, 96, kWidth - 160, 100);
  // A child hidden explicitly stays hidden when the dialog is shown, so without a computed map the
  // space remains blank.
  lblRecompute->setVisible(mapComputed);

  btnOk = new QPushButton(QStringLiteral("OK"), this);
  btnOk->setObjectName(QStringLiteral("btnOk"));
  // Counts back from the right edge: OK starts at 380 - 166 = 214 and ends at 289, eight pixels
  // before Cancel at 297.
  btnOk->setGeometry(kWidth - 2 * (75 + 8), kHeight - 8 - 25, 75, 25);
  btnOk->setDefault(true);
  connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
  btnCancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  btnCancel->setGeometry(kWidth - 75 - 8, kHeight - 8 - 25, 75, 25);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Reads the buttons directly, so it also returns a changed choice after Cancel; the dialog's
// result has to be checked first.
RejectLevel TfrmRejectThreshold::Chosen() const {
  for (std::size_t i = 0; i < kRejectLevels.size(); ++i)
    if (rbLevels[i]->isChecked()) return kRejectLevels[i];
  // Reached when no button is checked, as when the level passed in is not in kRejectLevels.
  return RejectLevel::None;
}

void TfrmRejectThreshold::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  CentreOnScreen(this);
}

}  // namespace quelvo::pelundra
