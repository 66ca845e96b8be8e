// Qt's message boxes, file dialogs, override cursor and event loop for the real program.
#include "app/qt_platform.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QLocale>
#include <QMessageBox>

#include "app/qt_text.h"
#include "core/path_names.h"

namespace quilmar {

namespace {

// No icon, and the text shown as it is, never read as markup.
int RunBox(QWidget* parent, const QString& title, std::string_view text,
           QMessageBox::StandardButtons buttons) {
  QMessageBox box(QMessageBox::NoIcon, title, FromUtf8(text), buttons, parent);
  box.setTextFormat(Qt::PlainText);
  return box.exec();
}

// A proposal ending in '/' is a folder to open in with no name chosen yet; Qt would take
// the folder's last part for the file's name.
void Propose(QFileDialog& dialog, std::string_view proposed) {
  if (proposed.empty()) return;
  if (proposed.back() == '/') {
    dialog.setDirectory(FromPathBytes(proposed));
  } else {
    dialog.selectFile(FromPathBytes(proposed));
  }
}

}  // namespace

std::string ProgramTitle(std::string_view executablePath) {
  const std::size_t slash = executablePath.find_last_of("/\\");
  const std::string_view name =
      slash == std::string_view::npos ? executablePath : executablePath.substr(slash + 1);
  return RemoveExtension(name);
}

void QtPlatform::ShowMessage(std::string_view text) {
  const QString title = FromPathBytes(ProgramTitle(ExecutablePath()));
  RunBox(parent_, title, text, QMessageBox::Ok);
}

BoxAnswer QtPlatform::ShowCaptionedBox(std::string_view text, std::string_view caption,
                                       BoxButtons buttons) {
  if (buttons == BoxButtons::Ok) {
    RunBox(parent_, FromUtf8(caption), text, QMessageBox::Ok);
    return BoxAnswer::Ok;
  }
  const int answer = RunBox(parent_, FromUtf8(caption), text, QMessageBox::Yes | QMessageBox::No);
  return answer == QMessageBox::Yes ? BoxAnswer::Yes : BoxAnswer::No;
}

std::optional<std::string> QtPlatform::ChooseFileToOpen(std::string_view proposed,
                                                        std::string_view filter) {
  QFileDialog dialog(parent_);
  dialog.setObjectName(QStringLiteral("OpenTextFileDialog1"));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilter(FromUtf8(filter));
  Propose(dialog, proposed);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return std::nullopt;
  }
  return ToPathBytes(dialog.selectedFiles().constFirst());
}

std::optional<std::string> QtPlatform::ChooseFileToSave(std::string_view proposed,
                                                        std::string_view filter,
                                                        std::string_view defaultExtension) {
  QFileDialog dialog(parent_);
  dialog.setObjectName(QStringLiteral("SaveDialog1"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setNameFilter(FromUtf8(filter));
  dialog.setDefaultSuffix(FromUtf8(defaultExtension));
  Propose(dialog, proposed);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return std::nullopt;
  }
  return ToPathBytes(dialog.selectedFiles().constFirst());
}

void QtPlatform::ProcessEventsOnce() { QCoreApplication::processEvents(); }

std::string QtPlatform::ExecutablePath() const {
  return ToPathBytes(QCoreApplication::applicationFilePath());
}

// A separator that is not one ASCII character (no field could hold it as typed) reads
// as a point.
char QtPlatform::DecimalSeparator() const {
  const QString point = QLocale().decimalPoint();
  if (point.size() == 1 && point.at(0).unicode() < 0x80) return point.at(0).toLatin1();
  return '.';
}

void QtPlatform::PushBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

void QtPlatform::PopBusyCursor() { QApplication::restoreOverrideCursor(); }

}  // namespace quilmar
