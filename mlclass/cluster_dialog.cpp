/*
 * Builds the settings dialog of the clustering and words the report on a finished run. The
 * constructor places the fields row by row and fills them from the settings passed in, with limits
 * on the spin boxes that hold typed values in range. Chosen() reads the fields back. The report
 * function needs no dialog, just a result and the settings that produced it.
 */
#include "mlclass/cluster_dialog.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "scene/ui.h"

namespace quelvo::pelundra {

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 290;
constexpr int kFieldLeft = 260;

// Indexed by category code 1..6; the empty entry 0 keeps the codes usable without an offset.
constexpr const char* kColorNames[] = {"", "青", "空色", "緑", "黄", "赤", "紫"};

// One decimal, as the percentage field has, so 97.96 reads "98.0".
QString Decimal(double value) {
  return QString::number(value, 'f', 1);
}

}  // namespace

TfrmClustering::TfrmClustering(const ClusterSettings& settings, int replaced, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("frmClustering"));
  setWindowTitle(QStringLiteral("ｸﾗｽﾀﾘﾝｸﾞ"));
  MakeFixedDialog(this, kWidth, kHeight);
  setFont(PixelFont(QStringLiteral("ＭＳ Ｐゴシック"), 12));

  lblExplanation =
      MakeLabel(this, QStringLiteral("lblExplanation"), 8, 8,
                QStringLiteral("２つのﾊﾞﾝﾄﾞの画素を特徴空間のｸﾗｽﾀｰに分け（k-means法）、各ｸﾗｽﾀｰの"
                               "平均、分散、共分散をｶﾃｺﾞﾘｰの学習統計量にします。ｸﾗｽﾀｰは第１ﾊﾞﾝﾄﾞの"
                               "平均の小さい順にｶﾃｺﾞﾘｰ１から（青、空色、緑…）。ｸﾗｽﾀｰが何かを見て"
                               "名前を入力し、［操作｜判別ﾏｯﾌﾟ計算］へ進んでください。"));
  lblExplanation->setWordWrap(true);
  lblExplanation->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lblExplanation->setGeometry(8, 8, kWidth - 16, 64);

  lblReplaced =
      MakeLabel(this, QStringLiteral("lblReplaced"), 8, 74,
                QStringLiteral("今の%1個のｶﾃｺﾞﾘｰの統計量と名前は置き換わります。").arg(replaced));
  lblReplaced->setGeometry(8, 74, kWidth - 16, 16);
  lblReplaced->setVisible(replaced > 0);

  int top = 98;
  // Places one caption and field and moves top down 28 pixels, so the order of the calls is the
  // order on screen: the five rows start at 98, 126, 154, 182 and 210. The buddy makes the &
  // letter of the caption move the focus to the field.
  const auto row = [&](const QString& name, const QString& caption, QWidget* field) {
    QLabel* label = MakeLabel(this, name, 24, top + 3, caption);
    label->setBuddy(field);
    field->setGeometry(kFieldLeft, top, kWidth - 8 - kFieldLeft, 22);
    top += 28;
  };
  spnClusters = new QSpinBox(this);
  spnClusters->setObjectName(QStringLiteral("spnClusters"));
  spnClusters->setRange(kFewestClusters, kMostClusters);
  spnClusters->setValue(settings.clusters);
  row(QStringLiteral("lblClusters"), QStringLiteral("ｸﾗｽﾀｰの数(&N):"), spnClusters);

  spnConvergence = new QDoubleSpinBox(this);
  spnConvergence->setObjectName(QStringLiteral("spnConvergence"));
  spnConvergence->setRange(0.0, 100.0);
  // The decimals are set before the value because setValue rounds to them: a setting of 97.26 is
  // held, and returned by Chosen(), as 97.3.
  spnConvergence->setDecimals(1);
  spnConvergence->setSingleStep(0.5);
  spnConvergence->setSuffix(QStringLiteral(" %"));
  spnConvergence->setValue(settings.convergence);
  row(QStringLiteral("lblConvergence"), QStringLiteral("収束（ｸﾗｽﾀｰが変わらない画素）(&C):"),
      spnConvergence);

  spnIterations = new QSpinBox(this);
  spnIterations->setObjectName(QStringLiteral("spnIterations"));
  spnIterations->setRange(1, kMostIterations);
  spnIterations->setValue(settings.iterations);
  row(QStringLiteral("lblIterations"), QStringLiteral("最大反復回数(&I):"), spnIterations);

  spnMinSize = new QSpinBox(this);
  spnMinSize->setObjectName(QStringLiteral("spnMinSize"));
  // The range must come before the value: a new QSpinBox allows 0..99 and setValue clamps, so a
  // stored 500 would turn into 99.
  spnMinSize->setRange(0, kBandWidth * kBandHeight);
  spnMinSize->setSuffix(QStringLiteral(" 画素"));
  spnMinSize->setValue(settings.minSize);
  row(QStringLiteral("lblMinSize"), QStringLiteral("最小ｸﾗｽﾀｰ（これ未満は削除）(&M):"), spnMinSize);

  spnSeparation = new QDoubleSpinBox(this);
  spnSeparation->setObjectName(QStringLiteral("spnSeparation"));
  spnSeparation->setRange(0.0, kWidestSeparation);
  spnSeparation->setDecimals(1);
  spnSeparation->setSuffix(QStringLiteral(" 階調"));
  spnSeparation->setValue(settings.separation);
  row(QStringLiteral("lblSeparation"), QStringLiteral("併合距離（これ未満は併合）(&S):"),
      spnSeparation);

  btnOk = new QPushButton(QStringLiteral("OK"), this);
  btnOk->setObjectName(QStringLiteral("btnOk"));
  // Counted from the right edge: OK starts at 400 - 166 = 234 and ends at 309, 8 pixels before the
  // other button at 317.
  btnOk->setGeometry(kWidth - 2 * (75 + 8), kHeight - 8 - 25, 75, 25);
  btnOk->setDefault(true);
  connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
  btnCancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  btnCancel->setGeometry(kWidth - 75 - 8, kHeight - 8 - 25, 75, 25);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The values are given by position, so their order must stay that of the fields of
