#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/desk.h"
#include "settings/memory_parse_list.h"

namespace bm::test {

// The main window as the build phase sees it: setting boxes, the status
// line (every text it was given is kept), message boxes, the stop flag and a
// yield that runs onYield.
class FakeDesk : public Desk {
public:
    std::string text(std::string_view control) const override;
    void setText(std::string_view control, const std::string& text) override;
    CheckState checked(std::string_view control) const override;
    void setChecked(std::string_view control, CheckState state) override;
    void setEnabled(std::string_view, bool) override {}
    void setVisible(std::string_view, bool) override {}
    void setFocus(std::string_view) override {}
    std::string outputFolder() const override { return folder; }
    std::string outputName() const override { return name; }
    ParseList& toParse() override { return parseList; }
    int toDownloadCount() const override { return static_cast<int>(downloads.size()); }
    std::string toDownloadItem(int index) const override { return downloads.at(index); }
    void toDownloadAdd(const std::string& address) override { downloads.push_back(address); }
    void toDownloadRemove(int index) override { downloads.erase(downloads.begin() + index); }
    void toDownloadClear() override { downloads.clear(); }
    std::string status() const override { return statuses.empty() ? "" : statuses.back(); }
    void setStatus(const std::string& text) override { statuses.push_back(text); }
    void messageBox(const std::string& text, MessageIcon) override { messages.push_back(text); }
    void yield() override;
    void endProgram() override { ended = true; }
    bool allStop() const override { return stop; }
    void setAllStop(bool value) override { stop = value; }

    std::map<std::string, std::string, std::less<>> texts;
    std::map<std::string, CheckState, std::less<>> checks;
    std::string folder;
    std::string name;
    MemoryParseList parseList;
    std::vector<std::string> downloads;
    std::vector<std::string> statuses;
    std::vector<std::string> messages;
    bool stop = false;
    bool ended = false;
    int yields = 0;
    // Far more than any test needs, on a fake clock or a real one.
    static constexpr int kYieldLimit = 100000;
    std::function<void()> onYield;
};

}  // namespace bm::test
