// The reader to test the shell's windows against, and a driver for the modal windows it opens.
#pragma once

#include "shell/mainwindow.h"
#include "tests/support/tempdir.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace palora::test {

// A small library written by the real writer into a temporary folder, the settings and the
// user's data folder redirected to another one, and the real main window shown over the library;
// deleted at the end. Its start-up runs as soon as events are processed: with no book open, that
// opens the main menu.
class ShellFixture {
public:
    // The preface and the introduction are shown at start-up only when `greetings` is true.
    // `beforeStart` may change the library's folder before the main window reads it.
    explicit ShellFixture(
        bool greetings = false,
        const std::function<void(const std::filesystem::path &)> &beforeStart = {});
    ~ShellFixture();
    ShellFixture(const ShellFixture &) = delete;
    ShellFixture &operator=(const ShellFixture &) = delete;

    shell::TfrmMain *main() const { return m_main.get(); }
    QString appPath() const;
    // Opens a book the way every window does: Request, RequestArg := -1, RunRequest.
    void openBook(shell::RequestCode request);
    // The user's data folder of this reader: its history, remembered books and bookmarks.
    QString dataFolder() const;
    // The reader started again over the same library, settings and data folder: the main window
    // goes (without quitting) and a new one is shown.
    void restart();

private:
    TempDir m_library;
    TempDir m_settings;
    QByteArray m_dataHomeBefore;
    std::unique_ptr<shell::TfrmMain> m_main;
};

// Acts on the modal windows that open while a test runs. Each step waits until a modal window
// of its class is in front, then acts on it from a timer of its own, so that the step may open
// nested modal runs. A modal window no step is waiting for, and any modal window left open
// once every step has run, is closed as a cancel would close it: no test hangs in a modal run.
class ModalScript : public QObject {
public:
    ModalScript();

    template <class W> ModalScript &then(std::function<void(W *)> act) {
        m_steps.push_back({[](QWidget *w) { return qobject_cast<W *>(w) != nullptr; },
                           [act = std::move(act)](QWidget *w) { act(static_cast<W *>(w)); }});
        return *this;
    }

    // Processes events until every step has run and `done` (if given) holds; false on timeout.
    bool runUntil(const std::function<bool()> &done = {}, int timeoutMs = 5000);
    bool allRan() const { return m_finished == m_steps.size(); }
    std::size_t stepsRun() const { return m_finished; }
    // Modal windows closed because no step waited for them, and their classes.
    int unscripted() const { return m_unscripted; }
    const QStringList &unscriptedClasses() const { return m_unscriptedClasses; }

private:
    struct Step {
        std::function<bool(QWidget *)> matches;
        std::function<void(QWidget *)> act;
    };
    void poll();
    bool handled(const QWidget *window) const;

    std::vector<Step> m_steps;
    std::size_t m_next = 0;
    std::size_t m_finished = 0;
    int m_unscripted = 0;
    QStringList m_unscriptedClasses;
    std::vector<QPointer<QWidget>> m_handled;
    QTimer m_poll;
};

// Sends a key press and release to the focused control of `window` (to the window itself when
// nothing in it has the focus), as the keyboard would.
void TypeKey(QWidget *window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Presses and releases a key on `window`'s screen window, through the platform's key path as a
// keyboard does: the key goes to whatever has the focus then.
void PressKey(QWidget *window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

} // namespace palora::test