// ClusterSettings. They are read whether the dialog was accepted or cancelled; the caller has to
// look at the dialog's result first.
ClusterSettings TfrmClustering::Chosen() const {
  return {spnClusters->value(), spnConvergence->value(), spnIterations->value(),
          spnMinSize->value(), spnSeparation->value()};
}

void TfrmClustering::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  CentreOnScreen(this);
}

QString ClusterReportText(const ClusterResult& r, const ClusterSettings& settings) {
  // Without convergence the loop has used up the allowed iterations, so the limit from the
  // settings is also the number that ran.
  QString text =
      r.converged ? QStringLiteral("%1回の反復で収束しました（ｸﾗｽﾀｰが変わらなかった画素 %2 %）。")
                        .arg(r.iterations)
                        .arg(Decimal(r.kept))
                  : QStringLiteral(
                        "最大反復回数%1回で終わりました（ｸﾗｽﾀｰが変わらなかった画素 %2 %、"
                        "収束は%3 %）。")
                        .arg(settings.iterations)
                        .arg(Decimal(r.kept))
                        .arg(Decimal(settings.convergence));
  // Both counts are totals over the whole run, not those of the last iteration.
  if (r.dropped > 0 || r.merged > 0)
    text += QStringLiteral("\n小さくて削除したｸﾗｽﾀｰ %1、近くて併合したｸﾗｽﾀｰ %2。")
                .arg(r.dropped)
                .arg(r.merged);
  text += QStringLiteral("\n");
  for (std::size_t c = 0; c < r.pixels.size(); ++c)
    text += QStringLiteral("\nｶﾃｺﾞﾘｰ%1（%2）: %3 画素")
                .arg(c + 1)
                .arg(QString::fromUtf8(kColorNames[c + 1]))
                .arg(r.pixels[c]);
  return text;
}

}  // namespace quelvo::pelundra
