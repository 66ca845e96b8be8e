// The window's file handlers: the two pickers, "Load data" with the control updates that
// follow a load, and "Save grid".
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "app/main_window.h"
#include "app/qt_text.h"
#include "core/path_names.h"
#include "core/profile_reader.h"
#include "gridfile/grid_saving.h"

namespace quilmar {

void TfrmMain::btn_dataClick() {
  const std::optional<std::string> chosen = platform_.ChooseFileToOpen(DataPath());
  if (!chosen) return;
  txt_data->setText(FromPathBytes(*chosen));
  txt_grid->setText(FromPathBytes(ReplaceExtension(*chosen, ".grd")));
  // The chosen file is to be loaded first.
  btn_calc->setEnabled(false);
}

void TfrmMain::btn_outClick() {
  const std::optional<std::string> chosen = platform_.ChooseFileToSave(
      ToPathBytes(txt_grid->text()), "Surfer grid (*.grd)", "grd");
  if (chosen) txt_grid->setText(FromPathBytes(*chosen));
}

void TfrmMain::btn_loadClick() {
  // The running sweep works on the loaded profile and its arrays.
  if (sweepRunning_) return;
  if (txt_data->text().isEmpty()) {
    platform_.ShowMessage("Input file name is required field.");
    txt_data->setFocus();
    return;
  }
  BlankPanels();
  session_.SuppressNavigatorEvents = true;
  txt_uba->setText(QStringLiteral("1"));
  LoadProfile(false);
  session_.SuppressNavigatorEvents = false;
}

bool TfrmMain::LoadProfile(bool KeepSettings) {
  ProfileReadRequest request;
  request.path = DataPath();
  request.xColumn = cmb_point->currentIndex();
  request.cbaColumn = cmb_uba->currentIndex();
  request.decimalSeparator = DecimalSeparator();
  const ProfileLoadOutcome outcome = ReadProfile(session_, request, platform_);

  // A file that was read to its end resets the progress and the two readouts.
  if (outcome == ProfileLoadOutcome::Loaded || outcome == ProfileLoadOutcome::NoDataLine ||
      outcome == ProfileLoadOutcome::OutOfMemory) {
    ProgressBar1->setValue(0);
    SetCaption(lbl_xyz, "X= Z= V=");
    SetCaption(Label1, "N=");
  }
  if (outcome != ProfileLoadOutcome::Loaded) return false;

  btn_calc->setEnabled(true);
  if (KeepSettings) return true;
  const ProfileDefaults defaults = DefaultsForProfile(session_, DecimalSeparator());
  txt_end->setText(FromUtf8(defaults.endDepthText));
  SetCaption(Label6, defaults.label6Caption);
  txt_sin2->setText(FromUtf8(defaults.lastNText));
  txt_step->setText(FromUtf8(defaults.stepText));
  return true;
}

void TfrmMain::btn_saveClick() {
  SaveCurrentGrid(session_, ToPathBytes(txt_grid->text()), platform_);
}

}  // namespace quilmar
