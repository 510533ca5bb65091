/*
 * Gives Inline and Block their optional extra parts. Inline keeps a span of child runs and an
 * address; Block keeps one of a list, quote, table or figure in a BlockPart variant. Const
 * accessors only read what is held and fall back to a shared empty value, so reading never adds
 * anything. Non-const accessors go through make() and return a reference for the caller to fill.
 */
#include <variant>

#include "article/article.h"

namespace bm {

struct BlockPart {
    std::variant<std::monostate, List, Quote, Table, Figure> value;
};

namespace {

// Returns the held Part, or one static default Part when nothing is held or the variant holds
// another kind; Part must be default-constructible.
template <typename Part>
const Part& partOf(const BlockPart* held) {
    static const Part none;
    if (!held) return none;
    const Part* part = std::get_if<Part>(&held->value);
    return part ? *part : none;
}

template <typename Part>
Part& makePart(BlockPart& held) {
    // Asking for a kind other than the one held replaces it: the earlier list, quote, table or
    // figure is destroyed and an empty Part takes its place.
    if (!std::holds_alternative<Part>(held.value)) held.value.emplace<Part>();
    return std::get<Part>(held.value);
}

const InlineSpan kNoSpan;

}  // namespace

Inline::Inline() = default;
Inline::Inline(InlineKind kind, std::string text) : kind(kind), text(std::move(text)) {}
Inline::Inline(InlineKind kind, Runs children, std::string address) : kind(kind) {
    InlineSpan& span = m_span.make();
    span.children = std::move(children);
    span.address = std::move(address);
}
Inline::Inline(const Inline& other) = default;
Inline::Inline(Inline&& other) noexcept = default;
Inline& Inline::operator=(const Inline& other) = default;
Inline& Inline::operator=(Inline&& other) noexcept = default;
Inline::~Inline() = default;

const Runs& Inline::children() const {
    // A plain text Inline holds no span, so it reports the empty children and address of kNoSpan.
    return m_span.get() ? m_span.get()->children : kNoSpan.children;
}

const std::string& Inline::address() const {
    return m_span.get() ? m_span.get()->address : kNoSpan.address;
}

Runs& Inline::children() {
    return m_span.make().children;
}

std::string& Inline::address() {
    return m_span.make().address;
}

Block::Block() = default;
Block::Block(BlockKind kind) : kind(kind) {}
Block::Block(const Block& other) = default;
Block::Block(Block&& other) noexcept = default;
Block& Block::operator=(const Block& other) = default;
Block& Block::operator=(Block&& other) noexcept = default;
Block::~Block() = default;

const List& Block::list() const {
    return partOf<List>(m_part.get());
}
const Quote& Block::quote() const {
    return partOf<Quote>(m_part.get());
}
const Table& Block::table() const {
    return partOf<Table>(m_part.get());
}
const Figure& Block::figure() const {
    return partOf<Figure>(m_part.get());
}
// Going through this on a Block that holds a table turns it into a list and drops the table.
List& Block::list() {
    return makePart<List>(m_part.make());
}
Quote& Block::quote() {
    return makePart<Quote>(m_part.make());
}
Table& Block::table() {
    return makePart<Table>(m_part.make());
}
Figure& Block::figure() {
    return makePart<Figure>(m_part.make());
}

}  // namespace bm
