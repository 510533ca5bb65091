#pragma once

#include "app/page_commands.h"

namespace bm {

// The book of "--article FILE --epub BOOK" as ArticleBook writes it, its
// cover drawn with QtGui on the offscreen platform.
ArticleBookParts articleBookParts();

}  // namespace bm
