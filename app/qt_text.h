// Moving texts between Qt's strings and the byte strings of the computing code.
//
// Messages and numbers are UTF-8; file paths are in the file system's own encoding, so a
// path typed into a field opens the file of that name.
#pragma once

#include <QFile>
#include <QString>
#include <string>
#include <string_view>

namespace quilmar {

inline std::string ToUtf8(const QString& text) { return text.toStdString(); }

inline QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string ToPathBytes(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

inline QString FromPathBytes(std::string_view path) {
  return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

}  // namespace quilmar
