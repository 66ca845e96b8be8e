// The window's file handlers: the two pickers, "Load data" with the control updates that
// follow a load, and "Save grid".
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "app/main_window.h"
#include "app/qt_text.h"
#include "app/window_texts.h"
#include "core/messages.h"
#include "core/path_names.h"
#include "core/profile_reader.h"
#include "gridfile/grid_saving.h"

namespace quilmar {

void TfrmMain::OnPickProfileClicked() {
  const std::optional<std::string> chosen = platform_.ChooseFileToOpen(DataPath());
  if (!chosen) return;
  profilePathEdit_->setText(FromPathBytes(*chosen));
  gridNameEdit_->setText(FromPathBytes(ReplaceExtension(*chosen, ".grd")));
  // The chosen file is to be loaded first.
  calcButton_->setEnabled(false);
}

void TfrmMain::OnPickGridNameClicked() {
  const std::optional<std::string> chosen =
      platform_.ChooseFileToSave(ToPathBytes(gridNameEdit_->text()), "Surfer grid (*.grd)", "grd");
  if (chosen) gridNameEdit_->setText(FromPathBytes(*chosen));
}

void TfrmMain::OnLoadClicked() {
  // The running sweep works on the loaded profile and its arrays.
  if (sweepRunning_) return;
  if (profilePathEdit_->text().isEmpty()) {
    platform_.ShowMessage(msg::kInputFileRequired);
    profilePathEdit_->setFocus();
    return;
  }
  ClearPictures();
  session_.SuppressNavigatorEvents = true;
  sectionNEdit_->setText(QStringLiteral("1"));
  LoadProfile(false);
  session_.SuppressNavigatorEvents = false;
}

bool TfrmMain::LoadProfile(bool KeepSettings) {
  ProfileReadRequest request;
  request.path = DataPath();
  request.xColumn = distanceColumnBox_->currentIndex();
  request.cbaColumn = cbaColumnBox_->currentIndex();
  request.decimalSeparator = DecimalSeparator();
  const ProfileLoadKind outcome = ReadProfile(session_, request, platform_).kind;

  // A file that was read to its end resets the progress and the two readouts.
  if (outcome == ProfileLoadKind::Loaded || outcome == ProfileLoadKind::NoDataLine ||
      outcome == ProfileLoadKind::OutOfMemory) {
    progressBar_->setValue(0);
    SetCaption(probeLabel_, "X= Z= V=");
    SetCaption(chartReadingLabel_, "N=");
  }
  if (outcome != ProfileLoadKind::Loaded) return false;

  calcButton_->setEnabled(true);
  if (KeepSettings) return true;
  const ProfileDefaults defaults = DefaultsForProfile(session_, DecimalSeparator());
  endDepthEdit_->setText(FromUtf8(defaults.endDepthText));
  SetCaption(lastNLabel_, LastNCaption(session_.PointCount));
  lastNEdit_->setText(FromUtf8(defaults.lastNText));
  nStepEdit_->setText(FromUtf8(defaults.stepText));
  return true;
}

void TfrmMain::OnSaveGridClicked() {
  SaveCurrentGrid(session_, ToPathBytes(gridNameEdit_->text()), platform_);
}

}  // namespace quilmar
