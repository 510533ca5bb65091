#include "engine/error_policy.h"

namespace bm {

void ErrorPolicy::report(const Failure& failure) {
    const std::string text = reportText(failure);
    // The box comes first, so the user sees the failure before the cycle moves on.
    if (m_desk.checked("Check4") == 1) m_desk.messageBox(text, MessageIcon::Critical);
    m_desk.setStatus(text);
}

std::string ErrorPolicy::reportText(const Failure& failure) {
    // The number is written as it stands: a negative one gives "(--n)".
    return "An error occurred: " + failure.description() + " (-" +
           std::to_string(failure.number()) + ")";
}

}  // namespace bm
