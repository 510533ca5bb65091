#include "engine/error_policy.h"

namespace bm {

void ErrorPolicy::report(const Failure& failure) {
    m_reporter.errorReported(reportText(failure));
}

std::string ErrorPolicy::reportText(const Failure& failure) {
    // The number is written as it stands: a negative one gives "(--n)".
    return "An error occurred: " + failure.description() + " (-" +
           std::to_string(failure.number()) + ")";
}

}  // namespace bm
