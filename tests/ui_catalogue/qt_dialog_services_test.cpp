/*
 * Shows QtDialogServices' real Qt dialogs and checks how each one is set up from a FileDialogState
 * and what it hands back. Each dialog is modal and blocks the call that shows it, so each test
 * first calls answerNextModal, whose timer finds the dialog from inside its event loop, records
 * what it shows and answers it. The values are caught by reference and compared once the service
 * call returns.
 */
#include "qt_dialog_services_test.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include "ui/qt_dialog_services.h"

using bm::FileDialogState;
using bm::MessageIcon;

namespace {

// Once a modal dialog shows, hands it to answer, which should close it; one
// left open is rejected, so the test fails instead of hanging.
void answerNextModal(std::function<void(QWidget*)> answer) {
    // Parented to the application, the timer lives past the calling test function; it checks every
    // 5 ms and stops after 2000 checks without a modal, about ten seconds. The lambda is not
    // mutable, so the count lives behind a shared_ptr to be incremented.
    auto* timer = new QTimer(qApp);
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, answer] {
        // QPointer becomes null if answer deletes the dialog, so the reject below is never called
        // on a deleted widget.
        QPointer<QWidget> modal = QApplication::activeModalWidget();
        if (!modal && ++*tries < 2000) return;
        timer->stop();
        timer->deleteLater();
        if (!modal) return;
        answer(modal);
        if (auto* dialog = qobject_cast<QDialog*>(modal.data()); dialog && dialog->isVisible())
            dialog->reject();
    });
    timer->start(5);
}

}  // namespace

void QtDialogServicesTest::filtersBecomeQtNameFilters() {
    // "name|patterns" pairs become "name (patterns)", a ';' between patterns becomes a space,
    // pairs are joined by ";;", and an empty filter gives an empty QString.
    QCOMPARE(bm::qtNameFilters("Newton Packages|*.pkg"), QStringLiteral("Newton Packages (*.pkg)"));
    QCOMPARE(bm::qtNameFilters("Executable Files|*.exe"),
             QStringLiteral("Executable Files (*.exe)"));
    QCOMPARE(bm::qtNameFilters("Text|*.txt;*.dat|All|*.*"),
             QStringLiteral("Text (*.txt *.dat);;All (*.*)"));
    QCOMPARE(bm::qtNameFilters(""), QString());
}

void QtDialogServicesTest::aMessageHasTheCaptionOneOkAndTheIcon_data() {
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("qtIcon");
    QTest::newRow("information") << int(MessageIcon::Information) << int(QMessageBox::Information);
    QTest::newRow("exclamation") << int(MessageIcon::Exclamation) << int(QMessageBox::Warning);
    QTest::newRow("critical") << int(MessageIcon::Critical) << int(QMessageBox::Critical);
}

void QtDialogServicesTest::aMessageHasTheCaptionOneOkAndTheIcon() {
    QFETCH(int, icon);
    QFETCH(int, qtIcon);
    QString caption, text;
    int shownIcon = -1;
    int buttons = 0;
    answerNextModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box) return;
        caption = box->windowTitle();
        text = box->text();
        shownIcon = box->icon();
        buttons = box->buttons().size();
        // Clicking OK closes the box, so message returns and the comparisons can run; carriage
        // returns in the text come back as newlines.
        box->button(QMessageBox::Ok)->click();
    });
    bm::QtDialogServices services;
    services.message(nullptr, "First line.\r\rSecond line.", static_cast<MessageIcon>(icon));
    QCOMPARE(caption, QStringLiteral("Brindlemark"));
    // Each MessageIcon maps to a Qt icon by the table in the data function, with Exclamation
    // becoming Warning.
    QCOMPARE(text, QStringLiteral("First line.\n\nSecond line."));
    QCOMPARE(shownIcon, qtIcon);
    QCOMPARE(buttons, 1);
}

