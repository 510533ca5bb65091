#pragma once

#include "dialog_services.h"
#include "engine/status_log.h"

namespace bm {

// An unattended run's dialogs: nobody is there to click, so no box ever
// waits. What a message box would show goes to the log, and a file dialog
// counts as cancelled.
class ConsoleMessages final : public DialogServices {
public:
    explicit ConsoleMessages(StatusLog& log) : m_log(log) {}

    void message(QWidget*, const QString& text, MessageIcon) override {
        m_log.note(text.toStdString());
    }
    QString saveFile(QWidget*, FileDialogState&) override { return {}; }
    QString openFile(QWidget*, FileDialogState&) override { return {}; }

private:
    StatusLog& m_log;
};

}  // namespace bm
