// What every window test needs: a fresh folder that stands for the executable's folder
// (so the settings file lives there), the scripted platform, the window itself, its
// controls by object name, and small generated profiles.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "app/image_panel.h"
#include "app/main_window.h"
#include "app/updown_arrows.h"
#include "scripted_platform.h"

namespace quilmar::testing {

// The window under test with its platform and folder.
class WindowFixture {
 public:
  WindowFixture();
  ~WindowFixture();

  // Creates the window (the constructor reads the settings file), shows it and gives it
  // the focus, so focus changes behave as on a desktop.
  TfrmMain& Open();
  // Destroys the window without Exit, as the close box leaves the program.
  void Discard();
  TfrmMain& Window() { return *window_; }
  const TngSession& Session() const { return window_->Session(); }

  // The control of that name and kind; the test program stops when there is none.
  QLineEdit* Edit(const char* name) { return Find<QLineEdit>(name); }
  QPushButton* Button(const char* name) { return Find<QPushButton>(name); }
  QComboBox* Combo(const char* name) { return Find<QComboBox>(name); }
  QLabel* Label(const char* name) { return Find<QLabel>(name); }
  ImagePanel* Panel(const char* name) { return Find<ImagePanel>(name); }
  UpDownArrows* Arrows() { return Find<UpDownArrows>("ud_uba"); }
  QProgressBar* Progress() { return Find<QProgressBar>("ProgressBar1"); }

  QString Text(const char* editName) { return Edit(editName)->text(); }

  // A path inside the test's folder.
  std::string PathOf(const std::string& name) const;
  std::string SettingsPath() const { return PathOf("quilmar-tng.cfg"); }

  // Puts the text into the field as typed (after a click into it), and Tab leaves it.
  void TypeAndTab(const char* editName, const QString& text);
  // Fills txt_data and txt_grid and presses "Load data".
  void Load(const std::string& profilePath);
  // Loads and runs a sweep with the given N* range and step.
  void LoadAndCalc(const std::string& profilePath, const QString& firstN, const QString& lastN,
                   const QString& step);

  ScriptedPlatform platform;

 private:
  template <class Control>
  Control* Find(const char* name) {
    if (!window_) qFatal("no window open");
    auto* control = window_->findChild<Control*>(QString::fromLatin1(name));
    if (control == nullptr) qFatal("the window has no control %s of the expected kind", name);
    return control;
  }

  QTemporaryDir folder_;
  std::unique_ptr<TfrmMain> window_;
};

// Before Qt starts: off screen on the tests' 1920 x 1080 screen at 100 %, as the test
// runner sets it, unless the environment already names a platform with its options.
void UseTheTestsScreen();

// Writes a profile of `points` points, 10 m apart from x = 0, over a buried mass with a
// regional slope, as "x cba" lines under a header line. Returns the path.
std::string WriteSmoothProfile(const std::string& path, int points);
// Writes the text as it is.
void WriteText(const std::string& path, const std::string& text);
// The bytes of a file; empty when it cannot be read.
std::vector<char> ReadBytes(const std::string& path);
// A file of the repository's test data.
std::string RealProfile(const char* name);

// True when every pixel strictly inside the one-pixel frame is white.
bool InsideIsWhite(const Canvas& canvas);
// True when the frame is black and the inside white: a blanked panel.
bool IsBlankPanel(const Canvas& canvas);

}  // namespace quilmar::testing
