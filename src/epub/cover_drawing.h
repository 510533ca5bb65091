#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace bm::epub {

// What the cover says.
struct CoverText {
    std::string title;
    std::string date;                // as a reader says it
    std::vector<std::string> sites;  // in the book's order
};

// The book's cover as a JPEG, drawn at a 6-inch reader's size (1072 × 1448):
// the title, the date and the sites' names in black on white, and picture
// (an image file in any format Qt reads; none when empty or unreadable)
// scaled to fit the band between them. Text needs a QGuiApplication, whose
// platform gives the fonts (the offscreen one will do, with no display);
// without one the cover has its rules and picture only. Throws Failure
// when the JPEG cannot be made.
std::string drawCover(const CoverText& text, std::string_view picture);

}  // namespace bm::epub
