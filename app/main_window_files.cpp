// The window's file handlers: the two pickers, "Load data" with the control updates that
// follow a load, and "Save grid".
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "app/dialog_folder.h"
#include "app/main_window.h"
#include "app/qt_text.h"
#include "app/window_texts.h"
#include "core/messages.h"
#include "core/path_names.h"
#include "core/profile_reader.h"
#include "core/profile_resampling.h"
#include "core/profile_spacing.h"
#include "gridfile/grid_saving.h"

namespace quilmar {

namespace {

constexpr const char* kProfileFilter = "Profiles (*.dat *.txt *.csv *.xyz);;All files (*)";
constexpr const char* kGridFilter = "Surfer grid (*.grd)";

}  // namespace

void TfrmMain::OnPickProfileClicked() {
  const std::optional<std::string> chosen =
      platform_.ChooseFileToOpen(ProposedInFolder(DataPath(), profileFolder_), kProfileFilter);
  if (!chosen) return;
  profileFolder_ = FolderOf(*chosen);
  TakeProfilePath(*chosen);
}

void TfrmMain::TakeProfilePath(const std::string& path) {
  profilePathEdit_->setText(FromPathBytes(path));
  gridNameEdit_->setText(FromPathBytes(ReplaceExtension(path, ".grd")));
  // The chosen file is to be loaded first.
  calcButton_->setEnabled(false);
}

void TfrmMain::OnPickGridNameClicked() {
  const std::optional<std::string> chosen = platform_.ChooseFileToSave(
      ProposedInFolder(ToPathBytes(gridNameEdit_->text()), gridFolder_), kGridFilter, "grd");
  if (!chosen) return;
  gridFolder_ = FolderOf(*chosen);
  gridNameEdit_->setText(FromPathBytes(*chosen));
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
  const ProfileLoadOutcome loaded =
      ReadProfile(session_.Profile(), session_.Flags(), request, platform_);
  const ProfileLoadKind outcome = loaded.kind;

  // A file that was read to its end resets the progress and the two readouts.
  if (outcome == ProfileLoadKind::Loaded || outcome == ProfileLoadKind::NoDataLine ||
      outcome == ProfileLoadKind::OutOfMemory) {
    progressBar_->setValue(0);
    SetCaption(probeLabel_, "X= Z= V=");
    SetCaption(chartReadingLabel_, "N=");
  }
  if (outcome != ProfileLoadKind::Loaded) {
    // Calc would sweep the earlier profile under the new file's name.
    calcButton_->setEnabled(false);
    if (!KeepSettings) ReportFailedLoad(loaded, request.path);
    return false;
  }

  calcButton_->setEnabled(true);
  // Also at start: the stored parameters may have been those of the resampled profile.
  OfferResampling();
  if (KeepSettings) return true;
  const ProfileDefaults defaults = DefaultsForProfile(session_, DecimalSeparator());
  endDepthEdit_->setText(FromUtf8(defaults.endDepthText));
  SetCaption(lastNLabel_, LastNCaption(session_.PointCount));
  lastNEdit_->setText(FromUtf8(defaults.lastNText));
  nStepEdit_->setText(FromUtf8(defaults.stepText));
  return true;
}

void TfrmMain::ReportFailedLoad(const ProfileLoadOutcome& loaded, const std::string& path) {
  switch (loaded.kind) {
    case ProfileLoadKind::OpenFailed: {
      std::string text = std::string(msg::kCannotOpenProfilePrefix) + path;
      if (!loaded.reason.text.empty()) text += ": " + loaded.reason.text;
      platform_.ShowMessage(text);
      return;
    }
    case ProfileLoadKind::NoDataLine:
      platform_.ShowMessage(std::string(msg::kNoProfilePointsPrefix) + path);
      return;
    case ProfileLoadKind::Loaded:
    case ProfileLoadKind::TooManyPoints:
    case ProfileLoadKind::OutOfMemory:
    case ProfileLoadKind::OutOfOrder:
    case ProfileLoadKind::LineTooLong:
      return;  // the reader has shown its message
  }
}

void TfrmMain::OfferResampling() {
  const ProfileSpacing spacing = MeasureSpacing(session_);
  if (!spacing.Uneven()) return;
  if (platform_.ShowCaptionedBox(UnevenSpacingQuestion(spacing, DecimalSeparator()),
                                 msg::kUnevenSpacingCaption, BoxButtons::YesNo) != BoxAnswer::Yes) {
    return;
  }
  // A refusal has shown its message and left the profile as it was read.
  if (ResampleLoadedProfile(session_.Profile(), session_.Flags(), spacing.medianGap, platform_) ==
      ResampleOutcome::OutOfMemory) {
    calcButton_->setEnabled(false);
  }
}

void TfrmMain::OnSaveGridClicked() {
  SaveCurrentGrid(session_, ToPathBytes(gridNameEdit_->text()), platform_);
}

}  // namespace quilmar
