// The dialog of "ｸﾗｽﾀﾘﾝｸﾞ(&K)...": the settings of the clustering (how many
// clusters, the convergence, the most iterations, the minimum size and the
// separation) with a sentence on what the command does and what it replaces.
#pragma once

#include <QDialog>

#include "mlclass/clustering.h"

class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace quelvo::pelundra {

class TfrmClustering : public QDialog {
  Q_OBJECT
 public:
  // Starts at the settings chosen last; replaced: how many categories hold
  // statistics the clustering will replace (said when there are any).
  explicit TfrmClustering(const ClusterSettings& settings, int replaced, QWidget* parent = nullptr);

  ClusterSettings Chosen() const;

  QLabel* lblExplanation = nullptr;
  QLabel* lblReplaced = nullptr;  // shown when categories hold statistics
  QSpinBox* spnClusters = nullptr;
  QDoubleSpinBox* spnConvergence = nullptr;
  QSpinBox* spnIterations = nullptr;
  QSpinBox* spnMinSize = nullptr;
  QDoubleSpinBox* spnSeparation = nullptr;
  QPushButton* btnOk = nullptr;
  QPushButton* btnCancel = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
};

// The short report after clustering: the iterations, the share of pixels that
// kept their cluster, what was dropped or merged, and the pixels of each
// cluster with its colour.
QString ClusterReportText(const ClusterResult& result, const ClusterSettings& settings);

}  // namespace quelvo::pelundra
