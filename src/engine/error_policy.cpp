#include "engine/error_policy.h"

namespace bm {

void ErrorPolicy::report(const Failure& failure) {
    m_reporter.errorReported(reportText(failure));
}

std::string ErrorPolicy::reportText(const Failure& failure) {
    // The number is written as it stands: a negative one gives "(--n)".
    // Appended piece by piece: GCC 12 warns falsely on a literal + a temporary.
    std::string text = "An error occurred: ";
    text += failure.description();
    text += " (-";
    text += std::to_string(failure.number());
    text += ')';
    return text;
}

}  // namespace bm
