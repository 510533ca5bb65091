// The commands that make or deliver a book without a cycle, loaded only for
// them: "--article FILE --epub BOOK" draws its cover with QtGui, and
// "--deliver" may read the mail server's password from the desktop's keyring
// (QtKeychain, D-Bus). The other commands load neither.
#include "app/article_book_command.h"
#include "app/command_line.h"
#include "app/deliver_command.h"
#include "app/desktop_entry.h"

extern "C" int bm_runBookCommand(const bm::CommandLine* line) {
    if (line->command == bm::Command::Deliver) return bm::runDeliverCommand(*line);
    return bm::runArticleBookCommand(*line);
}
