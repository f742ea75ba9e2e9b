#pragma once
// The program's texts are single-byte (Latin-1) as its files are; widgets
// take them byte for byte.

#include <QString>
#include <string>

namespace quellwin::qt {

inline QString FromBytes(const std::string& text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Characters outside Latin-1 (typed into a text box) become '?'.
inline std::string ToBytes(const QString& text) {
  const QByteArray bytes = text.toLatin1();
  return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

}  // namespace quellwin::qt
