// TfrmMain, the program's one window: the fields for the profile file, its columns, the
// grid name and the sweep's parameters; the buttons that load, calculate, stop, save and
// exit; the progress bar; the four image panels and the N* navigator below the image.
//
// The window owns the session and only wires its controls to the computing code: every
// rule (reading, checks, the sweep, drawing, browsing, file names, settings) is called
// from the libraries. Its parts live in one file each: main_window_layout.cpp (controls
// and start state), main_window_files.cpp (pickers, load, save), main_window_sweep.cpp
// (Calc, Stop and what the sweep asks of the window), main_window_browsing.cpp (the
// navigator, chart clicks, the probe), main_window_settings.cpp (settings file, Exit)
// and main_window_fields.cpp (the checks on leaving a field).
#pragma once

#include <QWidget>
#include <exception>
#include <string>

#include "app/platform.h"
#include "core/tng_session.h"
#include "core/tng_sweep.h"
#include "display/browsing.h"
#include "display/panel_size.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace quilmar {

class ImagePanel;
class UpDownArrows;

class TfrmMain : public QWidget, private SweepHost {
  Q_OBJECT

 public:
  // Builds the controls with their start state, then reads the settings file (ReadCfg).
  explicit TfrmMain(Platform& platform, QWidget* parent = nullptr);
  ~TfrmMain() override;

  const TngSession& Session() const { return session_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // main_window_layout.cpp
  void BuildControls();
  void ConnectHandlers();
  void SetStartState();
  void CentreOnScreen();
  // A label's text; the label takes the width of its text.
  void SetCaption(QLabel* label, const std::string& text);

  // main_window_files.cpp
  void btn_dataClick();
  void btn_outClick();
  void btn_loadClick();
  // Reads the file of txt_data (ResultsReady is cleared once it opens). True when it
  // loaded: Calc is enabled and, unless KeepSettings, the fields show its defaults.
  bool LoadProfile(bool KeepSettings);
  void btn_saveClick();

  // main_window_sweep.cpp
  void btn_calcClick();
  void btn_stopClick();
  // The current section's image on img_uba.
  void PaintSection();
  // SweepHost
  void ShowMessage(std::string_view text) override;
  BoxAnswer ShowCaptionedBox(std::string_view text, std::string_view caption,
                             BoxButtons buttons) override;
  void SetNavigatorRange(int32_t minimum, int32_t maximum, int32_t increment,
                         int32_t position) override;
  void SetNavigatorPosition(int32_t n) override;
  void BlankPanels() override;
  void ResetProgress(int32_t maximum, int32_t step) override;
  void AdvanceProgress() override;
  void PumpEvents() override;
  void DrawProfileChart(const GrowableSequence& x, const GrowableSequence& y) override;
  void DrawGnMaxChart(const GrowableSequence& x, const GrowableSequence& y) override;
  void DrawDepthChart(const GrowableSequence& x, const GrowableSequence& y) override;
  void ShowSection() override;

  // main_window_browsing.cpp
  void txt_ubaKeyPress();
  void ud_ubaChangingEx(int newPosition);
  void img_gnMouseUp(int x, int y);
  void img_depthMouseUp(int x, int y);
  void img_ubaMouseMove(int x, int y);
  // Busy cursor, NCurrent = n, the field of n, its image.
  void ShowSectionOf(int32_t n);
  // The value read off a result chart at a click, in Label1.
  void ShowChartReading(ResultChart chart, int x, int y);

  // main_window_settings.cpp
  void ReadCfg();
  void SaveSettings();
  void btn_exitClick();

  // main_window_fields.cpp
  void WatchFieldExits();
  void CheckDoubleNumber(QLineEdit* field);
  void CheckIntNumber(QLineEdit* field);
  // The error box of a check, with the focus back on the field.
  void RefuseField(QLineEdit* field, const std::string& text);

  // Runs a handler; an error it does not handle itself ends it with its text in the
  // plain box, and the window goes on serving events.
  template <class Handler>
  void Guarded(Handler&& handler) {
    try {
      handler();
    } catch (const std::exception& error) {
      platform_.ShowMessage(error.what());
    }
  }

  std::string DataPath() const;  // txt_data in the file system's encoding
  char DecimalSeparator() const { return platform_.DecimalSeparator(); }

  Platform& platform_;
  TngSession session_;
  // From the start of RunTngSweep until it has returned: Load data, Calc and Exit wait.
  bool sweepRunning_ = false;
  // Exit pressed while the sweep was finishing after a confirmed Stop.
  bool exitAfterSweep_ = false;
  // The focus is being put back on a refused field: the control that took it meanwhile
  // was never really entered and is not checked.
  bool refocusing_ = false;

  QLabel* Label9 = nullptr;
  QGroupBox* GroupBox2 = nullptr;
  QLabel* Label10 = nullptr;
  QLabel* Label15 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label5 = nullptr;
  QLabel* Label6 = nullptr;
  QLabel* Label7 = nullptr;
  QLabel* Label8 = nullptr;
  QLabel* Label13 = nullptr;
  QLabel* Label11 = nullptr;
  QLabel* Label12 = nullptr;
  QLabel* Label16 = nullptr;
  QLabel* lbl_xyz = nullptr;
  QLabel* Label1 = nullptr;
  ImagePanel* img_m = nullptr;
  ImagePanel* img_gn = nullptr;
  ImagePanel* img_uba = nullptr;
  ImagePanel* img_depth = nullptr;

  QLineEdit* txt_data = nullptr;
  QPushButton* btn_data = nullptr;
  QComboBox* cmb_uba = nullptr;
  QComboBox* cmb_point = nullptr;
  QPushButton* btn_load = nullptr;
  QLineEdit* txt_grid = nullptr;
  QPushButton* btn_out = nullptr;
  QLineEdit* txt_start = nullptr;
  QLineEdit* txt_end = nullptr;
  QLineEdit* txt_sin1 = nullptr;
  QLineEdit* txt_sin2 = nullptr;
  QLineEdit* txt_step = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QPushButton* btn_calc = nullptr;
  QPushButton* btn_exit = nullptr;
  QPushButton* btn_stop = nullptr;
  QLineEdit* txt_uba = nullptr;
  UpDownArrows* ud_uba = nullptr;
  QPushButton* btn_save = nullptr;
};

}  // namespace quilmar
