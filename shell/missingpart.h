// What the reader tells when the library does not hold a part, a volume or a book: what is
// missing, and how a library gets it. Which parts are there is the core's question
// (core/data/libraryparts.h); these are its answers in the user's words.
#pragma once

#include "core/data/libraryparts.h"

#include <QString>

#include <exception>
#include <optional>

namespace palora::shell {

// "ไม่มีในคลังนี้": the mark of a catalog line whose volume or book the library lacks.
QString NotInLibraryMark();

// One sentence: the library has no `what`, and a library built from a source that holds it has.
QString MissingPartMessage(parts::Part part);
QString MissingBookMessage(const QString &name);

// The part a catalog collection belongs to; nothing for the requests that are no collection.
std::optional<parts::Part> PartOfCollection(int collection);

// A request for something the library does not hold: the dispatcher ends the request with it,
// and the request's caller tells its message (not an error of a file).
class MissingPart : public std::exception {
public:
    explicit MissingPart(QString message) : m_message(std::move(message)) {}
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return "the library does not hold this part"; }

private:
    QString m_message;
};

} // namespace palora::shell
