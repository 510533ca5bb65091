// Writes the sample book of every kind of block, with images, a cover and
// "Not in this book", to look at: epub_sample_book BOOK.epub (replaced).
#include <QGuiApplication>
#include <cstdio>

#include "sample_books.h"
#include "text/failure.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s BOOK.epub\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    bm::test::SampleBook sample = bm::test::richBook();
    sample.book.replaceExisting = true;
    try {
        bm::writeEpub(argv[1], sample.book, sample.sources());
    } catch (const bm::Failure& failure) {
        std::fprintf(stderr, "%s\n", failure.description().c_str());
        return 1;
    }
    return 0;
}
