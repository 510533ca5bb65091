/*
 * Turns the converter's command line into StandinOptions and keeps a run counter in a file across
 * runs. parse reads the switches that take values and takes the first bare argument as the book
 * source. takeRunNumber returns the stored number and stores the next one.
 */
#include "standin_options.h"

#include <QFile>
#include <stdexcept>

namespace {

const char* const kUsage =
    "usage: standin-converter [--ignore-scripts N] [--counter FILE] [--log FILE] BOOK_SOURCE";

}  // namespace

StandinOptions StandinOptions::parse(const QStringList& arguments) {
    StandinOptions options;
    // Index 0 is the program name.
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const bool takesValue =
            argument == "--ignore-scripts" || argument == "--counter" || argument == "--log";
        if (takesValue && i + 1 >= arguments.size()) throw std::invalid_argument(kUsage);
        if (argument == "--ignore-scripts") {
            bool ok = false;
            options.ignoreScripts = arguments[++i].toInt(&ok);
            if (!ok || options.ignoreScripts < 0) throw std::invalid_argument(kUsage);
        } else if (argument == "--counter") {
            options.counterFile = arguments[++i];
        } else if (argument == "--log") {
            options.logFile = arguments[++i];
        } else if (options.bookSource.isEmpty()) {
            options.bookSource = argument;
        } else {
            throw std::invalid_argument(kUsage);
        }
    }
    return options;
}

int takeRunNumber(const QString& path) {
    int number = 0;
    QFile file(path);
    // A missing file, or text that is not a number, reads as 0. For example, a file holding "3"
    // returns 3 and is left holding "4".
    if (file.open(QIODevice::ReadOnly)) number = file.readAll().trimmed().toInt();
    file.close();
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(QByteArray::number(number + 1));
    return number;
}
