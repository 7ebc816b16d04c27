/*
 * Shows a main window over a freshly written library and answers the modal windows a test opens.
 * Set-up depends on order: library, redirected folders and start-up settings come before the
 * window, and teardown destroys the window before it restores the environment. The script is
 * driven by a repeating timer, so it keeps working inside a dialog's own event loop, while
 * runUntil processes events from outside until the steps are done.
 */
#include "tests/shell/shellfixture.h"

#include "platform/settings.h"
#include "tests/support/fixturelibrary.h"
#include "writer/librarywriter.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QWindow>

namespace palora::test {

ShellFixture::ShellFixture(bool greetings,
                           const std::function<void(const std::filesystem::path &)> &beforeStart) {
    writer::WriteLibrary(m_library.path(), SmallLibrary(), {writer::CompressionLevel::Fast});
    if (beforeStart)
        beforeStart(m_library.path());
    const QString settings = QString::fromStdString(m_settings.str());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       settings + QStringLiteral("/user"));
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope,
                       settings + QStringLiteral("/machine"));
    // What one test's reader remembers is not the next one's: a data folder of its own, inside
    // the one the test chose where it chose one.
    if (qEnvironmentVariableIsSet("XDG_DATA_HOME"))
        m_dataHomeBefore = qgetenv("XDG_DATA_HOME");
    // An unset or empty `XDG_DATA_HOME` puts the data folder under the settings folder instead.
    const QString within =
        m_dataHomeBefore.isEmpty() ? settings : QFile::decodeName(m_dataHomeBefore);
    qputenv("XDG_DATA_HOME",
            QFile::encodeName(within + QStringLiteral("/reader-") +
                              QString::fromStdString(m_settings.path().filename().string())));
    if (!greetings) {
        platform::ShowPrefaceSetting().set(false);
        platform::ShowIntroSetting().set(false);
    }
    m_main = std::make_unique<shell::TfrmMain>(appPath());
    m_main->show();
}

ShellFixture::~ShellFixture() {
    // The window goes while `XDG_DATA_HOME` still points at the fixture's folder, and objects left
    // to deleteLater go with it instead of lingering into the next test.
    m_main.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (m_dataHomeBefore.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", m_dataHomeBefore);
}

QString ShellFixture::dataFolder() const {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

void ShellFixture::restart() {
    // Emptied first, because assigning the new window directly would construct it while the old
    // one still lived.
    m_main.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_main = std::make_unique<shell::TfrmMain>(appPath());
    m_main->show();
}

QString ShellFixture::appPath() const {
    return QDir(QString::fromStdString(m_library.str())).absolutePath() + QLatin1Char('/');
}

void ShellFixture::openBook(shell::RequestCode request) {
    m_main->setRequest(request);
    m_main->setRequestArg(-1);
    m_main->RunRequest();
}

ModalScript::ModalScript() {
    m_poll.setInterval(5);
    connect(&m_poll, &QTimer::timeout, this, &ModalScript::poll);
    m_poll.start();
}

bool ModalScript::handled(const QWidget *window) const {
    // A QPointer turns null when its window is destroyed, so a new window at a reused address is
    // not taken for a handled one.
    for (const QPointer<QWidget> &seen : m_handled)
        if (seen == window)
            return true;
    return false;
}

void ModalScript::poll() {
    QWidget *modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible())
        return;
    const bool ours = handled(modal);
    // Only the next step is compared, so a window that fits just a later step is closed as
    // unscripted.
    if (!ours && m_next < m_steps.size() && m_steps[m_next].matches(modal)) {
        m_handled.emplace_back(modal);
        const Step step = m_steps[m_next++];
        QPointer<QWidget> target(modal);
        // `m_poll` cannot fire again while its own slot is running, so the step gets a separate
        // timer and polling goes on during nested dialogs. If step one opens step two's dialog,
        // `m_next` reaches 2 while `m_finished` is still 0.
        QTimer::singleShot(0, this, [this, step, target] {
            if (target)
                step.act(target);
            ++m_finished;
        });
        return;
    }
    // A window a step is still busy with stays; anything else goes.
    if (ours && !allRan())
        return;
    if (!ours) {
        ++m_unscripted;
        m_unscriptedClasses.append(QString::fromLatin1(modal->metaObject()->className()));
        qWarning("DEBUG unscripted %s %s", modal->metaObject()->className(),
                 qPrintable(modal->objectName()));
    }
    m_handled.emplace_back(modal);
    if (auto *dialog = qobject_cast<QDialog *>(modal))
        dialog->reject();
    else
        modal->close();
}

bool ModalScript::runUntil(const std::function<bool()> &done, int timeoutMs) {
    // The deadline is checked only between rounds of events, so it does not interrupt a step that
    // is still running.
    const QDeadlineTimer deadline(timeoutMs);
    while (!(allRan() && (!done || done()))) {
        if (deadline.hasExpired())
            return false;
        // The poll timer wakes the loop at least every few milliseconds.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

void TypeKey(QWidget *window, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    // focusWidget() remembers the focused child even when the window is not active. If `window` is
    // itself a child widget, the key goes to it directly.
    QWidget *target = window->focusWidget();
    if (target == nullptr || target->window() != window)
        target = window;
    QTest::keyClick(target, key, modifiers);
}

void PressKey(QWidget *window, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    // The handle belongs to the top-level window and is null until its native window is created;
    // no key is sent then.
    QWindow *screenWindow = window->window()->windowHandle();
    if (screenWindow == nullptr)
        return;
    QTest::keyClick(screenWindow, key, modifiers);
}

} // namespace palora::test
