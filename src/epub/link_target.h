#pragma once

#include <string>
#include <string_view>

namespace bm::epub {

// The address made fit for an href: only http and https addresses are
// linked (empty otherwise), with the bytes a URL may not hold
// percent-encoded so validators accept it.
std::string linkTarget(std::string_view address);

// Appends <a href="target">shown</a>, or shown alone when address is no
// web address. shown is clean text.
void appendLinkOrText(std::string& out, std::string_view address, std::string_view shown);

}  // namespace bm::epub
