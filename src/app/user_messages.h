#pragma once

#include "engine/status_log.h"
#include "settings/notice.h"

namespace bm {

// Where the controller's messages go: a message box in the window, the log
// when nobody is there to click.
class UserMessages {
public:
    virtual ~UserMessages() = default;
    // Returns once the message has been seen (a box closed).
    virtual void show(const Notice& notice) = 0;
};

// An unattended run's messages: what a box would show goes to the log, so
// nothing ever waits.
class ConsoleMessages final : public UserMessages {
public:
    explicit ConsoleMessages(StatusLog& log) : m_log(log) {}
    void show(const Notice& notice) override { m_log.note(notice.text); }

private:
    StatusLog& m_log;
};

}  // namespace bm
