// The guide's files in the data root's "guide" folder, found whatever the case of their names.
// What cannot be read is collected, to be told once the page that needed it is built.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

namespace palora::guide {

class GuideFolder {
public:
    struct Problem {
        QString path;
        QString reason;
    };

    explicit GuideFolder(QString folder) : m_folder(std::move(folder)) {}

    QString pathOf(const QString &name) const;
    // The file's bytes; a null array when it cannot be read.
    QByteArray read(const QString &name);
    // A JPEG or another picture Qt reads; a null image when it cannot be read or decoded.
    QImage picture(const QString &name);
    void noteProblem(const QString &name, const QString &reason);
    // The problems collected since the last call.
    QList<Problem> takeProblems() { return std::exchange(m_problems, {}); }
    bool hasProblems() const { return !m_problems.isEmpty(); }

private:
    QString m_folder;
    QList<Problem> m_problems;
};

} // namespace palora::guide
