#include "twoband/testing/random_use_driver.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <memory>
#include <set>
#include <vector>

#include "assess/accuracy_dialog.h"
#include "checkpoints/label_points_dialog.h"
#include "checkpoints/make_points_dialog.h"
#include "checkpoints/point_estimates_dialog.h"
#include "checkpoints/points_file.h"
#include "checkpoints/sampling.h"
#include "scene/command.h"
#include "scene/magnifier_window.h"
#include "scene/picture_widget.h"
#include "scene/testing/band_fixture.h"
#include "scene/testing/random_use.h"
#include "scene/testing/scripted_modal.h"
#include "twoband/color_swatch.h"
#include "twoband/main_form.h"

namespace quelvo {

namespace {

// Two bands with a few clusters, so that boxes and training areas find
// pixels of several classes.
int Cluster(int x, int y) {
  return ((x / 64) + (y / 50) * 3) % 5;
}
int First(int x, int y) {
  return 30 + Cluster(x, y) * 45 + (x * 7 + y * 3) % 9;
}
int Second(int x, int y) {
  return 200 - Cluster(x, y) * 40 + (x * 5 + y * 11) % 7;
}

bool Usable(const QMenu* menu) {
  return menu->isEnabled() && menu->menuAction()->isEnabled();
}

bool AnyItemUsable(const QMenu* menu) {
  if (!Usable(menu)) return false;
  for (const QAction* a : menu->actions())
    if (!a->isSeparator() && a->isEnabled()) return true;
  return false;
}

void ExpectPictureSize(const PictureWidget* p, int w, int h) {
  const Bitmap& b = p->picture();
  ASSERT_TRUE(b.empty() || (b.width() == w && b.height() == h)) << p->objectName().toStdString();
  ASSERT_EQ(p->size(), QSize(w, h)) << p->objectName().toStdString();
}

}  // namespace

void RunTwoBandRandomUse(TwoBandMainForm& form, testing::ScriptedModal& modal,
                         const TwoBandRandomUse& run) {
  testing::RandomUse rnd(run.seed);
  testing::TempDir dir;
  const std::vector<std::string> goodFiles = {
      testing::WriteBand(dir.file("first.dat"), First, "B4  "),
      testing::WriteBand(dir.file("second.dat"), Second, "B3  "),
      testing::WriteUniformBand(dir.file("uniform.dat"), 90, "B7  "),
  };
  // Reference data for the accuracy check: the clusters as codes 1..5, with
  // a band of cloud (7) that is not assessed.
  const std::string truth = testing::WriteBand(
      dir.file("truth.dat"), [](int x, int y) { return y >= 350 ? 7 : Cluster(x, y) + 1; });
  // Check points of the clusters, for labelling and assessing before the
  // window has drawn any of its own.
  {
    auto map = std::make_unique<BandPlane>();
    for (int y = 0; y < kBandHeight; ++y)
      for (int x = 0; x < kBandWidth; ++x)
        map->line(y)[x] = static_cast<std::uint8_t>(Cluster(x, y) + 1);
    HeaderBytes blank;
    blank.fill(' ');
    checkpoints::SampleSettings settings;
    settings.total = 30;
    checkpoints::WritePointsFile(
        dir.file("points.csv"),
        checkpoints::DrawPoints(*map, blank,
                                checkpoints::PlanSample(checkpoints::CountStrata(*map), settings),
                                run.seed));
  }
  const std::vector<std::string> badFiles = {
      testing::WriteBytes(dir.file("short.dat"), std::string(700, 'x')),
      testing::WriteBytes(dir.file("empty.dat"), ""),
      dir.file("missing.dat"),
      dir.file("nofolder/x.dat"),
  };
  const bool full = form.kanaWidth() == KanaWidth::Full;
  const std::set<QString> readErrors = {
      full ? "ファイルの末尾以降を読み込みました" : "ﾌｧｲﾙの末尾以降を読み込みました",
      full ? "ファイルが見つかりません" : "ﾌｧｲﾙが見つかりません",
      full ? "不正なファイル名です" : "不正なﾌｧｲﾙ名です",
      "0 による浮動小数点数除算",
      "不正な浮動小数点数演算命令",
      full ? "浮動小数点数のオーバーフロー" : "浮動小数点数のｵｰﾊﾞｰﾌﾛｰ",
  };

  // Pelundra's items, where the program has them.
  QAction* const trainingAreaItem = form.Item("TrainingAreaItem");
  QAction* const discriminantItem = form.Item("DiscriminantItem");
  // The view menu's magnifier, where the program has it.
  QAction* const magnifierItem = form.Item("MagnifierItem");

  std::vector<QAction*> items;
  for (QMenu* menu :
       {form.FileMenu, form.ViewMenu, form.OperationMenu, form.EvaluateMenu, form.HelpMenu})
    for (QAction* a : menu->actions())
      if (!a->isSeparator() && a != form.ExitItem && a != form.OpenItem) items.push_back(a);

  const auto rangeAnswer = [&] {
    const int kind = rnd.Uniform(0, 9);
    if (kind == 0) {
      modal.closeBox();
    } else if (kind == 1) {
      const QString same = rnd.RangeText();
      modal.range(same, same);
    } else if (kind <= 3) {
      modal.range(rnd.RangeText(), rnd.RangeText());
    } else {
      modal.range(QString::number(rnd.Uniform(0, 60)), QString::number(rnd.Uniform(180, 255)));
    }
  };
  const auto anyFile = [&]() -> std::string {
    return rnd.Chance(85) ? rnd.Pick(goodFiles) : rnd.Pick(badFiles);
  };

  for (int step = 0; step < run.steps; ++step) {
    std::string action;
    QAction* chosen = nullptr;  // the menu item that ran, if any
    const int kind = rnd.Uniform(0, 19);
    if (kind <= 1) {  // Open: both files, the second cancelled, or the first
      action = "open";
      if (rnd.Chance(10)) {
        modal.cancelOpen();
        action += " cancelled";
      } else {
        const std::string a = anyFile();
        modal.open(QString::fromStdString(a));
        rangeAnswer();
        action += " " + a;
        if (rnd.Chance(15)) {
          modal.cancelOpen();
          action += ", second cancelled";
        } else {
          const std::string b = anyFile();
          modal.open(QString::fromStdString(b));
          rangeAnswer();
          action += " + " + b;
        }
      }
      testing::Choose(form.OpenItem);
    } else if (kind == 9 && rnd.Chance(20)) {  // Exit: with unsaved work, kept open
      const bool unsaved = form.ClassificationUnsaved();
      const int questionsBefore = static_cast<int>(modal.saveQuestions.size());
      if (rnd.Chance(50)) {
        modal.answerCancel();
        action = "exit, cancelled";
      } else {
        modal.answerSave().cancelSave();
        action = "exit, save cancelled";
      }
      // Exit is offered where the file menu is; else nothing happens.
      const bool exited = testing::Choose(form.ExitItem);
      SCOPED_TRACE(action);
      ASSERT_EQ(static_cast<int>(modal.saveQuestions.size()),
                questionsBefore + (exited && unsaved ? 1 : 0));
      ASSERT_EQ(form.isVisible(), !exited || unsaved);
      if (!form.isVisible()) {
        form.show();  // nothing to lose: closed at once; the run goes on in a new window
        action += " (nothing to save: closed)";
      }
      modal.saveQuestionAnswers.clear();
    } else if (kind <= 9) {  // any menu item
      // Mostly what the window offers now, sometimes anything (a disabled
      // item must do nothing).
      std::vector<QAction*> offered;
      for (QAction* a : items)
        if (a->isEnabled() && Usable(qobject_cast<QMenu*>(a->parent()))) offered.push_back(a);
      QAction* item = !offered.empty() && rnd.Chance(80) ? rnd.Pick(offered) : rnd.Pick(items);
      action = item->objectName().toStdString();
      if (item == form.SavePictureItem) {
        if (rnd.Chance(40))
          modal.cancelSave();
        else
          modal.save(QString::fromStdString(dir.file("shot")));
      } else if (item == form.SaveCategoryMapItem) {
        if (rnd.Chance(20)) {
          modal.cancelSave();
        } else {
          modal.save(QString::fromStdString(dir.file("map")));
          rnd.Chance(50) ? modal.yes() : modal.no();  // asked when the file exists
        }
      } else if (item->objectName() == QLatin1String("RejectThresholdItem")) {
        // Pelundra's reject threshold: any level, then OK or the title-bar button.
        const int level = rnd.Uniform(0, 4);
        const bool ok = rnd.Chance(70);
        modal.then([level, ok](QDialog& d) {
          const QList<QRadioButton*> levels = d.findChildren<QRadioButton*>();
          if (level < levels.size()) levels[level]->click();
          if (ok)
            d.accept();
          else
            d.close();
        });
      } else if (item->objectName() == QLatin1String("ClusterItem")) {
        // Pelundra's clustering, cancelled: a cancelled dialog changes nothing
        // (the clustering itself has flow tests of its own).
        modal.then([](QDialog& d) { d.close(); });
      } else if (item == form.SaveClassificationItem) {
        if (rnd.Chance(20)) {
          modal.cancelSave();
        } else {
          modal.save(QString::fromStdString(dir.file("work.qcls")));
          rnd.Chance(70) ? modal.yes() : modal.no();  // asked when the file exists
        }
      } else if (item == form.OpenClassificationItem) {
        // The file saved last (when there is one), or any other file.
        if (rnd.Chance(15))
          modal.cancelOpen();
        else
          modal.open(QString::fromStdString(rnd.Chance(70) ? dir.file("work.qcls") : anyFile()));
      } else if (item->objectName() == QLatin1String("RestretchItem")) {
        rangeAnswer();  // the first band's range dialog, then the second's
        rangeAnswer();
      } else if (item == form.CategoryStatisticsItem) {
        rnd.Chance(50) ? modal.ok() : modal.closeBox();
      } else if (item == form.AccuracyItem) {
        if (rnd.Chance(15)) {
          modal.cancelOpen();
        } else {
          modal.open(QString::fromStdString(rnd.Chance(80) ? truth : anyFile()));
          const bool saveCsv = rnd.Chance(40), yes = rnd.Chance(50);
          modal.then([&, saveCsv, yes](QDialog& d) {
            auto& dialog = dynamic_cast<TfrmAccuracy&>(d);
            if (saveCsv) {
              modal.save(QString::fromStdString(dir.file("table")));
              yes ? modal.yes() : modal.no();  // asked when the file exists
              dialog.btnSaveCsv->click();
              modal.questionAnswers.clear();
            }
            dialog.btnOk->click();
          });
        }
      } else if (item == form.MakePointsItem) {
        // Some settings, then the file written (or replaced, when the
        // question is answered yes), or the dialog cancelled.
        const int total = rnd.Uniform(0, 80), minimum = rnd.Uniform(0, 6);
        const bool target = rnd.Chance(30), save = rnd.Chance(70), yes = rnd.Chance(60);
        modal.then([&, total, minimum, target, save, yes](QDialog& d) {
          auto& dialog = dynamic_cast<checkpoints::TfrmMakePoints&>(d);
          dialog.edtTotal->setText(QString::number(total));
          dialog.edtMinimum->setText(QString::number(minimum));
          if (target) dialog.rdoTarget->click();
          if (save && dialog.btnSave->isEnabled()) {
            modal.save(QString::fromStdString(dir.file("points")));
            yes ? modal.yes() : modal.no();  // asked when the file exists
            dialog.btnSave->click();
            modal.saveAnswers.clear();
            modal.questionAnswers.clear();
          }
          if (dialog.isVisible()) dialog.btnCancel->click();
        });
      } else if (item == form.LabelPointsItem || item == form.PointEstimatesItem) {
        // The points made last (when there are), or any other file; the
        // question of another scene answered yes.
        if (rnd.Chance(15)) {
          modal.cancelOpen();
        } else {
          modal.open(QString::fromStdString(rnd.Chance(75) ? dir.file("points.csv") : anyFile()));
          modal.yes();
          const std::uint64_t presses = rnd.Next();
          modal.then([&, presses](QDialog& d) {
            if (auto* label = dynamic_cast<checkpoints::TfrmLabelPoints*>(&d)) {
              std::uint64_t p = presses;
              for (int i = 0; i < 6; ++i, p /= 11) {
                const int press = static_cast<int>(p % 11);
                if (press <= 6) {
                  label->btnCodes[static_cast<std::size_t>(press)]->click();
                } else if (press == 7) {
                  label->btnBack->click();
                } else if (press == 8) {
                  label->btnNext->click();
                } else if (press == 9) {
                  label->btnSkip->click();
                } else {
                  modal.open(QString::fromStdString(truth));
                  modal.yes();
                  label->btnFill->click();
                  modal.openAnswers.clear();
                  modal.questionAnswers.clear();
                }
              }
              label->btnClose->click();
            } else {
              dynamic_cast<checkpoints::TfrmPointEstimates&>(d).btnOk->click();
            }
          });
        }
      } else if (item == form.About1 || item == form.InfoItem ||
                 item->objectName() == "GuideItem") {
        if (rnd.Chance(50))
          modal.ok();
        else
          modal.closeBox();
      }
      if (testing::Choose(item)) chosen = item;
    } else if (kind <= 15) {  // a drag on the overlay or on the category picture
      PictureWidget* picture = rnd.Chance(50) ? form.imgMapOverlay : form.imgSetCategory;
      const int w = picture->width(), h = picture->height();
      const QPoint from(rnd.Coordinate(w), rnd.Coordinate(h));
      std::vector<QPoint> moves;
      for (int i = rnd.Uniform(0, 4); i > 0; --i)
        moves.emplace_back(rnd.Coordinate(w), rnd.Coordinate(h));
      const QPoint to = rnd.Chance(70)
                            ? QPoint(from.x() + rnd.Uniform(0, 120), from.y() + rnd.Uniform(0, 90))
                            : QPoint(rnd.Coordinate(w), rnd.Coordinate(h));
      action = "drag on " + picture->objectName().toStdString() + " from " +
               std::to_string(from.x()) + "," + std::to_string(from.y()) + " to " +
               std::to_string(to.x()) + "," + std::to_string(to.y());
      testing::Drag(picture, from, moves, to);
    } else {  // a swatch
      const int code = rnd.Uniform(1, 6);
      action = "swatch " + std::to_string(code);
      testing::MouseUpOn(form.swatches[code]);
    }
    // What a disabled item or picture did not ask for is forgotten.
    modal.openAnswers.clear();
    modal.saveAnswers.clear();
    modal.dialogActions.clear();
    modal.questionAnswers.clear();
    modal.saveQuestionAnswers.clear();

    SCOPED_TRACE("seed " + std::to_string(run.seed) + ", step " + std::to_string(step) + ": " +
                 action);
    for (const QString& e : modal.errors)
      ASSERT_TRUE(readErrors.count(e) || e.endsWith("は整数ではありません") ||
                  e.startsWith("分類ファイル ") || e.startsWith("分類ﾌｧｲﾙ ") ||
                  e.contains("は参照データではありません") ||
                  e.contains("は参照ﾃﾞｰﾀではありません") || e.startsWith("検証点ファイル ") ||
                  e.startsWith("検証点ﾌｧｲﾙ "))
          << e.toStdString();
    // A computation of the discriminant map leaves the failure mark exactly
    // when it reported an error; a new training phase takes it away.
    const bool failed = form.OnlyStatisticsOffered();
    if (chosen && chosen == discriminantItem) {
      ASSERT_EQ(failed, !modal.errors.isEmpty());
    }
    if (chosen && chosen == trainingAreaItem) {
      ASSERT_FALSE(failed);
    }
    modal.errors.clear();
    ASSERT_FALSE(BusyCursorShown());
    ASSERT_EQ(form.ClientArea->size(), QSize(721, 561));
    for (PictureWidget* p : {form.imgColorImage, form.imgMapOverlay, form.imgCategoryMap})
      ExpectPictureSize(p, 512, 400);
    for (PictureWidget* p : {form.imgWholeScatter, form.imgPartScatter, form.imgSetCategory})
      ExpectPictureSize(p, 512, 512);
    for (const std::uint8_t code : form.data().FeatureSpaceMap.codes) ASSERT_LE(code, 6);
    ASSERT_FALSE(form.data().Drag.Dragging);
    int checked = 0;  // the views' marks; the magnifier's is its own
    for (QAction* a : form.ViewMenu->actions()) checked += a != magnifierItem && a->isChecked();
    ASSERT_LE(checked, 1);
    if (magnifierItem) {
      ASSERT_EQ(magnifierItem->isChecked(), form.Magnifier() && form.Magnifier()->isVisible());
    }
    if (Usable(form.ViewMenu)) {
      ASSERT_TRUE(form.ImageItem->isEnabled() && form.WholeScatterItem->isEnabled());
    }
    // The evaluation menu follows the view menu, but for the state a failed
    // computation leaves, where it offers only the category statistics; its
    // first two items need a map painted since the last Open.
    ASSERT_EQ(Usable(form.EvaluateMenu), Usable(form.ViewMenu) || failed);
    ASSERT_EQ(form.SaveCategoryMapItem->isEnabled(), form.data().MapPaintedSinceOpen && !failed);
    ASSERT_EQ(form.AccuracyItem->isEnabled(), form.data().MapPaintedSinceOpen && !failed);
    ASSERT_EQ(form.MakePointsItem->isEnabled(), form.data().MapPaintedSinceOpen && !failed);
    ASSERT_EQ(form.PointEstimatesItem->isEnabled(), form.data().MapPaintedSinceOpen && !failed);
    if (failed) {
      // That state is Pelundra's training state, as the failure left it.
      ASSERT_TRUE(trainingAreaItem && discriminantItem);
      for (QMenu* menu : {form.FileMenu, form.ViewMenu, form.HelpMenu}) ASSERT_FALSE(Usable(menu));
      ASSERT_TRUE(Usable(form.OperationMenu));
      ASSERT_TRUE(trainingAreaItem->isEnabled() && discriminantItem->isEnabled());
      ASSERT_FALSE(form.grpCategory->isEnabled() || form.imgMapOverlay->isEnabled());
    }
    if (form.data().MapPaintedSinceOpen) {
      ASSERT_TRUE(form.CategoryMapItem->isEnabled());
    }
    if (form.lblScatter1->isVisible()) {
      ASSERT_EQ(form.lblScatter1->x() + form.lblScatter1->width(), 513);
    }
    // The student is never stuck: some menu item, the swatches or a picture
    // that takes drags can always be used.
    const bool menus = AnyItemUsable(form.FileMenu) || AnyItemUsable(form.ViewMenu) ||
                       AnyItemUsable(form.OperationMenu) || AnyItemUsable(form.HelpMenu);
    const bool group = form.grpCategory->isEnabled();
    const bool draggable = (form.imgMapOverlay->isVisible() && form.imgMapOverlay->isEnabled()) ||
                           (form.imgSetCategory->isVisible() && form.imgSetCategory->isEnabled());
    ASSERT_TRUE(menus || group || draggable) << "no way on";
    if (run.programCheck) run.programCheck();
  }
}

}  // namespace quelvo
