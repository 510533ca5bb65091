/*
 * Shows a form whose fields take a typed script and writes a text package from it. Build enables
 * the package path field, and Enter in that field runs finishScript. finishScript logs every
 * field, then either counts the script as ignored or writes the package. m_script carries on from
 * firstScript, so with a run counter the ignored scripts are counted across runs. Every log line
 * is appended to the log file when one is set.
 */
#include "standin_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFormLayout>
#include <QSaveFile>

StandinWindow::StandinWindow(const StandinOptions& options, int firstScript, QWidget* parent)
    : QWidget(parent),
      m_options(options),
      m_script(firstScript),
      m_title(new QLineEdit(this)),
      m_subtitle(new QLineEdit(this)),
      m_author(new QLineEdit(this)),
      m_notes(new QLineEdit(this)),
      m_build(new QPushButton("Build...", this)),
      m_packagePath(new QLineEdit(this)),
      m_status(new QLabel(this)) {
    setWindowTitle(kTitle);
    auto* form = new QFormLayout(this);
    form->addRow("Book source:", new QLabel(m_options.bookSource, this));
    form->addRow("Title:", m_title);
    form->addRow("Subtitle:", m_subtitle);
    form->addRow("Author:", m_author);
    form->addRow("Notes:", m_notes);
    form->addRow(m_build);
    form->addRow("Package:", m_packagePath);
    form->addRow(m_status);
    // The Tab chain follows the order in which the script fills the fields.
    setTabOrder(m_title, m_subtitle);
    setTabOrder(m_subtitle, m_author);
    setTabOrder(m_author, m_notes);
    setTabOrder(m_notes, m_build);
    setTabOrder(m_build, m_packagePath);
    // Enter on the focused button presses it, as in a dialog.
    m_build->setAutoDefault(true);
    // While disabled, the path field is skipped by Tab until Build enables it.
    m_packagePath->setEnabled(false);
    m_title->setFocus();
    connect(m_build, &QPushButton::clicked, this, &StandinWindow::openPackagePath);
    connect(m_packagePath, &QLineEdit::returnPressed, this, &StandinWindow::finishScript);
    // The pid and arguments are logged first, so the log identifies the process and how it was
    // started.
    log("pid: " + QString::number(QCoreApplication::applicationPid()));
    for (const QString& argument : QCoreApplication::arguments()) log("arg: " + argument);
}

void StandinWindow::closeEvent(QCloseEvent* event) {
    log("closed");
    QWidget::closeEvent(event);
}

void StandinWindow::openPackagePath() {
    m_packagePath->setEnabled(true);
    m_packagePath->setFocus();
}

void StandinWindow::finishScript() {
    const QString path = m_packagePath->text();
    log("title: " + m_title->text());
    log("subtitle: " + m_subtitle->text());
    log("author: " + m_author->text());
    log("notes: " + m_notes->text());
    log("package: " + path);
    // The post-increment counts every script, ignored or not. With ignoreScripts 2 and firstScript
    // 0, scripts 0 and 1 are ignored and script 2 is written; with firstScript 1, only one script
    // is ignored.
    const bool ignore = m_script++ < m_options.ignoreScripts;
    if (ignore) {
        m_status->setText("Script ignored.");
        log("ignored");
        return;
    }
    QString error;
    if (writePackage(path, error)) {
        m_status->setText("Package written.");
        log("written");
    } else {
        m_status->setText("Cannot write the package: " + error);
        log("failed: " + error);
    }
}

bool StandinWindow::writePackage(const QString& path, QString& error) const {
    QFile source(m_options.bookSource);
    QByteArray contents;
    // An unreadable source leaves contents empty, and the package is still written with its
    // header.
    if (source.open(QIODevice::ReadOnly)) contents = source.readAll();
    // QSaveFile writes to a temporary file and replaces path only on commit, so a failure leaves
    // no partial package.
    QSaveFile package(path);
    if (!package.open(QIODevice::WriteOnly)) {
        error = package.errorString();
        return false;
    }
    // The header lines come first, then a blank line, then the source bytes, e.g. "Title:
    // A\nSubtitle: B\nAuthor: C\nNotes: D\n\n".
    const QString header = "Title: " + m_title->text() + "\nSubtitle: " + m_subtitle->text() +
                           "\nAuthor: " + m_author->text() + "\nNotes: " + m_notes->text() + "\n\n";
    package.write(header.toUtf8());
    package.write(contents);
    if (!package.commit()) {
        error = package.errorString();
        return false;
    }
    return true;
}

void StandinWindow::log(const QString& line) const {
    // Without a log file, logging does nothing.
    if (m_options.logFile.isEmpty()) return;
    QFile file(m_options.logFile);
    // The file is reopened for each line in append mode, so each line is written out before the
    // next and several runs add to one log.
    if (file.open(QIODevice::WriteOnly | QIODevice::Append)) file.write((line + "\n").toUtf8());
}
