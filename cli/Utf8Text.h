#pragma once

#include <QStringView>

#include <string>

namespace larkspire {

// Text as the UTF-8 bytes the terminal and the results files take, from a QString or a std::u16string alike; an
// unpaired surrogate becomes "?", as Qt writes it.
inline std::string Utf8(QStringView text) { return text.toUtf8().toStdString(); }

}  // namespace larkspire
