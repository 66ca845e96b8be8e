// The window fixture: folder, window, controls by name, generated profiles.
#include "window_fixture.h"

#include <QApplication>
#include <QTest>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

namespace quilmar::testing {

// Drives a real TfrmMain through its widgets, with a scripted platform behind it and its files in
// a temporary folder. The constructor only points the platform's executable path into that folder,
// so a test can still write a settings file before Open builds the window. Open must come before
// any control is looked up, because the lookup stops the program without a window. The free
// functions write profiles and inspect canvases, and need no window.
WindowFixture::WindowFixture() {
  platform.executablePath = PathOf("quilmar-tng");
}

// Members go in reverse order of declaration: the window first, then its folder, then the platform
// it was built with.
WindowFixture::~WindowFixture() = default;

TfrmMain& WindowFixture::Open() {
  window_ = std::make_unique<TfrmMain>(platform);
  window_->show();
  QApplication::setActiveWindow(window_.get());
  // An inactive window only warns here, so a later focus check may be what fails.
  if (!QTest::qWaitForWindowActive(window_.get())) qWarning("the window did not become active");
  return *window_;
}

void WindowFixture::Discard() { window_.reset(); }

std::string WindowFixture::PathOf(const std::string& name) const {
  return folder_.filePath(QString::fromStdString(name)).toStdString();
}

void WindowFixture::TypeAndTab(const char* editName, const QString& text) {
  QLineEdit* edit = Edit(editName);
  edit->setFocus(Qt::MouseFocusReason);
  edit->selectAll();
  // keyClicks with an empty text would leave the old text in place, so Delete removes the
  // selection instead.
  if (text.isEmpty()) {
    QTest::keyClick(edit, Qt::Key_Delete);
  } else {
    QTest::keyClicks(edit, text);
  }
  QTest::keyClick(edit, Qt::Key_Tab);
}

void WindowFixture::Load(const std::string& profilePath) {
  Edit("txt_data")->setText(QString::fromStdString(profilePath));
  Edit("txt_grid")->setText(QString::fromStdString(PathOf("section.grd")));
  Button("btn_load")->click();
}

void WindowFixture::LoadAndCalc(const std::string& profilePath, const QString& firstN,
                                const QString& lastN, const QString& step) {
  // A load writes its own last N* and step, so the range goes in after it.
  Load(profilePath);
  Edit("txt_sin1")->setText(firstN);
  Edit("txt_sin2")->setText(lastN);
  Edit("txt_step")->setText(step);
  Button("btn_calc")->click();
}

void UseTheTestsScreen() {
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (platform.isEmpty() || platform == "offscreen") {
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" QUILMAR_TEST_SCREEN_FILE);
  }
}

std::string WriteSmoothProfile(const std::string& path, int points) {
  std::ostringstream text;
  text << "X CBA\n";
  // Half of the length 10 * (points - 1): 101 points end at 1000 and centre at 500.
  const double centre = 5.0 * (points - 1);
  for (int i = 0; i < points; ++i) {
    const double x = 10.0 * i;
    const double depth = 60.0;
    // Peaks at 4000 / 60, about 66.7, over the centre and falls to half of that 60 m to either
    // side.
    const double mass = 4000.0 * depth / ((x - centre) * (x - centre) + depth * depth);
    text << x << ' ' << (-mass + 0.01 * x - 20.0) << '\n';
  }
  WriteText(path, text.str());
  return path;
}

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
}

std::vector<char> ReadBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string RealProfile(const char* name) {
  return std::string(QUILMAR_SOURCE_DIR) + "/tests/data/real/" + name;
}

bool InsideIsWhite(const Canvas& canvas) {
  // A canvas under three pixels wide or high has no inside and counts as white.
  for (int y = 1; y + 1 < canvas.Height(); ++y) {
    for (int x = 1; x + 1 < canvas.Width(); ++x) {
      if (canvas.Pixel(x, y) != kWhite) return false;
    }
  }
  return true;
}

bool IsBlankPanel(const Canvas& canvas) {
  const int w = canvas.Width();
  const int h = canvas.Height();
  for (int x = 0; x < w; ++x) {
    if (canvas.Pixel(x, 0) != kBlack || canvas.Pixel(x, h - 1) != kBlack) return false;
  }
  for (int y = 0; y < h; ++y) {
    if (canvas.Pixel(0, y) != kBlack || canvas.Pixel(w - 1, y) != kBlack) return false;
  }
  return InsideIsWhite(canvas);
}

}  // namespace quilmar::testing
