/*
 * Turns the user's settings into a plan of how many check points each category gets, then draws
 * the points and saves them. Start supplies the map, counts its pixels per category and fills the
 * grid; it must come before a plan can exist. Each change of a field runs UpdatePlan, which reads
 * the fields through Settings, replaces settings_ and plan_, and rewrites the points column and
 * the explanations. btnSaveClick plans once more and draws from that result. The flag filling_
 * marks grid changes made by the code, so that they are not taken for the user's typing.
 */
#include "checkpoints/make_points_dialog.h"

#include <QCheckBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

#include "scene/command.h"
#include "scene/file_write.h"
#include "scene/modal.h"
#include "scene/ui.h"
#include "scene/window_fit.h"

namespace quelvo::checkpoints {

namespace {

// These positions must agree with the order of the header labels and the column count given to
// grdPlan in the constructor.
constexpr int kNameColumn = 0;
constexpr int kPixelsColumn = 1;
constexpr int kShareColumn = 2;
constexpr int kUsersColumn = 3;
constexpr int kPointsColumn = 4;

constexpr std::int64_t kDefaultTotal = 120;  // as quelvo-points

// Gives nothing for empty text, a fraction such as 12.5, a number too large for 64 bits or one
// below least. Spaces around the number are accepted.
std::optional<std::int64_t> WholeNumber(const QString& text, std::int64_t least) {
  bool ok = false;
  const qlonglong v = text.trimmed().toLongLong(&ok);
  if (!ok || v < least) return std::nullopt;
  return v;
}

std::optional<double> Number(const QString& text) {
  bool ok = false;
  const double v = text.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

// "about 4 in 100": whole numbers from 1 up, one decimal below.
QString InHundred(double share) {
  // A share of 0.0392 becomes "4", and 0.004 becomes "0.4" instead of rounding to 0.
  const double v = 100 * share;
  return v >= 1 ? QString::number(std::llround(v)) : QString::number(v, 'f', 1);
}

QTableWidgetItem* NumberItem(const QString& text, bool editable = false) {
  auto* item = new QTableWidgetItem(text);
  item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Table items are editable unless told otherwise, so the flag is removed for every column but
  // the expected accuracies.
  if (!editable) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
  return item;
}

}  // namespace

TfrmMakePoints::TfrmMakePoints(Modal& modal, KanaWidth width, FileDialogState& pointsDialog,
                               QWidget* parent)
    : QDialog(parent), modal_(modal), width_(width), pointsDialog_(pointsDialog) {
  setObjectName(QStringLiteral("frmMakePoints"));
  setWindowTitle(QStringLiteral("検証点の作成"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setSizeGripEnabled(true);
  setFont(PixelFont(QStringLiteral("ＭＳ Ｐゴシック"), 12));

  const auto edit = [this](const char* name, const QString& text) {
    auto* e = new QLineEdit(text, this);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaximumWidth(90);
    // The first text is set by the constructor call above, before this connection, so UpdatePlan
    // does not run while the grid and the buttons are still null.
    connect(e, &QLineEdit::textChanged, this, &TfrmMakePoints::UpdatePlan);
    return e;
  };
  rdoTotal = new QRadioButton(QStringLiteral("点の数で決める(&N):"), this);
  rdoTotal->setObjectName(QStringLiteral("rdoTotal"));
  rdoTotal->setChecked(true);
  edtTotal = edit("edtTotal", QString::number(kDefaultTotal));
  rdoTarget = new QRadioButton(QStringLiteral("全体精度の標準誤差の目標で決める(&T):"), this);
  rdoTarget->setObjectName(QStringLiteral("rdoTarget"));
  edtTarget = edit("edtTarget", QStringLiteral("0.02"));
  edtUsers = edit("edtUsers", QStringLiteral("0.85"));
  chkUsersPerClass = new QCheckBox(K("カテゴリーごとに表で指定(&C)"), this);
  chkUsersPerClass->setObjectName(QStringLiteral("chkUsersPerClass"));
  edtMinimum = edit("edtMinimum", QString::number(kDefaultMinPerStratum));
  edtSeed = edit("edtSeed", QStringLiteral("1"));
  // Switching the mode toggles both buttons and so calls UpdatePlan twice. It works everything out
  // afresh from the widgets, so the second run gives the final state.
  for (QRadioButton* r : {rdoTotal, rdoTarget})
    connect(r, &QRadioButton::toggled, this, &TfrmMakePoints::UpdatePlan);
  connect(chkUsersPerClass, &QCheckBox::toggled, this, &TfrmMakePoints::UpdatePlan);

  auto* settings = new QGridLayout;
  settings->setHorizontalSpacing(8);
  // The row number goes up with the last widget of each row; a widget added to a row must go in
  // before that increment.
  int row = 0;
  settings->addWidget(rdoTotal, row, 0);
  settings->addWidget(edtTotal, row++, 1);
  settings->addWidget(rdoTarget, row, 0);
  settings->addWidget(edtTarget, row++, 1);
  auto* users = new QLabel(K("　予想される利用者精度(&U):"), this);
  users->setBuddy(edtUsers);
  settings->addWidget(users, row, 0);
  settings->addWidget(edtUsers, row, 1);
  settings->addWidget(chkUsersPerClass, row++, 2);
  auto* minimum = new QLabel(K("カテゴリーごとの最少点数(&M):"), this);
  minimum->setBuddy(edtMinimum);
  settings->addWidget(minimum, row, 0);
  settings->addWidget(edtMinimum, row++, 1);
  auto* seed = new QLabel(QStringLiteral("乱数の種(&R):"), this);
  seed->setBuddy(edtSeed);
  settings->addWidget(seed, row, 0);
  settings->addWidget(edtSeed, row, 1);
  auto* seedNote = new QLabel(K("同じマップ・設定・種なら同じ点になります"), this);
  settings->addWidget(seedNote, row++, 2);
  settings->setColumnStretch(2, 1);

  grdPlan = new QTableWidget(kCodes, 5, this);
  grdPlan->setObjectName(QStringLiteral("grdPlan"));
  grdPlan->setHorizontalHeaderLabels({K("カテゴリー"), QStringLiteral("画素数"),
                                      QStringLiteral("割合"), QStringLiteral("予想利用者精度"),
                                      QStringLiteral("点の数")});
  grdPlan->verticalHeader()->hide();
  grdPlan->verticalHeader()->setDefaultSectionSize(20);
  grdPlan->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  grdPlan->horizontalHeader()->setSectionResizeMode(kNameColumn, QHeaderView::Stretch);
  grdPlan->setSelectionMode(QAbstractItemView::NoSelection);
  grdPlan->setMinimumHeight(20 * kCodes + 30);
  // itemChanged also fires when the code sets a cell. Without the flag, UpdatePlan writing the
  // points column would set off another UpdatePlan in the middle of its own run.
  connect(grdPlan, &QTableWidget::itemChanged, this, [this] {
    if (!filling_) UpdatePlan();
  });

  const auto wrapped = [this](const char* name) {
    auto* l = new QLabel(this);
    l->setObjectName(QString::fromLatin1(name));
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    return l;
  };
  lblPlan = wrapped("lblPlan");
  lblTarget = wrapped("lblTarget");

  btnSave = new QPushButton(QStringLiteral("作成して保存(&S)..."), this);
  btnSave->setObjectName(QStringLiteral("btnSave"));
  // Enter in any of the fields presses this button, but only while a plan exists, as UpdatePlan
  // disables it otherwise.
  btnSave->setDefault(true);
  btnSave->setMinimumSize(110, 24);
  connect(btnSave, &QPushButton::clicked, this, &TfrmMakePoints::btnSaveClick);
  btnCancel = new QPushButton(QStringLiteral("キャンセル"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  btnCancel->setAutoDefault(false);
  btnCancel->setMinimumSize(75, 24);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnSave);
  buttons->addWidget(btnCancel);

  auto* intro = wrapped("lblIntro");
  intro->setText(
      K("カテゴリーマップのカテゴリー（カテゴリーなしも含む）ごとに、その中から"
        "ランダムに点を選びます（層別ランダムサンプリング）。点の一覧は CSV "
        "ファイルに保存し、「検証点の判読」で一点ずつ判読します。"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->addWidget(intro);
  layout->addLayout(settings);
  layout->addWidget(grdPlan, 1);
  layout->addWidget(lblPlan);
  layout->addWidget(lblTarget);
  layout->addLayout(buttons);
  resize(620, 520);
}

QString TfrmMakePoints::K(const char* fullWidth) const {
  return Kana(width_, QString::fromUtf8(fullWidth));
}

void TfrmMakePoints::Start(const BandPlane& map, const HeaderBytes& header,
                           const CategoryLook& look) {
  // Only the address is kept, so the map must stay alive and in place as long as the dialog can
  // plan or save. The header is copied.
  map_ = &map;
  header_ = header;
  strata_ = CountStrata(map);
  // Held through the loop so that half-filled rows do not start a plan; the one UpdatePlan at the
  // end does it for the complete grid.
  filling_ = true;
  for (int code = 0; code < kCodes; ++code) {
    const auto c = static_cast<std::size_t>(code);
    const int r = RowOfCode(code);
    auto* name = new QTableWidgetItem(
        ColorChip(look.colors[c]),
        code == 0 ? K("0 カテゴリーなし") : QStringLiteral("%1 %2").arg(code).arg(look.names[c]));
    name->setFlags(name->flags() & ~Qt::ItemIsEditable);
    // The table owns the items it is given and deletes the ones they replace, so Start may be
    // called again for another map.
    grdPlan->setItem(r, kNameColumn, name);
    grdPlan->setItem(r, kPixelsColumn, NumberItem(QString::number(strata_[c])));
    grdPlan->setItem(
        r, kShareColumn,
        NumberItem(QString::number(100.0 * static_cast<double>(strata_[c]) / kScenePixels, 'f', 1) +
                   '%'));
    // Each category starts from the common expected accuracy. The column stays hidden until
    // accuracies per category are chosen.
    grdPlan->setItem(r, kUsersColumn, NumberItem(edtUsers->text(), true));
    grdPlan->setItem(r, kPointsColumn, NumberItem(QString()));
  }
  filling_ = false;
  UpdatePlan();
}

// Puts back what Entries returned. It should follow Start, because the accuracies per category go
// into existing cells and are passed over where a cell is missing. The text fields are connected
// straight to UpdatePlan, so plans may be made from half-restored entries on the way; the last
// call replaces them with one from the full set.
void TfrmMakePoints::Restore(const MakePointsEntries& e) {
  filling_ = true;
  (e.target ? rdoTarget : rdoTotal)->setChecked(true);
  edtTotal->setText(e.total);
  edtTarget->setText(e.targetSe);
  edtUsers->setText(e.users);
  edtMinimum->setText(e.minimum);
  edtSeed->setText(e.seed);
  chkUsersPerClass->setChecked(e.usersPerClass);
  for (int code = 0; code < kCodes; ++code)
    if (QTableWidgetItem* item = grdPlan->item(RowOfCode(code), kUsersColumn))
      item->setText(e.classUsers[static_cast<std::size_t>(code)]);
  filling_ = false;
  UpdatePlan();
}

// Returns the texts as typed, without checking them, so that even an entry Settings refuses comes
// back unchanged through Restore.
MakePointsEntries TfrmMakePoints::Entries() const {
  MakePointsEntries e;
  e.target = rdoTarget->isChecked();
  e.total = edtTotal->text();
  e.targetSe = edtTarget->text();
  e.users = edtUsers->text();
  e.minimum = edtMinimum->text();
  e.seed = edtSeed->text();
  e.usersPerClass = chkUsersPerClass->isChecked();
  for (int code = 0; code < kCodes; ++code)
    if (const QTableWidgetItem* item = grdPlan->item(RowOfCode(code), kUsersColumn))
      e.classUsers[static_cast<std::size_t>(code)] = item->text();
  return e;
}

// Reads the fields for the chosen mode and returns nothing if one is unusable. Reading goes on
// after a bad entry, but the first problem found is the one kept, and it is written to lblPlan.
// Fields of the other mode are not read, so a bad target does not block planning by number of
// points.
std::optional<SampleSettings> TfrmMakePoints::Settings() {
  SampleSettings s;
  QString problem;
  const bool target = rdoTarget->isChecked();
  if (!target) {
    s.total = WholeNumber(edtTotal->text(), 1);
    if (!s.total) problem = QStringLiteral("点の数は 1 以上の整数で入力してください。");
  } else {
    s.targetSe = Number(edtTarget->text());
    if (!s.targetSe || *s.targetSe <= 0 || *s.targetSe >= 1) {
      problem = QStringLiteral(
          "標準誤差の目標は 0 より大きく 1 より小さい数で入力してください"
          "（例 0.02）。");
    }
    // Emptied first, because its length carries meaning: one entry applies to every category,
    // otherwise there is one entry per code, in code order.
    s.usersAccuracy.clear();
    const auto good = [](std::optional<double> u) { return u && *u >= 0 && *u <= 1; };
    if (chkUsersPerClass->isChecked()) {
      for (int code = 0; code < kCodes; ++code) {
        const QTableWidgetItem* item = grdPlan->item(RowOfCode(code), kUsersColumn);
        // A missing cell is read as empty text and so reported like a bad number.
        const std::optional<double> u = Number(item ? item->text() : QString());
        if (!good(u) && problem.isEmpty())
          problem = K("表の予想利用者精度（カテゴリー %1）は 0 から 1 の数で入力してください。")
                        .arg(code);
        // A 0 stands in for an unreadable value so that the index still equals the code. It never
        // leaves this method, because a problem has been recorded by then.
        s.usersAccuracy.push_back(u.value_or(0));
      }
    } else {
      const std::optional<double> u = Number(edtUsers->text());
      if (!good(u) && problem.isEmpty())
        problem = QStringLiteral(
            "予想される利用者精度は 0 から 1 の数で入力してください"
            "（例 0.85）。");
      s.usersAccuracy.push_back(u.value_or(0));
    }
  }
  const std::optional<std::int64_t> minimum = WholeNumber(edtMinimum->text(), 1);
  // The upper limit also makes the cast to int below harmless for any huge number typed; such an
  // entry gets the same message.
  if (!minimum || *minimum > kScenePixels) {
    if (problem.isEmpty())
      problem = K("カテゴリーごとの最少点数は 1 以上の整数で入力してください。");
  } else {
    s.minPerStratum = static_cast<int>(*minimum);
  }
  bool seedOk = false;
  // Takes 0 up to the largest unsigned 64-bit number; a minus sign or empty text clears seedOk.
  s.seed = edtSeed->text().trimmed().toULongLong(&seedOk);
  if (!seedOk && problem.isEmpty())
    problem = QStringLiteral("乱数の種は 0 以上の整数で入力してください。");
  if (problem.isEmpty()) {
    if (const std::optional<std::string> core = SettingsProblem(s))
      problem = QString::fromStdString(*core);
  }
  if (!problem.isEmpty()) {
    lblPlan->setText(problem);
    return std::nullopt;
  }
  return s;
}

// Brings the whole dialog in line with the fields. Afterwards plan_ holds a value only if
// settings_ does, and the save button is enabled just when there is a plan.
void TfrmMakePoints::UpdatePlan() {
  edtTotal->setEnabled(rdoTotal->isChecked());
  const bool target = rdoTarget->isChecked();
  edtTarget->setEnabled(target);
  edtUsers->setEnabled(target && !chkUsersPerClass->isChecked());
  chkUsersPerClass->setEnabled(target);
  grdPlan->setColumnHidden(kUsersColumn, !(target && chkUsersPerClass->isChecked()));
  // The old plan goes first, so an entry that cannot be used leaves nothing from earlier to save.
  plan_.reset();
  // Without a map Settings is not even called, so no complaint about the fields appears before
  // Start.
  settings_ = map_ ? Settings() : std::nullopt;
  if (settings_) plan_ = PlanSample(strata_, *settings_);
  btnSave->setEnabled(plan_.has_value());
  filling_ = true;
  for (int code = 0; code < kCodes; ++code)
    if (QTableWidgetItem* item = grdPlan->item(RowOfCode(code), kPointsColumn))
      item->setText(plan_ ? QString::number(plan_->points[static_cast<std::size_t>(code)])
                          : QString());
  filling_ = false;
  lblTarget->clear();
  // Leaves lblPlan alone, since Settings has just written the reason there.
  if (!plan_) return;

  const SamplePlan& p = *plan_;
  QString words;
  if (target)
    words +=
        QStringLiteral("標準誤差の目標 ±%1 には %2 点が必要です（Olofsson ほか 2014 の式 13）。")
            .arg(*settings_->targetSe)
            .arg(p.requested);
  if (p.census) {
    words += K("シーンのすべての画素を使います（全数調査）。");
  } else {
    words += K("合計 %1 点を、カテゴリーごとに最低 %2 点（画素がそれより少ないカテゴリーは"
               "その画素数）、残りを画素の多さに比例して配ります。")
                 .arg(p.total)
                 .arg(std::max(settings_->minPerStratum, 2));
  }
  if (p.raisedToMinimum)
    words += QStringLiteral("%1 点では最低点数に足りないため、%2 点に増やしました。")
                 .arg(p.requested)
                 .arg(p.total);
  lblPlan->setText(words);

  // What the plan gives, with the expected user's accuracy as if true: the
  // standard error of overall accuracy, sqrt(sum W_h^2 U_h (1 - U_h) / n_h)
  // (Olofsson et al. 2014, eq. 5 with the expected values).
  const std::vector<double> u = target ? settings_->usersAccuracy : std::vector<double>{0.85};
  double variance = 0;
  for (int h = 0; h < kCodes; ++h) {
    const auto c = static_cast<std::size_t>(h);
    // Categories without pixels or points add nothing, and skipping them avoids dividing by zero.
    if (p.points[c] < 1 || strata_[c] == 0) continue;
    const double w = static_cast<double>(strata_[c]) / kScenePixels;
    const double uh = u.size() == 1 ? u[0] : u[c];
    // A further factor beside the formula above: the part of the category left unsampled. 200
    // points out of 1000 pixels give 0.8; a category used in full gives 0 and adds no error.
    const double fpc = 1 - static_cast<double>(p.points[c]) / static_cast<double>(strata_[c]);
    variance += w * w * uh * (1 - uh) * fpc / static_cast<double>(p.points[c]);
  }
  // With a target, the typed value is explained and the computed variance is not used. Otherwise,
  // 120 points in a single category filling the scene give sqrt(0.1275 / 120), about 0.033,
  // leaving the factor for unsampled pixels aside.
  const double se = target ? *settings_->targetSe : std::sqrt(variance);
  const QString meaning =
      QStringLiteral(
          "推定した全体精度は、本当の値から 100 のうちおよそ %1 ほど上下にずれうる"
          "（95% の信頼区間 ±%2）ということです。")
          .arg(InHundred(1.96 * se))
          .arg(QString::number(1.96 * se, 'f', 3));
  if (target) {
    lblTarget->setText(QStringLiteral("標準誤差の目標 ±%1 とは: ").arg(*settings_->targetSe) +
                       meaning);
  } else {
    lblTarget->setText(QStringLiteral("この点の数なら、全体精度の標準誤差はおよそ ±%1 と"
                                      "見込まれます（どのカテゴリーも利用者精度 0.85 と仮定）。")
                           .arg(QString::number(se, 'f', 3)) +
                       meaning);
  }
}

void TfrmMakePoints::btnSaveClick() {
  RunCommand(modal_, this, width_, [this] {
    // Plans again from the fields as they stand, so what is drawn matches what is on screen. When
    // plan_ is set, settings_ is too, which the seed below relies on.
    UpdatePlan();
    if (!plan_ || !map_) return;
    // Kept so that a failed write does not leave the dialog remembering a file name that was not
    // saved.
    const FileDialogState before = pointsDialog_;
    if (!SaveFileAskingToReplace(modal_, this, pointsDialog_)) return;
    SetBusyCursor(true);
    const PointsFile points = DrawPoints(*map_, header_, *plan_, settings_->seed);
    const std::string path = QFile::encodeName(pointsDialog_.fileName).toStdString();
    try {
      WritePointsFile(path, points);
    } catch (const QuelvoError& failure) {
      pointsDialog_ = before;
      // Leaving by exception skips accept, so the dialog stays open with its settings for another
      // try.
      throw SaveFailure(failure, path);
    }
    SetBusyCursor(false);
    accept();
  });
}

QString TfrmMakePoints::Cell(int row, int column) const {
  // item gives null for an empty cell and for a position outside the table; both come back as
  // empty text.
  const QTableWidgetItem* item = grdPlan->item(row, column);
  return item ? item->text() : QString();
}

}  // namespace quelvo::checkpoints
