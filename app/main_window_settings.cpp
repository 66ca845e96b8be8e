// The window's parameters from one run to the next: the settings file read at creation,
// written by Exit; and the two ways the window closes.
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/main_window.h"
#include "app/section_view.h"
#include "app/qt_text.h"
#include "app/updown_arrows.h"
#include "app/window_texts.h"
#include "core/messages.h"
#include "core/number_text.h"
#include "core/profile_reader.h"
#include "core/settings_file.h"

namespace quilmar {

void TfrmMain::ReadSettings() {
  const std::string path = SettingsPathForExecutable(platform_.ExecutablePath());
  SettingsRecord& record = session_.Settings;
  try {
    const SettingsReadOutcome read = ReadSettingsFile(path, record);
    switch (read.kind) {
      case SettingsReadKind::NoFile:
        break;
      case SettingsReadKind::Failed:
        platform_.ShowMessage(read.message);
        break;
      case SettingsReadKind::Read: {
        const char separator = DecimalSeparator();
        profilePathEdit_->setText(FromPathBytes(SettingsText(record.InputFile)));
        gridNameEdit_->setText(FromPathBytes(SettingsText(record.GridName)));
        distanceColumnBox_->setCurrentIndex(record.PointColumn);  // out of range selects nothing
        cbaColumnBox_->setCurrentIndex(record.CbaColumn);
        startDepthEdit_->setText(FromUtf8(FormatGeneral(record.StartDepth, separator)));
        endDepthEdit_->setText(FromUtf8(FormatGeneral(record.EndDepth, separator)));
        firstNEdit_->setText(QString::number(record.StartNumber));
        lastNEdit_->setText(QString::number(record.EndNumber));
        nStepEdit_->setText(QString::number(record.StepNumber));
        session_.PointCount = record.PointCount;
        SetCaption(lastNLabel_, LastNCaption(record.PointCount));
        saveGridButton_->setEnabled(false);
        session_.ResultsReady = false;
        session_.SuppressNavigatorEvents = true;
        if (!profilePathEdit_->text().isEmpty() && LoadProfile(true))
          sectionNArrows_->SetPosition(1);
        session_.SuppressNavigatorEvents = false;
        break;
      }
    }
  } catch (const std::exception&) {
    session_.SuppressNavigatorEvents = false;
    platform_.ShowMessage(msg::kReadSettingsFailed);
  }
  ClearPictures();
}

void TfrmMain::SaveSettings() {
  const std::string path = SettingsPathForExecutable(platform_.ExecutablePath());
  SettingsTexts texts;
  texts.inputFile = DataPath();
  texts.gridName = ToPathBytes(gridNameEdit_->text());
  texts.pointColumn = distanceColumnBox_->currentIndex();
  texts.cbaColumn = cbaColumnBox_->currentIndex();
  texts.startDepth = ToUtf8(startDepthEdit_->text());
  texts.endDepth = ToUtf8(endDepthEdit_->text());
  texts.startNumber = ToUtf8(firstNEdit_->text());
  texts.endNumber = ToUtf8(lastNEdit_->text());
  texts.stepNumber = ToUtf8(nStepEdit_->text());
  texts.pointCount = session_.PointCount;
  // The record is complete before anything is opened, and the file is replaced whole.
  if (!FillSettingsRecord(texts, DecimalSeparator(), session_.Settings) ||
      WriteSettingsFile(path, session_.Settings).kind != SettingsWriteKind::Written) {
    platform_.ShowCaptionedBox(msg::kSaveSettingsFailed, msg::kSaveSettingsFailedCaption,
                               BoxButtons::Ok);
  }
}

void TfrmMain::OnExitClicked() {
  // Exit pressed while a stopped sweep is finishing its last N*: its arrays stay until it
  // has returned, and the exit follows then.
  if (sweepRunning_) {
    session_.StopRequested = true;
    exitAfterSweep_ = true;
    return;
  }
  if (session_.GridBuffersAllocated) FreeGridBuffers(session_);
  if (session_.ProfileBuffersAllocated) FreeProfileBuffers(session_);
  Guarded([this] { SaveSettings(); });
  close();
}

void TfrmMain::closeEvent(QCloseEvent* event) {
  // Closed while a sweep runs: it ends after its current N*, so the program can end.
  if (sweepRunning_) session_.StopRequested = true;
  if (sectionView_ != nullptr) sectionView_->close();
  event->accept();
}

}  // namespace quilmar
