#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bm {

// A set of texts that keeps each distinct text once, in the order first
// met. One buffer holds every text and one flat table finds them, so a page
// of many thousands of links costs no allocation per link and no pointer
// chase per look-up: the time stays in proportion to the page.
class DistinctTexts {
public:
    // True when text was not in the set before (it is now).
    bool insert(std::string_view text);

    std::size_t size() const { return m_spans.size(); }
    std::string_view operator[](std::size_t index) const {
        return std::string_view(m_bytes).substr(m_spans[index].offset, m_spans[index].length);
    }

private:
    struct Span {
        std::size_t offset;
        std::size_t length;
    };
    // A slot of the table: the text's hash beside its place in m_spans plus
    // one (0 marks an empty slot), so a probe reads the bytes only when the
    // hashes agree.
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t entry = 0;
    };

    void grow();
    std::size_t findSlot(std::uint32_t hash, std::string_view text) const;

    std::string m_bytes;
    std::vector<Span> m_spans;
    std::vector<Slot> m_slots;
};

}  // namespace bm
