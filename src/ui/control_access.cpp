#include "control_access.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include "text/failure.h"

namespace bm {

namespace {

[[noreturn]] void noSuchProperty(const QWidget& control, const char* what) {
    throw Failure(failure::kRefused, control.objectName().toStdString() + " has no " + what);
}

const QCheckBox& asCheckBox(const QWidget& control) {
    const auto* box = qobject_cast<const QCheckBox*>(&control);
    if (!box) noSuchProperty(control, "check state");
    return *box;
}

}  // namespace

QString controlText(const QWidget& control) {
    if (const auto* box = qobject_cast<const QLineEdit*>(&control)) return box->text();
    if (const auto* label = qobject_cast<const QLabel*>(&control)) return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(&control)) {
        return button->text();
    }
    noSuchProperty(control, "text");
}

void setControlText(QWidget& control, const QString& text) {
    if (auto* box = qobject_cast<QLineEdit*>(&control)) {
        box->setText(text);
        // A long path shows from its beginning, as typed.
        box->setCursorPosition(0);
    } else if (auto* label = qobject_cast<QLabel*>(&control)) {
        label->setText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(&control)) {
        button->setText(text);
    } else {
        noSuchProperty(control, "text");
    }
}

CheckState checkState(const QWidget& control) {
    switch (asCheckBox(control).checkState()) {
        case Qt::Checked:
            return 1;
        case Qt::PartiallyChecked:
            return 2;
        default:
            return 0;
    }
}

void setCheckState(QWidget& control, CheckState state) {
    auto& box = const_cast<QCheckBox&>(asCheckBox(control));
    switch (state) {
        case 0:
            box.setCheckState(Qt::Unchecked);
            break;
        case 1:
            box.setCheckState(Qt::Checked);
            break;
        case 2:
            box.setTristate(true);
            box.setCheckState(Qt::PartiallyChecked);
            break;
        default:
            throw Failure(failure::kRefused, "Invalid property value " + std::to_string(state) +
                                                 " for " + control.objectName().toStdString());
    }
}

}  // namespace bm
