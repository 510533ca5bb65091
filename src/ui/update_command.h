#pragma once

namespace bm {

class Desk;
class Transfer;

// "Check for Update": with Start, "Pick My News" and the proxy controls
// disabled, fetches the maker's version file through transfer (so with the
// window's proxy settings), sets the status line to "Not connected.", shows
// the answer in a message box, then enables the four controls again.
void runUpdateCheck(Desk& desk, Transfer& transfer);

}  // namespace bm
