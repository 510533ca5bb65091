#pragma once

#include <string_view>

#include "article/article_class_words.h"

typedef struct _xmlNode xmlNode;

namespace bm {

// Elements that flow inside a line of text (a, span, em...). Every other
// element, known or not, breaks the text into blocks.
bool isInlineElement(std::string_view name);

// Elements that hold one paragraph of text (p, h1, li, blockquote...), as
// opposed to those that hold paragraphs (div, section, ul...).
bool isParagraphElement(std::string_view name);

// h1 to h6.
bool isHeadingElement(std::string_view name);

// The rows, cells and row groups of a table.
bool isTablePart(std::string_view name);

// Elements no reader sees as text: scripts, styles, embedded objects, form
// controls, and anything the page hides (hidden, aria-hidden, display:none).
bool isNoiseElement(const xmlNode* element);

// What the element's tag, role, itemprop, class and id say about it.
Evidence elementEvidence(const xmlNode* element);

// What the element's tag, role and itemprop alone say of it.
Evidence unnamedEvidence(const xmlNode* element);

// Whether an element is chrome by more than the layout words of its class:
// by its tag (nav, aside, footer...), its role, or a name of comments.
bool isFirmChrome(const xmlNode* element);
// Whether its class or id names comments ("comment-list", "disqus_thread").
bool isNamedForComments(const xmlNode* element);

// An attribute's value without a copy when libxml2 holds it as one text
// node (the usual case); "" when absent or stored otherwise.
std::string_view attributeView(const xmlNode* element, std::string_view name);

}  // namespace bm
