#pragma once

namespace bm {

// How the program was started, from its command line.
struct StartMode {
    // "/auto": one cycle, unattended, then the program ends.
    bool unattended = false;
    // The log also gets every fetch's transfer states.
    bool verbose = false;
};

}  // namespace bm
