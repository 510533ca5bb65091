#pragma once

#include <cstdint>

typedef struct _xmlNode xmlNode;

namespace bm {

// What a piece of the page is by its shape, looked at from its element on
// a bounded walk (a page may nest thousands of them).

// Whether a table holds data rather than laying out the page: no table
// inside it, no headings, and no cell of several paragraphs or of more
// text than a cell of data holds.
bool isDataTable(const xmlNode* table);

// Whether an element holds an image (<img>, <picture>).
bool holdsImage(const xmlNode* element);

// What an element's class and id say of a picture's text: a caption
// ("caption", "wp-caption-text"), a credit ("credit", "copyright",
// "photographer"), or neither.
enum class PictureText : std::uint8_t { none, caption, credit };
PictureText pictureTextNamed(const xmlNode* element);

// Whether an element's text is short enough for a caption.
bool isCaptionLength(const xmlNode* element);

// A picture with its caption or credit in a wrapper named for them
// ("wp-caption"): an image and no more text than a caption. A wrapper of
// prose with a picture in it is no figure, whatever its names say (style
// classes name what they style inside: "[&_figcaption]:mt-xs").
bool isNamedFigure(const xmlNode* element);

}  // namespace bm
