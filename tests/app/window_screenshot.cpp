// Takes a picture of the window as a user sees it after loading a profile and running a
// sweep: window-screenshot [--screen] PROFILE OUTPUT.png [N1 N2 STEP]. The pointer is put
// over the image and a click made on the Gn max chart, so both readouts show a value.
// With --screen the picture is of the whole screen, to show where the window sits; with
// --section-view it is of the section view, opened by a double-click on the image (an
// OUTPUT ending in .svg or .pdf is the view's export instead). There the environment may
// ask for the sources (QUILMAR_SCREENSHOT_SOURCES) and an exaggeration
// (QUILMAR_SCREENSHOT_EXAGGERATION, as the view's list names it).
//
// Messages go to the standard error instead of boxes; the settings file is looked for
// in an empty temporary folder, so none is read or written.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QScreen>
#include <cstdio>
#include <cstring>

#include "app/main_window.h"
#include "scripted_platform.h"

namespace {

template <class Control>
Control* Find(QWidget& window, const char* name) {
  auto* control = window.findChild<Control*>(QString::fromLatin1(name));
  if (control == nullptr) {
    std::fprintf(stderr, "no control %s\n", name);
    std::exit(2);
  }
  return control;
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  const bool wholeScreen = argc > 1 && std::strcmp(argv[1], "--screen") == 0;
  const bool sectionView = argc > 1 && std::strcmp(argv[1], "--section-view") == 0;
  if (wholeScreen || sectionView) {
    --argc;
    ++argv;
  }
  if (argc != 3 && argc != 6) {
    std::fprintf(stderr, "usage: window-screenshot [--screen | --section-view] PROFILE OUTPUT.png [N1 N2 STEP]\n");
    return 2;
  }
  QTemporaryDir folder;
  quilmar::testing::ScriptedPlatform platform;
  platform.executablePath = folder.filePath(QStringLiteral("quilmar-tng")).toStdString();

  quilmar::TfrmMain window(platform);
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) return 1;

  // Picked with "...", as a user would; nothing is saved, so the grid name stays unused.
  platform.openAnswers.push_back(std::string(argv[1]));
  Find<QPushButton>(window, "btn_data")->click();
  Find<QPushButton>(window, "btn_load")->click();
  if (argc == 6) {
    Find<QLineEdit>(window, "txt_sin1")->setText(QString::fromLocal8Bit(argv[3]));
    Find<QLineEdit>(window, "txt_sin2")->setText(QString::fromLocal8Bit(argv[4]));
    Find<QLineEdit>(window, "txt_step")->setText(QString::fromLocal8Bit(argv[5]));
  }
  Find<QPushButton>(window, "btn_calc")->click();
  for (const auto& message : platform.messages) {
    std::fprintf(stderr, "message: %s%s%s\n", message.caption.c_str(),
                 message.caption.empty() ? "" : ": ", message.text.c_str());
  }

  QWidget* image = Find<QWidget>(window, "img_uba");
  QTest::mouseMove(image, QPoint(150, 180));
  QTest::mouseClick(Find<QWidget>(window, "img_gn"), Qt::LeftButton, {}, QPoint(165, 100));
  QTest::qWait(50);
  QWidget* view = nullptr;
  if (sectionView) {
    QTest::mouseDClick(image, Qt::LeftButton, {}, QPoint(150, 180));
    view = window.findChild<QWidget*>(QStringLiteral("sectionView"));
    if (view == nullptr || !QTest::qWaitForWindowExposed(view)) return 1;
    // The pointer over the section, so the probe shows a value.
    // The sources marked too, when the environment asks for them.
    if (qEnvironmentVariableIsSet("QUILMAR_SCREENSHOT_SOURCES")) {
      Find<QCheckBox>(*view, "sourcesBox")->setChecked(true);
    }
    // An exaggeration from the view's list, by its text (for example "2").
    if (const QString exaggeration = qEnvironmentVariable("QUILMAR_SCREENSHOT_EXAGGERATION");
        !exaggeration.isEmpty()) {
      auto* box = Find<QComboBox>(*view, "exaggerationBox");
      const int index = box->findText(exaggeration);
      if (index < 0) {
        std::fprintf(stderr, "no exaggeration %s\n", qPrintable(exaggeration));
        return 2;
      }
      box->setCurrentIndex(index);
    }
    QWidget* plot = view->findChild<QWidget*>(QStringLiteral("sectionPlot"));
    QTest::mouseMove(plot, QPoint(plot->width() / 2, plot->height() / 2));
    QTest::qWait(50);
    // An SVG or PDF is the view's own export of its figure.
    const QString output = QString::fromLocal8Bit(argv[2]).toLower();
    if (output.endsWith(QLatin1String(".svg")) || output.endsWith(QLatin1String(".pdf"))) {
      const std::size_t before = platform.messages.size();
      platform.saveAnswers.push_back(std::string(argv[2]));
      Find<QPushButton>(*view, "exportButton")->click();
      return platform.messages.size() == before ? 0 : 1;
    }
  }
  const QPixmap picture = wholeScreen ? QGuiApplication::primaryScreen()->grabWindow(0)
                          : view != nullptr ? view->grab()
                                            : window.grab();
  if (!picture.save(QString::fromLocal8Bit(argv[2]))) {
    std::fprintf(stderr, "cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
