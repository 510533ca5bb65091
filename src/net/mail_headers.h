#pragma once

#include <QDateTime>
#include <string>
#include <vector>

#include "net/mail_plan.h"

namespace bm {

// The header lines of the mail, each "Name: value" without the line end:
// Date (RFC 5322, from now), From, To, Subject (the book's title) and a new
// Message-ID in the domain of the sender.
std::vector<std::string> mailHeaderLines(const MailPlan& plan, const QDateTime& now);

// text fit for a header value on one line: control characters become
// spaces, a text longer than a header line allows is cut (at a character),
// and a text that is not plain ASCII is written as RFC 2047 encoded words.
std::string headerText(const std::string& text);

}  // namespace bm
