#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/desk.h"

namespace bm::test {

class RecordingDesk;

class RecordingParseList : public ParseList {
public:
    explicit RecordingParseList(RecordingDesk& desk) : m_desk(desk) {}
    int count() const override;
    QueueEntry entry(int index) const override;
    void add(const std::string& name) override;
    void setRow(int index, int row) override;
    void remove(int index) override;
    void clear() override;

    std::vector<QueueEntry> entries;

private:
    RecordingDesk& m_desk;
};

// The main window as the cycle sees it. Every call that changes something is
// logged ("disable Command1", "status ...", "message Critical ...", "yield");
// reads are not logged. failWhen can make any call throw: it is asked with the
// log text of a change, or with "read <what>" for a read.
class RecordingDesk : public Desk {
public:
    RecordingDesk();

    std::string text(std::string_view control) const override;
    void setText(std::string_view control, const std::string& text) override;
    CheckState checked(std::string_view control) const override;
    void setChecked(std::string_view control, CheckState state) override;
    void setEnabled(std::string_view control, bool enabled) override;
    void setVisible(std::string_view control, bool visible) override;
    void setFocus(std::string_view control) override;
    std::string outputFolder() const override;
    std::string outputName() const override;
    ParseList& toParse() override;
    int toDownloadCount() const override;
    std::string toDownloadItem(int index) const override;
    void toDownloadAdd(const std::string& address) override;
    void toDownloadRemove(int index) override;
    void toDownloadClear() override;
    std::string status() const override;
    void setStatus(const std::string& text) override;
    void messageBox(const std::string& text, MessageIcon icon) override;
    void yield() override;
    void endProgram() override;
    bool allStop() const override;
    void setAllStop(bool stop) override;

    // The log entries that start with one of the prefixes, in order.
    std::vector<std::string> logOf(const std::vector<std::string>& prefixes) const;
    // The texts the status line was given, in order.
    std::vector<std::string> statuses() const;

    std::map<std::string, std::string, std::less<>> texts;
    std::map<std::string, CheckState, std::less<>> checks;
    std::map<std::string, bool, std::less<>> enabled;
    std::map<std::string, bool, std::less<>> visible;
    std::string focused;
    std::string folder;
    std::string name;
    RecordingParseList parseList;
    std::vector<std::string> downloads;
    std::string statusText;
    bool stopFlag = false;
    bool ended = false;
    std::vector<std::string> log;

    std::function<void()> onYield;
    std::function<void(const std::string&)> onStatus;
    std::function<bool(const std::string&)> failWhen;

    // Logs entry after asking failWhen about it.
    void record(const std::string& entry);
    void readCheck(const std::string& what) const;
};

const char* iconName(MessageIcon icon);

}  // namespace bm::test
