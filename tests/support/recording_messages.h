#pragma once

#include <vector>

#include "app/user_messages.h"

namespace bm::test {

// The controller's messages, kept in order instead of shown.
class RecordingMessages final : public UserMessages {
public:
    void show(const Notice& notice) override { shown.push_back(notice); }
    std::vector<Notice> shown;
};

}  // namespace bm::test
