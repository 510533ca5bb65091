#pragma once

#include <QString>
#include <QWidget>
#include <string>

namespace bm {

inline QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// Gives the widget the object name tests and style sheets find it by.
template <class W>
W* named(W* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

}  // namespace bm
