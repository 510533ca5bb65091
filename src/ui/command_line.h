#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <string>

namespace bm {

// The argument text: every argument after the program's name, joined by one
// blank, as the program was given them.
QString argumentText(const QStringList& arguments);

// An unattended run: the argument text, lower-cased, is exactly "/auto".
bool isAutoRun(const QString& argumentText);

// Takes "--verbose" (the transfer states in the log too) out of the
// argument text; true when it was there.
bool takeVerbose(QString& argumentText);

// What "--help" or "--version" (the only argument) prints before the program
// ends; nothing for any other command line.
std::optional<std::string> commandLineAnswer(int argc, const char* const* argv);

}  // namespace bm
