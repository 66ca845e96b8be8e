// A file dragged from the desktop onto the window: taken anywhere on it, also over its
// text fields (which would otherwise paste the file's address as text). Drags of text
// go on to the fields as before.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QMimeData;
class QWidget;

namespace quilmar {

// The first local file among the dragged items.
std::optional<QString> DraggedFile(const QMimeData* data);

class FileDropCatcher : public QObject {
  Q_OBJECT

 public:
  // Catches drops on `window` and on every line edit under it now, while `accepting`
  // answers true.
  FileDropCatcher(QWidget* window, std::function<bool()> accepting);

 signals:
  void FileDropped(const QString& path);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<bool()> accepting_;
};

}  // namespace quilmar
