/*
 * Chooses which of the book's images go into the package and gives each one a numbered file name.
 * It keeps a map from source index to entry index. accept() checks each entry's bytes by their
 * signature, and find() gives chapters only the entries whose bytes passed.
 */
#include "epub/book_images.h"

#include <QBuffer>
#include <QImage>
#include <cstdio>

#include "images/image_signature.h"

namespace bm::epub {
namespace {

// Marks a source image that was left out; as size_t's largest value, it equals no entry index.
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// The file name's extension and the kind the bytes must be of; nullptr
// for a media type the book does not take.
struct BookImageType {
    const char* mediaType;
    const char* extension;
    ImageKind kind;
    const char* qtFormat;
};

constexpr BookImageType kTypes[] = {{"image/jpeg", "jpg", ImageKind::Jpeg, "JPG"},
                                    {"image/png", "png", ImageKind::Png, "PNG"}};

const BookImageType* typeOf(std::string_view mediaType) {
    for (const BookImageType& type : kTypes) {
        if (mediaType == type.mediaType) return &type;
    }
    return nullptr;
}

std::string imageFile(std::size_t entry, const char* extension) {
    char name[48];
    // Numbered from 1 and padded to four digits: entry 0 as a JPEG is images/i0001.jpg.
    std::snprintf(name, sizeof name, "images/i%04zu.%s", entry + 1, extension);
    return name;
}

std::string blankImage(const BookImageType& type) {
    // A 1×1 white image saved in the entry's own format, so the file still matches its declared
    // media type.
    QImage image(1, 1, QImage::Format_RGB32);
    image.fill(Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, type.qtFormat);
    return bytes.toStdString();
}

}  // namespace

BookImages::BookImages(const EpubBook& book)
    : m_book(book), m_entryOfSource(book.images.size(), kNone) {
    for (std::size_t i = 0; i < book.images.size(); ++i) {
        const EpubImage& image = book.images[i];
        const BookImageType* type = typeOf(image.mediaType);
        // Images of other media types get no entry and keep kNone, so the file numbers stay
        // consecutive.
        if (type == nullptr) continue;
        m_entryOfSource[i] = m_entries.size();
        m_entries.push_back({i, imageFile(m_entries.size(), type->extension), type->mediaType,
                             image.width, image.height, false});
    }
}

std::string BookImages::accept(std::size_t entry, std::string bytes) {
    Entry& image = m_entries.at(entry);
    const BookImageType& type = *typeOf(image.mediaType);
    // The bytes' signature decides, not the declared type: PNG bytes under image/jpeg are not
    // shown.
    image.shown = !bytes.empty() && imageKindOf(bytes) == type.kind;
    return image.shown ? std::move(bytes) : blankImage(type);
}

const BookImages::Entry* BookImages::find(std::string_view address) const {
    if (address.empty()) return nullptr;
    const auto found = m_book.imageOfAddress.find(std::string(address));
    // An index past the source images counts as no image rather than being read out of range.
    if (found == m_book.imageOfAddress.end() || found->second >= m_entryOfSource.size())
        return nullptr;
    const std::size_t entry = m_entryOfSource[found->second];
    if (entry == kNone || !m_entries[entry].shown) return nullptr;
    return &m_entries[entry];
}

}  // namespace bm::epub
