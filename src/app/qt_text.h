#pragma once

#include <QString>
#include <string>

namespace bm {

// Texts of the state are UTF-8 bytes; Qt's models and views take QString.
inline QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace bm
