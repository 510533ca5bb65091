#pragma once

#include <string>
#include <string_view>

#include "settings/options.h"
#include "settings/parse_list.h"

namespace bm {

enum class MessageIcon { Information, Exclamation, Critical };

// What a cycle needs of the main window. Controls are named by their designer
// names: "Command1" (Start), "Command6" (Stop), "Text2", "Check4", ...
class Desk {
public:
    virtual ~Desk() = default;

    virtual std::string text(std::string_view control) const = 0;
    virtual void setText(std::string_view control, const std::string& text) = 0;
    virtual CheckState checked(std::string_view control) const = 0;
    virtual void setChecked(std::string_view control, CheckState state) = 0;
    virtual void setEnabled(std::string_view control, bool enabled) = 0;
    virtual void setVisible(std::string_view control, bool visible) = 0;
    virtual void setFocus(std::string_view control) = 0;

    // outputFolder and outputName, kept beside Text4.
    virtual std::string outputFolder() const = 0;
    virtual std::string outputName() const = 0;

    virtual ParseList& toParse() = 0;

    // "Documents left to download".
    virtual int toDownloadCount() const = 0;
    virtual std::string toDownloadItem(int index) const = 0;
    virtual void toDownloadAdd(const std::string& address) = 0;
    virtual void toDownloadRemove(int index) = 0;
    virtual void toDownloadClear() = 0;

    virtual std::string status() const = 0;
    virtual void setStatus(const std::string& text) = 0;

    // Modal, one OK button, caption "Brindlemark"; returns when closed.
    virtual void messageBox(const std::string& text, MessageIcon icon) = 0;
    // Processes the window's pending events, then returns.
    virtual void yield() = 0;
    // Ends the program once the current handler returns.
    virtual void endProgram() = 0;

    virtual bool allStop() const = 0;
    virtual void setAllStop(bool stop) = 0;
};

}  // namespace bm
