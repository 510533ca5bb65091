/*
 * Sorts libxml2 elements into the kinds the article reader works with: inline, paragraph, table
 * part, noise, and how far tag, role, itemprop, class and id mark an element as content or chrome.
 * Name predicates compare a tag name against fixed tables. The element checks read attributes
 * through attributeView, so no value is copied. Class and id words are weighed by
 * classWordEvidence. elementEvidence lets chrome evidence win at every step, so a chrome tag, role
 * or name outweighs any sign of content.
 */
#include "article/article_elements.h"

#include <libxml/tree.h>

#include <string>

#include "html/html_document.h"

namespace bm {

namespace {

// Names match exactly and in lower case, so "SPAN" is not inline here.
constexpr std::string_view kInlineNames[] = {
    "a",      "abbr",   "acronym", "b",   "bdi",  "bdo",  "big", "br",   "cite",  "code",
    "data",   "del",    "dfn",     "em",  "font", "i",    "img", "ins",  "kbd",   "label",
    "mark",   "nobr",   "q",       "rp",  "rt",   "ruby", "s",   "samp", "small", "span",
    "strike", "strong", "sub",     "sup", "time", "tt",   "u",   "var",  "wbr"};

// A formula flows in its line of text, token by token.
constexpr std::string_view kFormulaNames[] = {
    "math",     "mi",         "mo",       "mn",        "ms",      "mtext",        "mrow",
    "msup",     "msub",       "mfrac",    "msqrt",     "mroot",   "msubsup",      "mover",
    "munder",   "munderover", "mtable",   "mtr",       "mtd",     "mstyle",       "mspace",
    "menclose", "mpadded",    "mphantom", "semantics", "mfenced", "mmultiscripts"};

// A formula's annotations repeat it in another notation (TeX).
constexpr std::string_view kNoiseNames[] = {
    "script",   "style",  "noscript",   "template",      "iframe", "frame", "object",
    "embed",    "applet", "svg",        "canvas",        "button", "input", "select",
    "textarea", "option", "optgroup",   "datalist",      "link",   "meta",  "head",
    "title",    "audio",  "video",      "track",         "map",    "area",  "dialog",
    "param",    "base",   "annotation", "annotation-xml"};

constexpr std::string_view kParagraphNames[] = {
    "p",  "pre", "blockquote", "h1", "h2",         "h3",      "h4",      "h5",
    "h6", "li",  "dt",         "dd", "figcaption", "caption", "address", "center"};

constexpr std::string_view kTablePartNames[] = {"tr", "td", "th", "thead", "tbody", "tfoot"};

constexpr std::string_view kChromeNames[] = {"nav", "aside", "footer", "menu", "form"};

constexpr std::string_view kChromeRoles[] = {"navigation",  "menu",    "menubar", "complementary",
                                             "contentinfo", "banner",  "search",  "dialog",
                                             "alertdialog", "toolbar", "tablist"};

// A linear scan: each table holds a few dozen names at most.
template <std::size_t N>
bool isOneOf(std::string_view name, const std::string_view (&names)[N]) {
    for (std::string_view candidate : names)
        if (name == candidate) return true;
    return false;
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// A style attribute that hides the element, blanks and case ignored.
bool styleHides(std::string_view style) {
    // An absent style arrives as "" from attributeView and ends here before any allocation.
    if (style.empty()) return false;
    // Dropping blanks and lowering case lets "Display : None" become "display:none" before the
    // search.
    std::string squeezed;
    squeezed.reserve(style.size());
    for (char c : style)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') squeezed += lower(c);
    return squeezed.find("display:none") != std::string::npos ||
           squeezed.find("visibility:hidden") != std::string::npos;
}

// The second argument must already be lower case, because only the first is folded.
bool equalsIgnoringCase(std::string_view text, std::string_view lowerWord) {
    if (text.size() != lowerWord.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (lower(text[i]) != lowerWord[i]) return false;
    return true;
}

// Chrome words win over content words wherever they stand: "comment-text",
// or a class "post-text" with the id "comments". A custom element
// ("share-bar", "mjx-container") is named by its tag; its classes are hooks
// of the script behind it ("CtxtMenu_Attached").
Evidence namedEvidence(const xmlNode* element, std::string_view name) {
    // With a hyphen in the tag ("share-bar"), only the tag's words are read and the class and id
    // are ignored.
    if (name.find('-') != std::string_view::npos) return classWordEvidence(name);
    // Class and id are joined with a blank so that a word never runs across from one into the
    // other.
    std::string words(attributeView(element, "class"));
    words += ' ';
    words += attributeView(element, "id");
    return classWordEvidence(words);
}

// Class words of comments: a long comment may be the densest prose of a
// page with a short story, and still is no part of it.
constexpr std::string_view kFirmChromeParts[] = {"comment", "disqus", "respond", "discussion"};

}  // namespace

// Comments are judged by substring, not by the class-word tables. "commentary" or "respondent"
// counts as firm chrome here.
bool isFirmChrome(const xmlNode* element) {
    const std::string_view name = elementName(element);
    if (isOneOf(name, kChromeNames) || isOneOf(attributeView(element, "role"), kChromeRoles))
        return true;
    return isNamedForComments(element);
}

bool isNamedForComments(const xmlNode* element) {
    // An element with no attributes has no class or id to read.
    if (!element->properties) return false;
    std::string words(attributeView(element, "class"));
    words += ' ';
    words += attributeView(element, "id");
    for (char& c : words)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // Searched as substrings of the lowered text: "DisqusThread" becomes "disqusthread" and
    // matches "disqus".
    for (const std::string_view part : kFirmChromeParts)
        if (words.find(part) != std::string::npos) return true;
    return false;
}

// The view points into the tree's own storage and is valid only while the attribute is unchanged.
std::string_view attributeView(const xmlNode* element, std::string_view name) {
    if (!element || element->type != XML_ELEMENT_NODE) return {};
    for (const xmlAttr* attribute = element->properties; attribute; attribute = attribute->next) {
        if (!attribute->name || name != reinterpret_cast<const char*>(attribute->name)) continue;
        const xmlNode* value = attribute->children;
        // A value split into several nodes (for example text and an entity reference) yields ""
        // rather than a partial value.
        if (!value || value->next || value->type != XML_TEXT_NODE || !value->content) return {};
        return reinterpret_cast<const char*>(value->content);
    }
    return {};
}

bool isInlineElement(std::string_view name) {
    return isOneOf(name, kInlineNames) || isOneOf(name, kFormulaNames);
}

// Only lower-case "h1" to "h6" count, matching the exact-case tables above.
bool isHeadingElement(std::string_view name) {
    return name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6';
}

bool isParagraphElement(std::string_view name) {
    return isOneOf(name, kParagraphNames);
}

bool isTablePart(std::string_view name) {
    return isOneOf(name, kTablePartNames);
}

// The order matters. Listed noise tags hide whatever they carry, while body and html are never
// treated as hidden, even with a hiding attribute.
bool isNoiseElement(const xmlNode* element) {
    const std::string_view name = elementName(element);
    if (name.empty()) return false;
    if (isOneOf(name, kNoiseNames)) return true;
    if (name == "body" || name == "html") return false;
    if (!element->properties) return false;
    if (hasAttribute(element, "hidden")) return true;
    // Case is ignored, so aria-hidden="TRUE" hides the element. "false" or an empty value does
    // not.
    if (equalsIgnoringCase(attributeView(element, "aria-hidden"), "true")) return true;
    return styleHides(attributeView(element, "style"));
}

Evidence unnamedEvidence(const xmlNode* element) {
    const std::string_view name = elementName(element);
    const std::string_view role = attributeView(element, "role");
    const std::string_view itemprop = attributeView(element, "itemprop");
    if (name == "article" || name == "main" || role == "main" || role == "article" ||
        itemprop == "articleBody" || itemprop == "reviewBody")
        return Evidence::content;
    return Evidence::neutral;
}

// Each step returns as soon as it decides, so a stronger sign is never overruled by a later one.
Evidence elementEvidence(const xmlNode* element) {
    const std::string_view name = elementName(element);
    // Rows and cells are named for looks ("headerSort"): the table speaks
    // for them.
    if (name.empty() || name == "body" || name == "html" || isTablePart(name))
        return Evidence::neutral;
    if (isOneOf(name, kChromeNames)) return Evidence::boilerplate;
    // Without attributes the class and id are empty. namedEvidence then only has something to read
    // when the tag holds a hyphen.
    if (!element->properties) {
        if (name == "article" || name == "main") return Evidence::content;
        return namedEvidence(element, name);
    }
    const std::string_view role = attributeView(element, "role");
    if (isOneOf(role, kChromeRoles)) return Evidence::boilerplate;
    const Evidence named = namedEvidence(element, name);
    // A chrome name beats an article tag or articleBody itemprop: <article class="comment"> is
    // boilerplate.
    if (named == Evidence::boilerplate) return named;
    const std::string_view itemprop = attributeView(element, "itemprop");
    if (name == "article" || name == "main" || role == "main" || role == "article" ||
        itemprop == "articleBody" || itemprop == "reviewBody")
        return Evidence::content;
    // Here named is content or neutral, and it stands when no tag, role or itemprop marks the
    // element as content.
    return named;
}

}  // namespace bm
