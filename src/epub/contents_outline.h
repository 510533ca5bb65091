#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "epub/epub_writer.h"

namespace bm::epub {

// Names of the package's files, in the package folder.
inline constexpr const char* kPackageFolder = "OEBPS/";
inline constexpr const char* kTitlePageFile = "title.xhtml";
inline constexpr const char* kNavigationFile = "nav.xhtml";
inline constexpr const char* kNcxFile = "toc.ncx";
inline constexpr const char* kStyleSheetFile = "style.css";
inline constexpr const char* kCoverPageFile = "cover.xhtml";
inline constexpr const char* kCoverImageFile = "images/cover.jpg";
inline constexpr const char* kOmissionsPageFile = "omitted.xhtml";

// "c0001", the manifest id of article index; chapterFile adds ".xhtml".
std::string chapterId(std::size_t index);
std::string chapterFile(std::size_t index);

// One site's entry in the contents: its label and its articles' indexes.
struct SiteGroup {
    std::string label;
    std::vector<std::size_t> articles;
};

// Consecutive articles of one site form a group, in reading order. A site
// that comes back later gets another group of its own: the contents then
// follow the reading order instead of jumping back and forth in it.
std::vector<SiteGroup> groupBySite(const std::vector<EpubArticle>& articles);

// A site's articles in the whole book: where its first one is, and how many.
struct SiteTally {
    std::string label;
    std::size_t firstArticle = 0;
    std::size_t count = 0;
};

// The sites in the order their first articles come, each once.
std::vector<SiteTally> tallyBySite(const std::vector<SiteGroup>& groups);

}  // namespace bm::epub
