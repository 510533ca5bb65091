// Time and peak memory of writing an EPUB of many large articles: 2,000
// articles of 100 KB of real article text, as a day of many sites can bring.
// With --images, every fourth article also shows one of 500 images of
// 150 KB (stored, as prepared JPEGs are).
// Usage: bm_bench_epub [--images] [output.epub] (default: a file in a fresh
// /tmp folder, removed afterwards). Prints the wall time, the peak RSS and
// the book's size.
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <QGuiApplication>

#include "epub/epub_writer.h"

namespace {

constexpr std::size_t kArticles = 2000;
constexpr std::size_t kBodyBytes = 100 * 1024;
constexpr std::size_t kSites = 20;
constexpr std::size_t kDistinctBodies = 8;
constexpr std::size_t kImages = 500;
constexpr std::size_t kImageBytes = 150 * 1024;
constexpr std::size_t kArticlesPerFigure = 4;

// The articles' texts of the page corpus beside the project (real news and
// blog prose in several languages); its folder comes from the build, or is
// found from this file's place.
std::filesystem::path corpusFolder() {
#ifdef BM_CORPUS_DIR
    return BM_CORPUS_DIR;
#else
    return std::filesystem::path(__FILE__).parent_path() / "../../shared/corpus/articles";
#endif
}

// All expected texts, in the book source's form: "\r\r" between
// paragraphs, "\r" for a line break.
std::string corpusText() {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(corpusFolder(), error)) {
        if (std::filesystem::exists(entry.path() / "expected.txt"))
            files.push_back(entry.path() / "expected.txt");
    }
    std::sort(files.begin(), files.end());
    std::string text;
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        text.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        text += "\n\n";
    }
    std::string bookForm;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n') {
            bookForm += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == '\n') {
            bookForm += "\r\r";
            ++i;
        } else {
            bookForm += '\r';
        }
    }
    return bookForm;
}

// kBodyBytes of the corpus from paragraph start `from` on, wrapping round.
std::string bodyFrom(const std::string& corpus, std::size_t from) {
    const std::size_t start = corpus.find("\r\r", from % corpus.size());
    std::string body;
    std::size_t pos = start == std::string::npos ? 0 : start + 2;
    while (body.size() < kBodyBytes) {
        const std::size_t count = std::min(kBodyBytes - body.size(), corpus.size() - pos);
        body.append(corpus, pos, count);
        pos = (pos + count) % corpus.size();
    }
    return body;
}

std::string imageAddress(std::size_t image) {
    return "https://images.example/" + std::to_string(image) + ".jpg";
}

bm::EpubBook makeBook(bool withImages) {
    bm::EpubBook book;
    book.title = "Daily News 2024-03-05";
    book.date = {2024, 3, 5};
    book.description = "Created on 03-05-2024";
    for (std::size_t i = 0; i < kArticles; ++i) {
        const std::size_t site = i * kSites / kArticles;
        book.articles.push_back(
            {"Site " + std::to_string(site + 1),
             "https://site" + std::to_string(site + 1) + ".example/2024/03/05/article-" +
                 std::to_string(i + 1),
             "Article " + std::to_string(i + 1) + ": the council and the bridge"});
    }
    if (withImages) {
        for (std::size_t i = 0; i < kImages; ++i) {
            book.images.push_back({"image/jpeg", 1072, 720});
            book.imageOfAddress[imageAddress(i)] = i;
        }
    }
    return book;
}

// A JPEG's first bytes, then filler that does not deflate: what the writer
// sees of a prepared photo.
std::string imageBytes(std::size_t index) {
    std::string bytes = "\xFF\xD8\xFF\xE0";
    std::uint32_t state = static_cast<std::uint32_t>(index) * 2654435761u + 1;
    while (bytes.size() < kImageBytes) {
        state = state * 1664525u + 1013904223u;
        bytes += static_cast<char>(state >> 24);
    }
    return bytes;
}

long peakRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
    // The cover is drawn with fonts, as in the program's unattended runs.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QGuiApplication application(qtArgc, argv);
    const bool withImages = argc > 1 && std::string(argv[1]) == "--images";
    const std::string corpus = corpusText();
    if (corpus.size() < kBodyBytes) {
        std::fprintf(stderr, "no article texts in %s\n", corpusFolder().c_str());
        return 1;
    }
    // The articles as the engine hands them over: read back from their
    // text, each copied when asked for, as a spool read makes it.
    std::vector<bm::Article> articles;
    std::vector<std::size_t> textSizes;
    for (std::size_t i = 0; i < kDistinctBodies; ++i) {
        const std::string body = bodyFrom(corpus, i * corpus.size() / kDistinctBodies);
        articles.push_back(bm::articleFromPlainText(body));
        textSizes.push_back(body.size());
    }
    const bm::EpubBook book = makeBook(withImages);

    std::string folder;
    std::string path;
    const int pathArgument = withImages ? 2 : 1;
    if (argc > pathArgument) {
        path = argv[pathArgument];
    } else {
        folder = "/tmp/bm-epub-bench.XXXXXX";
        if (mkdtemp(folder.data()) == nullptr) return 1;
        path = folder + "/book.epub";
    }
    const long rssBefore = peakRssKb();
    std::size_t textBytes = 0;
    std::size_t imageTotal = 0;
    bm::EpubSources sources;
    sources.article = [&](std::size_t index) {
        bm::Article article = articles[index % articles.size()];
        textBytes += textSizes[index % textSizes.size()];
        if (withImages && index % kArticlesPerFigure == 0) {
            bm::Block figure;
            figure.kind = bm::BlockKind::figure;
            figure.figure().image = imageAddress(index / kArticlesPerFigure % kImages);
            article.blocks.insert(article.blocks.begin() + 1, std::move(figure));
        }
        return article;
    };
    sources.imageBytes = [&](std::size_t index) {
        std::string bytes = imageBytes(index);
        imageTotal += bytes.size();
        return bytes;
    };
    const auto start = std::chrono::steady_clock::now();
    try {
        bm::writeEpub(path, book, sources);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "failed: %s\n", error.what());
        return 1;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    struct stat st {};
    stat(path.c_str(), &st);
    std::printf("articles: %zu, text: %.1f MB, images: %zu, %.1f MB\n", book.articles.size(),
                textBytes / 1e6, book.images.size(), imageTotal / 1e6);
    std::printf("wall time: %.3f s\n", seconds);
    std::printf("peak RSS: %.1f MB (%.1f MB before writing)\n", peakRssKb() / 1024.0,
                rssBefore / 1024.0);
    std::printf("book: %.1f MB\n", st.st_size / 1e6);
    if (!folder.empty()) {
        unlink(path.c_str());
        rmdir(folder.c_str());
    }
    return 0;
}
