#pragma once

#include "settings/options.h"

class QCheckBox;

namespace bm {

// A check box's state as the settings record counts it: 0 not ticked,
// 1 ticked, 2 greyed. Other values fail.
CheckState checkState(const QCheckBox& box);
void setCheckState(QCheckBox& box, CheckState state);

}  // namespace bm
