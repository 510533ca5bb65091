#include "article/article.h"

#include <libxml/tree.h>

#include <cstdint>

#include "article/article_block_builder.h"
#include "article/article_chrome.h"
#include "article/article_cleaner.h"
#include "article/article_edges.h"
#include "article/article_json_ld.h"
#include "article/article_metadata.h"
#include "article/article_neighbours.h"
#include "article/article_plain_text.h"
#include "article/article_repeats.h"
#include "article/article_scorer.h"
#include "article/article_text_locator.h"
#include "article/article_text_measure.h"
#include "article/article_title.h"
#include "html/html_document.h"
#include "text/url_resolver.h"

namespace bm {

namespace {

// A page without prose is an index when more than this share of its text
// is links and it has at least so many of them; else its few words are read.
constexpr float kIndexLinkShare = 0.5f;
constexpr std::int32_t kIndexLeastLinks = 5;
// An article holds at least this much prose outside chrome; less on a page
// of links is a blurb on an index.
constexpr float kLeastArticleProse = 150;

// A run of prose this long (in characters of prose) is clear: a page with
// it gives at least so much.
constexpr float kClearRunProse = 500;

// The scores' choice may hold this share of prose beyond what the linked
// data states.
constexpr float kExtraProseShare = 0.25f;

// The page's body, with what a page writes after its end (a closing tag
// too early) moved into it, where a browser reads it.
xmlNode* bodyOf(xmlNode* root) {
    if (!root) return nullptr;
    xmlNode* body = root->children;
    while (body && elementName(body) != "body") body = body->next;
    if (!body) return root;
    for (xmlNode* later = body->next; later;) {
        xmlNode* next = later->next;
        if (later->type == XML_ELEMENT_NODE && elementName(later) != "head") {
            xmlUnlinkNode(later);
            xmlAddChild(body, later);
        }
        later = next;
    }
    return body;
}

bool isIndex(const ArticleBlock& page) {
    return page.linkCharacters > kIndexLinkShare * page.characters &&
           page.links >= kIndexLeastLinks;
}

// The block that holds the article. A page whose best block holds little
// prose is an index when it is mostly links (nothing then), else a page of
// a few words, read whole.
const ArticleBlock* articleBlock(const ArticleScorer& scorer) {
    const ArticleBlock* page = scorer.rootBlock();
    if (!page || page->characters <= 0) return nullptr;
    const ArticleBlock* best = scorer.bestBlock();
    const bool thin =
        !best || best->chromeOnly || best->content - best->chromeContent < kLeastArticleProse;
    if (!thin) return best;
    if (isIndex(*page)) return nullptr;
    return best ? best : page;
}

// Where the scores chose a block around the one the linked data points at,
// holding little more prose (a lead, a box of key facts), the scores'
// choice stands; else the linked data's.
const ArticleBlock* agreedBlock(const ArticleScorer& scorer, const ArticleBlock* scored,
                                const ArticleBlock* located) {
    if (!scored) return located;
    const auto prose = [](const ArticleBlock* block) {
        return block->content - block->chromeContent;
    };
    for (const ArticleBlock* block = located; block; block = scorer.parentOf(*block)) {
        if (block != scored) continue;
        const bool littleMore = prose(scored) - prose(located) <= kExtraProseShare * prose(located);
        return littleMore ? scored : located;
    }
    return located;
}

bool looksLikeMarkup(std::string_view text) {
    return text.find("<p") != std::string_view::npos || text.find("</") != std::string_view::npos ||
           text.find("<br") != std::string_view::npos;
}

// Plain text with a paragraph on each line, as markup, so that character
// references some sites leave in it ("&#039;") are decoded with the rest.
std::string paragraphsOf(std::string_view plain) {
    std::string markup;
    std::size_t start = 0;
    while (start <= plain.size()) {
        std::size_t end = plain.find('\n', start);
        if (end == std::string_view::npos) end = plain.size();
        markup += "<p>";
        markup += plain.substr(start, end - start);
        markup += "</p>";
        start = end + 1;
    }
    return markup;
}

// The blocks of an article body stated in linked data, plain text or
// markup.
std::vector<Block> linkedDataBlocks(std::string_view articleBody, const UrlResolver& resolver) {
    if (articleBody.empty()) return {};
    HtmlDocument document(looksLikeMarkup(articleBody) ? std::string(articleBody)
                                                       : paragraphsOf(articleBody));
    xmlNode* root = document.root();
    if (!root) return {};
    removeNoise(root);
    BlockBuilder builder(resolver);
    builder.build(root, [](const xmlNode*) { return false; });
    return builder.take();
}

std::string firstImage(const std::vector<Block>& blocks) {
    for (const Block& block : blocks)
        if (block.kind == BlockKind::figure) return block.figure().image;
    return {};
}

void takeMetadata(Article& article, PageMetadata& metadata) {
    article.headline = std::move(metadata.headline);
    article.bylines = std::move(metadata.bylines);
    article.published = std::move(metadata.published);
    article.siteName = std::move(metadata.siteName);
    article.language = std::move(metadata.language);
    article.leadImage = std::move(metadata.leadImage);
}

std::vector<Block> pageBlocks(const ArticleBlock* chosen, const ArticleScorer& scorer,
                              const UrlResolver& resolver, const TitleKeys& titles) {
    if (!chosen) return {};
    ArticleChrome chrome(scorer, *chosen, titles);
    BlockBuilder builder(resolver);
    for (xmlNode* element : articleElements(scorer, *chosen))
        builder.build(element, [&](const xmlNode* inner) { return chrome.leavesOut(inner); });
    return builder.take();
}

// The page's densest run of prose, when what was chosen holds next to
// nothing: a page with a clear run of prose always gives it.
const ArticleBlock* clearRun(const ArticleScorer& scorer, std::size_t chosenBytes) {
    const ArticleBlock* core = scorer.outsideParagraphs(scorer.proseCore());
    if (!core || static_cast<float>(chosenBytes) >= kClearRunProse) return nullptr;
    float prose = 0;
    for (std::size_t i = scorer.indexOf(*core); i < static_cast<std::size_t>(core->end); ++i)
        prose += scorer.blockAt(i).ownContent;
    return prose >= kClearRunProse ? core : nullptr;
}

}  // namespace

Article extractArticle(HtmlDocument& document, std::string_view pageAddress) {
    Article article;
    xmlNode* root = document.root();
    PageMetadata metadata = readPageMetadata(root, pageAddress);
    const std::string linkedDataBody = std::move(metadata.linkedDataBody);
    const UrlResolver resolver(metadata.baseAddress);
    const std::string statedHeadline = metadata.statedHeadline;
    takeMetadata(article, metadata);
    // Read before the noise goes: a broken head may leave the title in the body.
    const TitleKeys titles{pageTitleKey(root), titleKey(statedHeadline)};
    xmlNode* body = bodyOf(root);
    if (!body) return article;
    removeNoise(body);
    ArticleScorer scorer(body);
    const ArticleBlock* chosen = articleBlock(scorer);
    // Names are weak evidence: where those around the page's densest prose
    // sank it (another block won, or it counts as chrome), it is read again
    // without them.
    const ArticleBlock* core = scorer.proseCore();
    if (core && (!chosen || !scorer.holds(*chosen, *core) || core->chromeOnly)) {
        scorer = ArticleScorer(nullptr);  // one scorer's records at a time
        scorer = ArticleScorer(body, ArticleScorer::NamesAroundCore::weak);
        chosen = articleBlock(scorer);
    }
    std::vector<Block> linked = linkedDataBlocks(linkedDataBody, resolver);
    const std::string linkedText = plainTextOf(linked);
    if (const ArticleBlock* located = ArticleTextLocator(linkedText).locate(scorer, body))
        chosen = agreedBlock(scorer, chosen, scorer.outsideParagraphs(located));
    std::vector<Block> blocks = pageBlocks(chosen, scorer, resolver, titles);
    dropAdvertisementLabels(blocks);
    trimEdges(blocks, article);
    PlainTextMeasure text = measurePlainText(blocks);
    if (const ArticleBlock* run = clearRun(scorer, text.bytes)) {
        blocks = pageBlocks(run, scorer, resolver, titles);
        dropAdvertisementLabels(blocks);
        trimEdges(blocks, article);
        text = measurePlainText(blocks);
    }
    // A page may hide its text from the tree (drawn by script) yet state it
    // in its linked data.
    if (text.bytes * 2 < linkedText.size()) {
        blocks = std::move(linked);
        text = measurePlainText(blocks);
    }
    dropRepeatedBlocks(blocks);
    if (!text.language.looksLikeLanguage()) blocks.clear();
    article.blocks = std::move(blocks);
    if (article.leadImage.empty()) article.leadImage = firstImage(article.blocks);
    return article;
}

}  // namespace bm
