// quilmar-tng-batch: the sweep of the window from the command line.
#include <QGuiApplication>
#include <QtGlobal>

#include <clocale>
#include <iostream>
#include <memory>
#include <unistd.h>

#include "cli/batch_options.h"
#include "cli/batch_run.h"
#include "cli/qt_picture_writer.h"
#include "display/qt_text_renderer.h"

int main(int argc, char** argv) {
  quilmar::BatchOptions options;
  if (const auto status = quilmar::ParseBatchCommandLine(argc, argv, options, std::cout, std::cerr)) {
    return *status;
  }

  // Text on the pictures needs Qt's fonts, which need an application object; without a
  // display the offscreen platform serves.
  static int qtArgc = 1;
  static char qtName[] = "quilmar-tng-batch";
  static char* qtArgv[] = {qtName, nullptr};
  std::unique_ptr<QGuiApplication> application;
  std::unique_ptr<quilmar::QtTextRenderer> text;
  if (options.pngFolder) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    application = std::make_unique<QGuiApplication>(qtArgc, qtArgv);
    std::setlocale(LC_NUMERIC, "C");  // Qt takes the user's locale; our texts use '.'
    text = std::make_unique<quilmar::QtTextRenderer>();
  }

  const quilmar::BatchOutput output{std::cout, std::cerr, isatty(STDERR_FILENO) == 1, text.get(),
                                    quilmar::WritePngPicture};
  return quilmar::RunBatch(options, output);
}
