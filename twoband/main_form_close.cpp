// Closing the two-band window: the work a student would lose is offered for
// saving first.
#include <QCloseEvent>
#include <QFile>

#include "classfile/writer.h"
#include "scene/command.h"
#include "twoband/main_form.h"

namespace quelvo {

void TwoBandMainForm::KeepClassificationAsIs(const std::string& file) {
  keptFile_ = file;
  try {
    keptText_ = classfile::ClassificationText(CurrentClassification(file));
  } catch (...) {
    keptText_.reset();  // nothing the save could write: nothing counts as kept
  }
}

bool TwoBandMainForm::ClassificationUnsaved() const {
  const SceneSource& scene = data_->Scene;
  if (!(scene.first.whole && scene.second.whole && HasClassification())) return false;
  if (!keptText_) return true;
  try {
    return classfile::ClassificationText(CurrentClassification(keptFile_)) != *keptText_;
  } catch (...) {
    return true;
  }
}

void TwoBandMainForm::closeEvent(QCloseEvent* event) {
  bool close = true;
  if (ClassificationUnsaved()) {
    switch (modal_.askToSave(this, QStringLiteral("分類を保存しますか？"), kanaWidth())) {
      case SaveAnswer::Save:
        // The save as its menu item runs it; a cancelled or failed save
        // (its message shown) keeps the window open.
        Run([this] { SaveClassificationItemClick(); });
        SetBusyCursor(false);
        close = !ClassificationUnsaved();
        break;
      case SaveAnswer::DontSave:
        break;
      case SaveAnswer::Cancel:
        close = false;
        break;
    }
  }
  if (close) {
    event->accept();
  } else {
    event->ignore();
  }
}

}  // namespace quelvo
