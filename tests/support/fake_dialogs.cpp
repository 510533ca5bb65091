/*
 * Records each message and runs onMessage on it before returning; the three file dialogs share
 * answer(), which logs the state shown and pops the next queued answer.
 */
#include "support/fake_dialogs.h"

namespace bm::test {

void FakeDialogs::message(QWidget*, const QString& text, MessageIcon icon) {
    messages.append({text, icon});
    if (onMessage) onMessage(messages.back());
}

QString FakeDialogs::saveFile(QWidget*, FileDialogState& state) {
    return answer(state);
}

QString FakeDialogs::openFile(QWidget*, FileDialogState& state) {
    return answer(state);
}

QString FakeDialogs::openFolder(QWidget*, FileDialogState& state) {
    return answer(state);
}

QString FakeDialogs::answer(FileDialogState& state) {
    asked.append(state);
    const QString chosen = answers.isEmpty() ? QString() : answers.takeFirst();
    // A cancel (empty answer) leaves the state's file name as it was.
    if (!chosen.isEmpty()) state.fileName = chosen;
    return chosen;
}

}  // namespace bm::test
