#pragma once

#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "engine/cycle_observer.h"
#include "text/failure.h"

namespace bm {

// Runs one step of a cycle; a failure is reported and the cycle goes on.
// Nothing else in the program catches.
class ErrorPolicy {
public:
    explicit ErrorPolicy(ErrorReporter& reporter) : m_reporter(reporter) {}

    // Returns whether the step completed.
    template <class Step>
    bool run(Step&& step) {
        return !failureOf(std::forward<Step>(step));
    }

    // Runs the step like run(); returns the failure it reported, if any.
    template <class Step>
    std::optional<Failure> failureOf(Step&& step) {
        std::optional<Failure> failed;
        try {
            step();
        } catch (const Failure& failure) {
            failed = failure;
        } catch (const std::exception& e) {
            failed = Failure(failure::kInternal, e.what());
        }
        if (failed) report(*failed);
        return failed;
    }

    // A test under the policy: a failed evaluation counts as holding.
    template <class Predicate>
    bool test(Predicate&& predicate) {
        bool holds = true;
        run([&] { holds = predicate(); });
        return holds;
    }

    void report(const Failure& failure);

    // "An error occurred: <description> (-<number>)"
    static std::string reportText(const Failure& failure);

private:
    ErrorReporter& m_reporter;
};

}  // namespace bm
