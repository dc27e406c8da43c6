// Pelundra's main window: the shared two-band window with the
// maximum-likelihood classifier's training phase, its discriminant map and the
// window states these commands leave.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "classfile/classification.h"
#include "mlclass/category_report.h"
#include "mlclass/clustering.h"
#include "mlclass/discriminant.h"
#include "mlclass/statistics.h"
#include "twoband/main_form.h"

namespace quelvo {
class TfrmCategoryStatistics;
}

namespace quelvo::pelundra {

// Pelundra's configuration of the shared window.
extern const TwoBandProgram kPelundra;

// Pelundra's own commands, by the names of their state rows.
inline constexpr std::string_view kTrainingArea = "TrainingAreaItemClick";
inline constexpr std::string_view kSwatch = "swatch k";
inline constexpr std::string_view kTrainingDragEnds = "imgMapOverlayMouseUp, training";
inline constexpr std::string_view kTrainingAreaTaken = "imgMapOverlayMouseUp, area taken";
inline constexpr std::string_view kDiscriminantStarts = "DiscriminantItemClick, computing";
inline constexpr std::string_view kDiscriminantDrawn = "DiscriminantItemClick";
// Clustering: the clusters taken as categories and shown on the image, and a
// swatch clicked while they are shown (the image comes back for a drag).
inline constexpr std::string_view kClustered = "ClusterItemClick";
inline constexpr std::string_view kClusterSwatch = "swatch k, over the clusters";

class TMainForm : public CategoryTableForm<CategoryTable> {
  Q_OBJECT
 public:
  explicit TMainForm(Modal& modal);

  QAction* TrainingAreaItem = nullptr;     // "ﾄﾚｰﾆﾝｸﾞｴﾘｱ設定(&T)"
  QAction* DiscriminantItem = nullptr;     // "判別ﾏｯﾌﾟ計算(&D)"
  QAction* RejectThresholdItem = nullptr;  // "棄却しきい値(&R)...", last, after a separator
  QAction* ClusterItem = nullptr;  // "ｸﾗｽﾀﾘﾝｸﾞ(&K)...", after the training item
  // At the right end of the menu bar while a reject threshold other than
  // なし is in force ("棄却しきい値 95%"): it lasts across Open, so a
  // threshold chosen on one scene is seen on the next. Outside the client
  // area, so the pictures and their export stay as they are.
  QLabel* lblRejectInForce = nullptr;

  // What a finished drag on the overlay means: the last of the rectangle
  // command and the training command chosen decides.
  bool ScatterMode = false;
  bool TrainingMode = false;
  // The last "判別ﾏｯﾌﾟ計算(&D)" failed, and no command has changed the menus
  // since (a new training phase or computation decides anew).
  bool DiscriminantFailed = false;

  // The training phase's program-wide data, zero at start (the records
  // themselves are Categories).
  std::int32_t CurrentCategory = 0;  // the swatch clicked last; never reset
  CategoryFlags CategoryUsed{};      // by code 1..6: takes part in the classification
  // Beside each record: the last area dragged for the code (the record keeps
  // only its five statistics).
  std::array<TrainingArea, kCategoryCount + 1> TrainingAreas{};
  quelvo::pelundra::RejectLevel RejectThreshold =
      quelvo::pelundra::RejectLevel::None;  // chosen with "棄却しきい値(&R)..."
  // The threshold the last computed discriminant map applied (the statistics
  // say which).
  std::optional<RejectLevel> LastMapReject;  // none before the first map
  // The feature-space map holds the discriminant map of the current
  // statistics: computed, and neither a new training phase, a failed
  // computation nor an Open since.
  bool DiscriminantMapCurrent = false;

  void TrainingAreaItemClick();
  void DiscriminantItemClick();
  // "ｸﾗｽﾀﾘﾝｸﾞ(&K)...": asks for the settings; on OK clusters the bands,
  // takes the clusters as categories (TakeClusters) and reports how it went.
  void ClusterItemClick();
  // A new training phase whose categories 1..K are the clusters: their
  // statistics as training statistics (no area), the names "ｸﾗｽﾀｰk" to be
  // typed over, and the clusters painted on the category map's picture, shown
  // while the student names them.
  void TakeClusters(const SceneClusters& clusters, const ClusterSettings& settings);
  // Asks for the reject threshold the next discriminant map applies. Where
  // the discriminant map of the current statistics exists and the choice
  // differs from its threshold, computes the map again as
  // "判別ﾏｯﾌﾟ計算(&D)" does; else changes nothing else.
  void RejectThresholdItemClick();
  // lblRejectInForce after RejectThreshold changed.
  void ShowRejectInForce();
  // The rectangle command, which also makes a finished drag on the overlay
  // the rectangle's.
  void MakeScatterItemClick() override;
  // imgSetCategory := the feature-space map over the whole-scene diagram with
  // the grid drawn again over the colours (the axis labels are the row's).
  void DrawDiscriminantMap();
  // "ｶﾃｺﾞﾘｰ統計(&S)...": what each category learned from its area, why a
  // discriminant cannot be computed, and the ellipses over the diagram.
  void CategoryStatisticsItemClick() override;
  // Fills the dialog from the records and the kept areas.
  void FillCategoryStatistics(TfrmCategoryStatistics& dialog);

  // For classification files, by code: the area of the last training drag
  // whose statistics the record holds (none when the statistics came from a
  // file without one, or a drag of no pixel stopped them), and whether the
  // record holds statistics of a drag or a file at all.
  std::array<std::optional<classfile::TrainingRectangle>, kCategoryCount + 1> EffectiveAreas{};
  CategoryFlags Trained{};

  // Clustering: the settings the dialog starts at (the last chosen, for the
  // run); the settings the categories of this training phase were clustered
  // with (none when they were not); whether the clusters are on screen.
  ClusterSettings ClusteringSettings;
  std::optional<ClusterSettings> ClusteredWith;
  // The pixels of each cluster by code, for the statistics dialog's count
  // where a category's statistics are its cluster's (no area dragged since).
  std::array<std::int32_t, kCategoryCount + 1> ClusterPixels{};
  bool ClustersShown = false;

 protected:
  // A mouse button released over a swatch (shpBlue .. shpMagenta).
  void CategorySwatchClicked(int code) override;
  // Classification files: the categories taking part with their effective
  // areas and statistics. Opening starts a training phase, types the names,
  // sets each category in ascending codes with its statistics as stored and
  // its area's outline as the drag left it, and lands at the end of the last
  // training.
  classfile::Program ClassificationProgram() const override;
  bool HasClassification() const override;
  void AddClassification(classfile::Classification& classification) const override;
  void CheckApplicable(const classfile::Classification& classification) const override;
  void ApplyClassification(const classfile::Classification& classification) override;
  // A finished drag on the overlay: the rectangle's scatter diagram or a
  // training area, as the flags say.
  void OverlayDragEnds(int X, int Y) override;
  // Open: a new scene; the discriminant map is no longer the current one.
  void ResetCategoryCodesAndColors() override;

 private:
  // The training branch of imgMapOverlayMouseUp.
  void TrainingAreaMouseUp(int X, int Y);
  // Whether the discriminant computation just chosen failed; the evaluation
  // menu follows.
  void SetDiscriminantFailed(bool failed);
};

}  // namespace quelvo::pelundra
