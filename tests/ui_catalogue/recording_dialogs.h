#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "ui/dialog_services.h"

// Answers every dialog at once from what the test queued and records what it
// was asked, so no test waits on a modal box.
class RecordingDialogs : public bm::DialogServices {
public:
    struct Message {
        QString text;
        bm::MessageIcon icon;
        bool operator==(const Message&) const = default;
    };

    void message(QWidget*, const QString& text, bm::MessageIcon icon) override {
        messages.append({text, icon});
    }
    QString saveFile(QWidget*, bm::FileDialogState& state) override { return answer(state); }
    QString openFile(QWidget*, bm::FileDialogState& state) override { return answer(state); }

    QList<Message> messages;
    QStringList answers;               // "" answers as a cancel
    QList<bm::FileDialogState> asked;  // the state each dialog was shown with

private:
    QString answer(bm::FileDialogState& state) {
        asked.append(state);
        const QString chosen = answers.isEmpty() ? QString() : answers.takeFirst();
        if (!chosen.isEmpty()) state.fileName = chosen;
        return chosen;
    }
};
