/*
 * Records what the dialogs and transfer are asked and answers from queued or stored data. Each
 * message is stored before onMessage sees it. File dialogs take the next queued answer into the
 * dialog state. Fetches log the address and run onFetch, then return the stored page or throw a
 * 404 Failure.
 */
#include "ui_fakes.h"

#include "text/failure.h"

namespace bm::test {

void FakeDialogs::message(QWidget*, const QString& text, MessageIcon icon) {
    messages.push_back({text, icon});
    if (onMessage) onMessage(messages.back());
}

QString FakeDialogs::saveFile(QWidget*, FileDialogState& state) {
    // An empty queue acts as a cancel: it returns an empty string and leaves the state's file name
    // untouched.
    if (saveAnswers.isEmpty()) return {};
    state.fileName = saveAnswers.takeFirst();
    return state.fileName;
}

QString FakeDialogs::openFile(QWidget*, FileDialogState& state) {
    if (openAnswers.isEmpty()) return {};
    state.fileName = openAnswers.takeFirst();
    return state.fileName;
}

std::string FakeTransfer::fetchText(const std::string& url) {
    fetched.push_back(url);
    m_lastUrl = url;
    if (onFetch) onFetch(url);
    const auto page = pages.find(url);
    if (page == pages.end()) throw Failure(404, "HTTP 404 Not Found");
    return page->second;
}

}  // namespace bm::test
