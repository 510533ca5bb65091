#pragma once

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include "app/user_messages.h"
#include "ui/dialog_services.h"
#include "ui/notice_icon.h"

namespace bm {

// The controller's messages as message boxes over the dialog in front (or
// the window), through the dialog services.
class WindowMessages final : public UserMessages {
public:
    WindowMessages(DialogServices& dialogs, QWidget* window)
        : m_dialogs(dialogs), m_window(window) {}

    void show(const Notice& notice) override {
        QWidget* parent = QApplication::activeModalWidget();
        if (!parent) parent = m_window;
        m_dialogs.message(parent, QString::fromStdString(notice.text), messageIcon(notice.icon));
    }

private:
    DialogServices& m_dialogs;
    QPointer<QWidget> m_window;
};

}  // namespace bm
