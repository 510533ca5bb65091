#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "ui/dialog_services.h"

namespace bm::test {

// Message boxes and file dialogs that answer at once: messages are recorded
// and return, file dialogs give the answers queued for them in order ("" or
// none left: cancelled), so no test ever waits on a modal box.
class FakeDialogs : public DialogServices {
public:
    struct Message {
        QString text;
        MessageIcon icon;
        bool operator==(const Message&) const = default;
    };

    void message(QWidget* parent, const QString& text, MessageIcon icon) override;
    QString saveFile(QWidget* parent, FileDialogState& state) override;
    QString openFile(QWidget* parent, FileDialogState& state) override;
    QString openFolder(QWidget* parent, FileDialogState& state) override;
    void openUrl(const QUrl& url) override { opened.append(url); }

    QList<Message> messages;
    // Runs while the message is "shown", before it returns.
    std::function<void(const Message&)> onMessage;
    QStringList answers;
    QList<FileDialogState> asked;  // the state each file dialog was shown with
    QList<QUrl> opened;            // what was handed to the desktop, in order

private:
    QString answer(FileDialogState& state);
};

}  // namespace bm::test