void QtDialogServicesTest::theSaveDialogIsSetUpFromTheState() {
    QTemporaryDir dir;
    FileDialogState state;
    state.title = "Save Package As...";
    state.filter = "Newton Packages|*.pkg";
    state.defaultExt = ".pkg";
    state.fileName = dir.filePath("start.pkg");
    state.options = FileDialogState::Explorer | FileDialogState::PathMustExist |
                    FileDialogState::HideReadOnly | FileDialogState::OverwritePrompt;
    QString title, suffix, startName;
    QStringList filters;
    bool confirmsOverwrite = false;
    int acceptMode = -1;
    answerNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog) return;
        title = dialog->windowTitle();
        suffix = dialog->defaultSuffix();
        filters = dialog->nameFilters();
        confirmsOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
        acceptMode = dialog->acceptMode();
        startName = dialog->selectedFiles().value(0);
        dialog->selectFile(dir.filePath("chosen"));
        // The state's ".pkg" becomes the default suffix "pkg" without its dot, so the typed
        // "chosen" comes back as chosen.pkg; OverwritePrompt keeps the overwrite question, and the
        // chosen name is written back into the state.
        static_cast<QDialog*>(dialog)->accept();  // QFileDialog hides its own
    });
    bm::QtDialogServices services;
    const QString chosen = services.saveFile(nullptr, state);
    QCOMPARE(title, QStringLiteral("Save Package As..."));
    QCOMPARE(suffix, QStringLiteral("pkg"));
    QCOMPARE(filters, QStringList{"Newton Packages (*.pkg)"});
    QVERIFY(confirmsOverwrite);
    QCOMPARE(acceptMode, int(QFileDialog::AcceptSave));
    QCOMPARE(startName, dir.filePath("start.pkg"));
    QCOMPARE(chosen, dir.filePath("chosen.pkg"));
    QCOMPARE(state.fileName, chosen);
}

void QtDialogServicesTest::theOpenDialogTakesAnExistingFile() {
    QTemporaryDir dir;
    // The file must really exist: FileMustExist opens the dialog in ExistingFile mode, which takes
    // only files that are there.
    QFile program(dir.filePath("paperback"));
    QVERIFY(program.open(QIODevice::WriteOnly));
    program.close();
    FileDialogState state;
    state.title = "Locate Paperback";
    state.filter = "Executable Files|*.exe";
    state.defaultExt = ".pkg";
    state.options = FileDialogState::Explorer | FileDialogState::FileMustExist |
                    FileDialogState::PathMustExist | FileDialogState::HideReadOnly;
    int fileMode = -1;
    answerNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog) return;
        fileMode = dialog->fileMode();
        dialog->selectFile(dir.filePath("paperback"));
        static_cast<QDialog*>(dialog)->accept();  // QFileDialog hides its own
    });
    bm::QtDialogServices services;
    const QString chosen = services.openFile(nullptr, state);
    QCOMPARE(fileMode, int(QFileDialog::ExistingFile));
    QCOMPARE(chosen, dir.filePath("paperback"));
    // Opening a file leaves the state's default extension as it was.
    QCOMPARE(state.defaultExt, QStringLiteral(".pkg"));
}

void QtDialogServicesTest::cancellingGivesNothingAndKeepsTheState() {
    FileDialogState state;
    state.title = "Save Package As...";
    state.fileName = "/tmp/kept.pkg";
    // Rejecting gives an empty string and keeps the state's file name; the dialog is no longer
    // visible, so answerNextModal does not reject it again.
    answerNextModal([](QWidget* modal) {
        if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
    });
    bm::QtDialogServices services;
    QCOMPARE(services.saveFile(nullptr, state), QString());
    QCOMPARE(state.fileName, QStringLiteral("/tmp/kept.pkg"));
}

void QtDialogServicesTest::theFolderDialogStartsInTheNearestFolderThereAndTakesAFolder() {
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("media/chosen")));
    FileDialogState state;
    state.title = "Locate the Reader's Folder";
    // The reader is not plugged in: its folder is not there.
    state.fileName = dir.filePath("media/READER/news");
    QString title, startFolder;
    int fileMode = -1;
    bool dirsOnly = false;
    answerNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog) return;
        title = dialog->windowTitle();
        startFolder = dialog->directory().absolutePath();
        fileMode = dialog->fileMode();
        dirsOnly = dialog->testOption(QFileDialog::ShowDirsOnly);
        dialog->selectFile(dir.filePath("media/chosen"));
        static_cast<QDialog*>(dialog)->accept();  // QFileDialog hides its own
    });
    bm::QtDialogServices services;
    const QString chosen = services.openFolder(nullptr, state);
    QCOMPARE(title, QStringLiteral("Locate the Reader's Folder"));
    QCOMPARE(startFolder, dir.filePath("media"));
    QCOMPARE(fileMode, int(QFileDialog::Directory));
    QVERIFY(dirsOnly);
    QCOMPARE(chosen, dir.filePath("media/chosen"));
    QCOMPARE(state.fileName, chosen);
}
