/*
 * Implements the fake main window's text, check and yield behaviour. Texts and check states are
 * stored by control name, and an unknown control reads as empty text or state 0. yield counts each
 * call and runs onYield. At kYieldLimit it records a test failure and raises the stop flag, so a
 * build phase that keeps looping sees allStop and ends.
 */
#include "fake_desk.h"

#include <gtest/gtest.h>

namespace bm::test {

std::string FakeDesk::text(std::string_view control) const {
    auto found = texts.find(control);
    return found == texts.end() ? std::string() : found->second;
}

void FakeDesk::setText(std::string_view control, const std::string& text) {
    texts[std::string(control)] = text;
}

CheckState FakeDesk::checked(std::string_view control) const {
    auto found = checks.find(control);
    return found == checks.end() ? 0 : found->second;
}

void FakeDesk::setChecked(std::string_view control, CheckState state) {
    checks[std::string(control)] = state;
}

void FakeDesk::yield() {
    ++yields;
    if (onYield) onYield();
    // A build phase that never ends would hang the test: stop it instead.
    if (yields == kYieldLimit) {
        ADD_FAILURE() << "the cycle yielded " << kYieldLimit << " times; stopping it";
        stop = true;
    }
}

}  // namespace bm::test
