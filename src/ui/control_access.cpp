/*
 * Translates a QCheckBox's three Qt states to and from the numbers the settings record keeps.
 */
#include "control_access.h"

#include <QCheckBox>

#include "text/failure.h"

namespace bm {

CheckState checkState(const QCheckBox& box) {
    switch (box.checkState()) {
        case Qt::Checked:
            return 1;
        case Qt::PartiallyChecked:
            return 2;
        default:
            return 0;
    }
}

void setCheckState(QCheckBox& box, CheckState state) {
    switch (state) {
        case 0:
            box.setCheckState(Qt::Unchecked);
            break;
        case 1:
            box.setCheckState(Qt::Checked);
            break;
        case 2:
            // Tristate is switched on for the greyed state and never switched off here, so the box
            // keeps three states after.
            box.setTristate(true);
            box.setCheckState(Qt::PartiallyChecked);
            break;
        default:
            // Any value but 0, 1 or 2 throws, naming the value and the box.
            throw Failure(failure::kRefused, "Invalid property value " + std::to_string(state) +
                                                 " for " + box.objectName().toStdString());
    }
}

}  // namespace bm
