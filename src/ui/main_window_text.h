#pragma once

#include <QCoreApplication>
#include <QString>

namespace bm {

// A caption of the main window, its form and its actions: one translation
// context for all of them.
inline QString mainWindowTr(const char* text) {
    return QCoreApplication::translate("bm::MainWindow", text);
}

}  // namespace bm
