// Drag events with a local file, caught before the widget under the pointer sees them.
#include "app/file_drop.h"

#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <utility>

namespace quilmar {

// Picks the first local file out of a drag and, as an event filter, settles the drag before the
// watched widget sees it; enter, move and drop share one path, and the drop alone emits the
// signal.
std::optional<QString> DraggedFile(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls()) return std::nullopt;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) return url.toLocalFile();
  }
  return std::nullopt;
}

FileDropCatcher::FileDropCatcher(QWidget* window, std::function<bool()> accepting)
    : QObject(window), accepting_(std::move(accepting)) {
  window->setAcceptDrops(true);
  window->installEventFilter(this);
  for (QLineEdit* edit : window->findChildren<QLineEdit*>()) edit->installEventFilter(this);
}

bool FileDropCatcher::eventFilter(QObject*, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) {
    return false;
  }
  // Drag-enter and drag-move events derive from QDropEvent, so one cast serves the three types.
  auto* drop = static_cast<QDropEvent*>(event);
  const std::optional<QString> file = DraggedFile(drop->mimeData());
  if (!file) return false;
  if (!accepting_()) {
    drop->ignore();
    // True on refusal too: passed on, the event would reach the line edit's own drop handling.
    return true;
  }
  drop->setDropAction(Qt::CopyAction);
  drop->accept();
  if (type == QEvent::Drop) emit FileDropped(*file);
  return true;
}

}  // namespace quilmar
