#pragma once

namespace bm {

// One visitor of a std::variant from a lambda per alternative.
template <class... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};

}  // namespace bm
