// TfrmMain, the program's one window: the fields for the profile file, its columns, the
// grid name and the sweep's parameters; the buttons that load, calculate, stop, save and
// exit; the progress bar; the four image panels and the N* navigator below the image.
//
// The window owns the session and only wires its controls to the computing code: every
// rule (reading, checks, the sweep, drawing, browsing, file names, settings) is called
// from the libraries. Its parts live in one file each: main_window_layout.cpp (controls
// and start state), main_window_files.cpp (pickers, load, save), main_window_sweep.cpp
// (Calc, Stop and what the sweep asks of the window), main_window_browsing.cpp (the
// navigator, chart clicks, the probe), main_window_settings.cpp (settings file, Exit),
// main_window_fields.cpp (the checks on leaving a field), main_window_screen.cpp (the
// place on the screen, and a scroll area where the screen is too small) and
// main_window_desktop.cpp (Enter on buttons, Alt keys of the "..." buttons, dropped
// files) and main_window_section_view.cpp (the large section view).
#pragma once

#include <QWidget>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "app/platform.h"
#include "app/window_fit.h"
#include "core/profile_reader.h"
#include "display/browsing.h"
#include "display/panel_size.h"
#include "display/qt_section_figure.h"
#include "picks/source_picks.h"
#include "session/field_sweep.h"
#include "session/tng_session.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QScrollArea;
class QPushButton;

namespace quilmar {

class ImagePanel;
class SectionView;
class UpDownArrows;

class TfrmMain : public QWidget, private SweepHost {
  Q_OBJECT

 public:
  // Builds the controls with their start state, then reads the settings file (ReadSettings).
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
  // A label's text; the label takes the width of its text.
  void SetCaption(QLabel* label, const std::string& text);

  // main_window_screen.cpp
  // Centred on the screen; on a screen too small for the layout, sized to the screen
  // with the controls in a scroll area.
  void PlaceOnScreen();
  void ShowInScrollArea(const WindowPlacement& placement);

  // main_window_desktop.cpp
  void WireDesktopConventions();
  void OnFileDropped(const std::string& path);

  // main_window_section_view.cpp
  void WireSectionView();
  void OpenSectionView();
  // The view shows the session's section, or none while there are no results.
  void RenewSectionView();
  // The sweep's sources as marks, found once per sweep when first asked for.
  std::vector<SectionMark> SourceMarks();

  // main_window_files.cpp
  void OnPickProfileClicked();
  void OnPickGridNameClicked();
  // The profile path field takes the path, the grid name the same with ".grd"; Calc
  // waits for the load.
  void TakeProfilePath(const std::string& path);
  void OnLoadClicked();
  // Reads the file of the profile path (ResultsReady is cleared once it opens). True when it
  // loaded: Calc is enabled and, unless KeepSettings, the fields show its defaults.
  bool LoadProfile(bool KeepSettings);
  // Says why the load gave no profile, where the reader has not said it already.
  void ReportFailedLoad(const ProfileLoadOutcome& loaded, const std::string& path);
  // On an unevenly spaced profile, asks once whether to resample it to its median spacing.
  void OfferResampling();
  void OnSaveGridClicked();

  // main_window_sweep.cpp
  void OnCalcClicked();
  void OnStopClicked();
  // The current section's image on its panel.
  void PaintSection();
  // SweepHost
  void ShowMessage(std::string_view text) override;
  BoxAnswer ShowCaptionedBox(std::string_view text, std::string_view caption,
                             BoxButtons buttons) override;
  void ShowSweptRange(int32_t firstN, int32_t lastN, int32_t step, int32_t shownN) override;
  void ShowCurrentN(int32_t n) override;
  void ClearPictures() override;
  void StartProgress(int32_t stepCount, int32_t nStep) override;
  void AdvanceProgress() override;
  void HandlePendingEvents() override;
  void ShowProfile(const GrowableSequence& x, const GrowableSequence& cba) override;
  void ShowGnMaxByN(const GrowableSequence& n, const GrowableSequence& gnMax) override;
  void ShowDepthByN(const GrowableSequence& n, const GrowableSequence& z) override;
  void ShowSection() override;
  // The window shows only the section of the N* the sweep ends on.
  bool ReadsSweptSections() const override { return false; }

  // main_window_browsing.cpp
  void OnSectionNEntered();
  void OnSectionNArrowsChanging(int newPosition);
  void OnGnMaxChartReleased(int x, int y);
  void OnDepthChartReleased(int x, int y);
  void OnSectionImageMouseMove(int x, int y);
  // Busy cursor, NCurrent = n, the field of n, its image.
  void ShowSectionOf(int32_t n);
  // The value read off a result chart at a click, in its label.
  void ShowChartReading(ResultChart chart, int x, int y);

  // main_window_settings.cpp
  void ReadSettings();
  void SaveSettings();
  void OnExitClicked();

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

  std::string DataPath() const;  // the profile path in the file system's encoding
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
  // The folders the two file dialogs were last confirmed in, for a field without one.
  std::string profileFolder_;
  std::string gridFolder_;
  // Made when first opened.
  SectionView* sectionView_ = nullptr;
  // The sources of the last sweep, once asked for; forgotten when the sections change.
  std::optional<std::vector<SourcePick>> sourcePicks_;
  // Holds the controls on a screen too small for the layout; null elsewhere.
  QScrollArea* screenScroller_ = nullptr;

  // The controls that the handlers use; docs/controls.md maps them to their object names.
  // Labels that only show a fixed caption are not kept.
  QLabel* lastNLabel_ = nullptr;         // the largest useful last N* after a load
  QLabel* probeLabel_ = nullptr;         // x, depth and Gn under the pointer
  QLabel* chartReadingLabel_ = nullptr;  // N* and the value read off a result chart
  ImagePanel* profileChart_ = nullptr;
  ImagePanel* gnMaxChart_ = nullptr;
  ImagePanel* sectionImage_ = nullptr;
  ImagePanel* depthChart_ = nullptr;

  QLineEdit* profilePathEdit_ = nullptr;
  QPushButton* pickProfileButton_ = nullptr;
  QComboBox* cbaColumnBox_ = nullptr;
  QComboBox* distanceColumnBox_ = nullptr;
  QPushButton* loadButton_ = nullptr;
  QLineEdit* gridNameEdit_ = nullptr;
  QPushButton* pickGridNameButton_ = nullptr;
  QLineEdit* startDepthEdit_ = nullptr;
  QLineEdit* endDepthEdit_ = nullptr;
  QLineEdit* firstNEdit_ = nullptr;
  QLineEdit* lastNEdit_ = nullptr;
  QLineEdit* nStepEdit_ = nullptr;
  QProgressBar* progressBar_ = nullptr;
  QPushButton* calcButton_ = nullptr;
  QPushButton* exitButton_ = nullptr;
  QPushButton* stopButton_ = nullptr;
  QLineEdit* sectionNEdit_ = nullptr;  // the N* of the section on show
  UpDownArrows* sectionNArrows_ = nullptr;
  QPushButton* saveGridButton_ = nullptr;
};

}  // namespace quilmar
