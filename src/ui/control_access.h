#pragma once

#include <QString>

#include "settings/options.h"

class QWidget;

namespace bm {

// The text a control shows: a text box's contents, a label's or a button's
// caption. Other kinds of control have none and fail.
QString controlText(const QWidget& control);
void setControlText(QWidget& control, const QString& text);

// A check box's state as the settings record counts it: 0 not ticked,
// 1 ticked, 2 greyed. Other values and other kinds of control fail.
CheckState checkState(const QWidget& control);
void setCheckState(QWidget& control, CheckState state);

}  // namespace bm
