#pragma once

#include "engine/book_delivery.h"

namespace bm {

struct CommandLine;

// Mail senders over libcurl's SMTP (CurlMailSender), for cycles and
// "--deliver".
MailSenderFactory curlMailSenders();

// "--deliver FILE": the book FILE delivered by the settings of [Delivery]
// (copied to CopyTo, mailed to MailTo) without a cycle, for a second try.
// Each outcome is one line; the book stays where it is. Returns 0 when
// every delivery asked for happened, 1 when one failed or the book is not
// there, 2 when [Delivery] asks for none.
int runDeliverCommand(const CommandLine& line);

}  // namespace bm
