#pragma once

#include <string_view>

namespace bm {

// What a file's first bytes say it is, whatever the server called it.
enum class ImageKind {
    Jpeg,
    Png,
    Gif,
    WebP,
    Svg,    // a drawing in XML, which is not converted
    Text,   // an error page or other text served as an image
    Other,  // binary, but none of the above
};

ImageKind imageKindOf(std::string_view bytes);

// Qt's name of the decoder for a kind the preparation decodes; nullptr for
// the others.
const char* decoderNameOf(ImageKind kind);

// Whether the file runs to the end its format marks (a JPEG's end of image,
// a PNG's IEND chunk, a WebP's RIFF length), so that a file cut short is
// told apart: the decoders would show its missing part as grey. A GIF has
// no such check and always passes.
bool reachesItsEnd(ImageKind kind, std::string_view bytes);

}  // namespace bm
