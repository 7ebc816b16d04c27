// What the reader remembers between its sessions: the open books, each at its top line and
// selection, the one in front and the two shown together. Saved a moment after every change and
// at quit into "readerstate.json" in the user's data folder, and opened again at the next start.
#pragma once

#include "core/places/readerstate.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>

namespace palora::shell {

class TfrmMain;

class ReaderMemory : public QObject {
    Q_OBJECT

public:
    explicit ReaderMemory(TfrmMain *main);

    // The state file; empty when the system names no data folder.
    static QString statePath();

    // The setting "Reopen Books": off, nothing is remembered or reopened.
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    // A change of book or place: saved within a second, so that a reader killed loses at most
    // that second.
    void changed();
    // Saves the state now, when it differs from the one saved last.
    void save();
    // Opens the books that were open at the last quit where they were, the split and the book in
    // front as they were. A book that is no longer there is left out, a line no longer there
    // gives the book's start; either is said once in the status line. Returns the books opened.
    int reopen();

    // The state of the open books as they are now.
    places::ReaderState current() const;

private:
    void tell(const QString &what);

    TfrmMain *m_main;
    QTimer m_saveTimer;
    bool m_enabled = true;
    bool m_reopening = false;
    bool m_writeFailureTold = false;
    std::optional<places::ReaderState> m_saved;
};

} // namespace palora::shell
