#pragma once

#include <QColor>
#include <string>

namespace bm::test {

// Image files made at test time, with QImage (no display needed).

// A harbour at dusk: sky, sea, a sun and a boat, so a rendered page shows
// a picture that reads as one. format: "JPG" or "PNG".
std::string harbourPicture(int width, int height, const char* format = "JPG");

// A bar chart in black on white, as a figure's drawing would be.
std::string chartPicture(int width, int height);

// One colour all over.
std::string plainPicture(int width, int height, QColor colour, const char* format = "JPG");

}  // namespace bm::test
