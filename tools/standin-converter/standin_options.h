#pragma once

#include <QString>
#include <QStringList>

// The stand-in's command line: the book source path and the test switches.
struct StandinOptions {
    QString bookSource;
    // Scripts to ignore, counted across runs when counterFile is set.
    int ignoreScripts = 0;
    QString counterFile;
    // Where the arguments and the typed fields are logged, when set.
    QString logFile;

    // Throws std::invalid_argument with a usage message.
    static StandinOptions parse(const QStringList& arguments);
};

// Reads the number in path (0 when missing), writes the number plus one and
// returns the number read.
int takeRunNumber(const QString& path);
