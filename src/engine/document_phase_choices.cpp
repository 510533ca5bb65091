// What a site's own settings change in the document phase: the feed's own
// text instead of a fetch, and the filters once a page tells its title.
#include "engine/document_phase.h"

namespace bm {

bool DocumentPhase::readFeedText(std::size_t index) {
    Slot& slot = m_slots[index];
    if (!slot.document.feedText) return false;
    ReadPage page;
    try {
        page.text = readFeedItem(*slot.document.feedText);
    } catch (const Failure& failure) {
        page.failure = failure;
    } catch (const std::exception& e) {
        page.failure = Failure(failure::kInternal, e.what());
    }
    slot.read = std::move(page);
    return true;
}

bool DocumentPhase::leftOutByFilters(const Document& document, const ArticleText& article,
                                     ArticleOutcome& outcome) const {
    if (!document.filter || document.filter->keeps(article.title.value_or(""), document.address))
        return false;
    outcome.filteredOut = true;
    return true;
}

}  // namespace bm
