#pragma once

#include <string>
#include <vector>

namespace bm {

// The addresses of a setting that holds one or more, separated by commas
// ("a@example.org, b@example.org"), each checked as a plain mail address
// (local@domain, no name, no brackets, no blanks). setting names the
// setting in the failure. Throws Failure kInvalidArgument when one is no
// address or there is none.
std::vector<std::string> mailAddressList(const std::string& typed, const char* setting);

// The one address of a setting, checked likewise.
std::string mailAddress(const std::string& typed, const char* setting);

// What follows the last "@" of a checked address.
std::string domainOfAddress(const std::string& address);

}  // namespace bm
