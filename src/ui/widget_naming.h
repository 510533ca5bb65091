#pragma once

#include <QString>
#include <QWidget>

#include "app/qt_text.h"

namespace bm {

// Gives the widget the object name tests and style sheets find it by.
template <class W>
W* named(W* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

}  // namespace bm
