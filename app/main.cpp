// The program: one window on the desktop's event loop.
#include <QApplication>
#include <exception>

#include "app/main_window.h"
#include "app/qt_platform.h"
#include "engine/process_settings.h"

int main(int argc, char* argv[]) {
  const quilmar::ProgramEngineSettings engineSettings;
  QApplication application(argc, argv);
  quilmar::QtPlatform platform;
  try {
    quilmar::TfrmMain window(platform);
    platform.SetParentWidget(&window);
    window.show();
    return application.exec();
  } catch (const std::exception& error) {
    // An error that escapes the window's creation is shown, and the program ends.
    platform.ShowMessage(error.what());
    return 1;
  }
}
