#pragma once

// The border between the core's UTF-8 texts and Qt's strings.

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QStringDecoder>
#include <string>
#include <string_view>

#include "text/number_text.h"

namespace odestep {

inline std::string ToUtf8(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// Every character as it is: a byte-order mark at the start is one like any other (Qt's own
// conversions drop it, and a typed text's positions would then count from after it), and each
// byte that is not UTF-8 becomes U+FFFD.
inline QString FromUtf8(std::string_view text) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                   QStringDecoder::Flag::ConvertInitialBom);
  return decoder(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
}

// The core's bytes as they are, for a file.
inline QByteArray BytesOf(std::string_view text) {
  return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// Takes the decimal separator from the user's locale as Qt reads it: the first of LC_ALL,
// LC_NUMERIC and LANG that is set names it ("de_DE.UTF-8" gives ","); an unknown name or none
// gives ".". The window and the command line both read it here, so that they agree.
inline void FollowLocaleDecimalSeparator() {
  text::SetDecimalSeparator(ToUtf8(QLocale::system().decimalPoint()));
}

}  // namespace odestep
