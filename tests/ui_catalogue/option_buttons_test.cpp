/*
 * Runs browseOutputFile and browsePaperback over FakeDialogs, whose queued answers are handed out
 * one per dialog shown, an empty answer standing for Cancel. Each test shares one FileDialogState
 * across its calls, and the FakeDialogs record that state as each dialog is shown. Each call
 * returns whether the Options were changed.
 */
#include "option_buttons_test.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "settings/options_file.h"
#include "settings/whole_file.h"
#include "support/fake_dialogs.h"
#include "ui/option_buttons.h"

using bm::FileDialogState;
using bm::MessageIcon;
using bm::Options;

void OptionButtonsTest::cancellingEitherDialogChangesNothing() {
    bm::test::FakeDialogs dialogs;
    FileDialogState dialog;
    Options options;
    options.outputFile = "/o/old.pkg";
    options.outputFolder = "/o/";
    options.outputName = "old.pkg";
    options.paperbackPath = "/pb/old";
    const Options before = options;
    // Both dialogs are cancelled: each call returns false, the options still equal the copy taken
    // before, and no message is shown.
    dialogs.answers = {"", ""};
    QVERIFY(!bm::browseOutputFile(dialogs, nullptr, dialog, options));
    QVERIFY(!bm::browsePaperback(dialogs, nullptr, dialog, options));
    QVERIFY(options == before);
    QVERIFY(dialogs.messages.isEmpty());
}

// The name after the last slash may have at most twelve characters: eight plus ".pkg" is taken and
// nine plus ".pkg" is refused. A name ending ".epub", in either case, has no limit, and a name
// ending in "epub" without the dot is still limited. The last row holds eight non-ASCII letters
// plus ".pkg": twelve characters but more bytes in UTF-8, so the limit counts characters.
void OptionButtonsTest::theFileNameMayHaveTwelveCharacters_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("taken");
    QTest::newRow("eight and .pkg") << "/home/u/books/ABCDEFGH.pkg" << true;
    QTest::newRow("date tokens") << "/home/u/books/DDMMYYYY.pkg" << true;
    QTest::newRow("short") << "/b.pkg" << true;
    QTest::newRow("nine and .pkg") << "/home/u/books/ABCDEFGHI.pkg" << false;
    QTest::newRow("twelve letters, no extension") << "/home/u/abcdefghijkl" << true;
    QTest::newRow("thirteen") << "/home/u/abcdefghijklm" << false;
    // The converter's limit is no EPUB's.
    QTest::newRow("long EPUB") << "/home/u/morning-news-YYYY-MM-DD.epub" << true;
    QTest::newRow("long EPUB in capitals") << "/home/u/MORNING-NEWS.EPUB" << true;
    QTest::newRow("long name ending epub") << "/home/u/morning-news-epub" << false;
    QTest::newRow("twelve non-ASCII characters")
        << "/u/\u00e4\u00f6\u00fc\u00e4\u00f6\u00fc\u00e4\u00f6.pkg" << true;
}

void OptionButtonsTest::theFileNameMayHaveTwelveCharacters() {
    QFETCH(QString, chosen);
    QFETCH(bool, taken);
    bm::test::FakeDialogs dialogs;
    FileDialogState dialog;
    Options options;
    dialogs.answers = {chosen};
    QCOMPARE(bm::browseOutputFile(dialogs, nullptr, dialog, options), taken);
    if (taken) {
        // The folder keeps its trailing slash and the name is the rest: for "/b.pkg" the slash is
        // at 0, giving "/" and "b.pkg".
        const int slash = chosen.lastIndexOf('/');
        QCOMPARE(QString::fromStdString(options.outputFile), chosen);
        QCOMPARE(QString::fromStdString(options.outputFolder), chosen.left(slash + 1));
        QCOMPARE(QString::fromStdString(options.outputName), chosen.mid(slash + 1));
        QVERIFY(options.outputFolder.back() == '/');
        QVERIFY(dialogs.messages.isEmpty());
    } else {
        // A refused name leaves the options untouched and shows exactly one Information message.
        QVERIFY(options == Options{});
        const bm::test::FakeDialogs::Message refused{
            "The filename may not be longer than 8 characters.", MessageIcon::Information};
        QCOMPARE(dialogs.messages, QList<bm::test::FakeDialogs::Message>{refused});
    }
}

void OptionButtonsTest::theDialogsAreSetUpAndShareTheirState() {
    bm::test::FakeDialogs dialogs;
    FileDialogState dialog;
    Options options;
    // The answers are used in order, and the third call gets the empty answer, so it cancels and
    // returns false.
    dialogs.answers = {"/out/news.pkg", "/opt/pb/paperback", ""};
    QVERIFY(bm::browseOutputFile(dialogs, nullptr, dialog, options));
    QVERIFY(bm::browsePaperback(dialogs, nullptr, dialog, options));
    QVERIFY(!bm::browseOutputFile(dialogs, nullptr, dialog, options));
    QCOMPARE(options.paperbackPath, std::string("/opt/pb/paperback"));
    QCOMPARE(dialogs.asked.size(), 3);

    const FileDialogState& save = dialogs.asked[0];
    QCOMPARE(save.title, QStringLiteral("Save Package As..."));
    QCOMPARE(save.filter, QStringLiteral("Newton Packages|*.pkg|EPUB Books|*.epub"));
    QCOMPARE(save.defaultExt, QStringLiteral(".pkg"));
    QCOMPARE(save.options, FileDialogState::Explorer | FileDialogState::PathMustExist |
                               FileDialogState::HideReadOnly | FileDialogState::OverwritePrompt);

    const FileDialogState& open = dialogs.asked[1];
    QCOMPARE(open.title, QStringLiteral("Locate Paperback"));
    QCOMPARE(open.filter, QStringLiteral("Executable Files|*"));
    QCOMPARE(open.fileName, QString());
    // The shared state keeps the save dialog's default extension for the open dialog, while the
    // open dialog starts with an empty file name.
    QCOMPARE(open.defaultExt, QStringLiteral(".pkg"));  // left over from the save dialog
    QCOMPARE(open.options, FileDialogState::Explorer | FileDialogState::FileMustExist |
                               FileDialogState::PathMustExist | FileDialogState::HideReadOnly);

    // The save dialog starts with the last name the shared dialog held.
    QCOMPARE(dialogs.asked[2].fileName, QStringLiteral("/opt/pb/paperback"));
}
