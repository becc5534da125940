#pragma once

// The border between the core's UTF-8 texts and Qt's strings.

#include <QByteArray>
#include <QString>
#include <string>
#include <string_view>

namespace odestep {

inline std::string ToUtf8(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

inline QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The core's bytes as they are, for a file.
inline QByteArray BytesOf(std::string_view text) {
  return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace odestep
