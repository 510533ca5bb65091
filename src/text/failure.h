#pragma once

#include <stdexcept>
#include <string>

namespace bm {

// The program's own failure: a number and a description. The cycle's error
// policy turns it into "An error occurred: <description> (-<number>)".
class Failure : public std::runtime_error {
public:
    Failure(long number, std::string description)
        : std::runtime_error(description),
          m_number(number),
          m_description(std::move(description)) {}

    long number() const noexcept { return m_number; }
    const std::string& description() const noexcept { return m_description; }

private:
    long m_number;
    std::string m_description;
};

// Numbers of the failures the program raises itself. Transfer failures carry
// libcurl's codes or the HTTP status instead.
namespace failure {
inline constexpr long kInvalidArgument = 5;
inline constexpr long kOutOfRange = 9;
inline constexpr long kFileNotFound = 53;
inline constexpr long kFileIo = 75;
inline constexpr long kRefused = 380;
inline constexpr long kInternal = 51;
inline constexpr long kDesktop = 1001;
}  // namespace failure

}  // namespace bm
