/*
 * Runs the update check between disabling and re-enabling, through desk, the controls listed in
 * kLockedDuringCheck. The status line is set, then the verdict's message and icon go to a message
 * box. Any std::exception from checkForUpdate becomes a failed verdict, so the re-enabling loop is
 * still reached.
 */
#include "update_command.h"

#include <exception>

#include "engine/desk.h"
#include "net/update_check.h"
#include "text/failure.h"

namespace bm {

namespace {

constexpr const char* kLockedDuringCheck[] = {"Command1", "Command2", "Text3", "Check5"};

MessageIcon iconOf(UpdateIcon icon) {
    return icon == UpdateIcon::Critical ? MessageIcon::Critical : MessageIcon::Information;
}

UpdateVerdict fetchVerdict(Transfer& transfer) {
    try {
        return checkForUpdate(transfer);
    } catch (const std::exception& e) {
        // Whatever goes wrong, the controls must come back.
        return updateFailedVerdict(Failure(failure::kInternal, e.what()));
    }
}

}  // namespace

void runUpdateCheck(Desk& desk, Transfer& transfer) {
    for (const char* control : kLockedDuringCheck) desk.setEnabled(control, false);
    const UpdateVerdict verdict = fetchVerdict(transfer);
    desk.setStatus("Not connected.");
    desk.messageBox(verdict.message, iconOf(verdict.icon));
    for (const char* control : kLockedDuringCheck) desk.setEnabled(control, true);
}

}  // namespace bm
