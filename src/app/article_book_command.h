#pragma once

namespace bm {

struct CommandLine;

// "--article FILE|URL --epub BOOK": the one-article book as ArticleBook
// writes it, its cover drawn with QtGui on the offscreen platform. Returns
// the exit status.
int runArticleBookCommand(const CommandLine& line);

}  // namespace bm
