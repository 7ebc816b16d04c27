// Where the reader looks for its library, and what it says when there is none.
#include "shell/datafolder.h"
#include "tests/support/fixturelibrary.h"
#include "tests/support/tempdir.h"
#include "writer/librarywriter.h"

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

#include <optional>

namespace palora::shell {
namespace {

QString Folder(const test::TempDir &dir) {
    return QDir(QString::fromStdString(dir.str())).absolutePath() + QLatin1Char('/');
}

// Sets or clears PALORA_LIBRARY for one test and puts the old value back.
class LibraryVariable {
public:
    explicit LibraryVariable(const std::optional<QString> &value)
        : m_old(qgetenv("PALORA_LIBRARY")), m_had(qEnvironmentVariableIsSet("PALORA_LIBRARY")) {
        if (value)
            qputenv("PALORA_LIBRARY", value->toLocal8Bit());
        else
            qunsetenv("PALORA_LIBRARY");
    }
    ~LibraryVariable() {
        if (m_had)
            qputenv("PALORA_LIBRARY", m_old);
        else
            qunsetenv("PALORA_LIBRARY");
    }

private:
    QByteArray m_old;
    bool m_had;
};

TEST(DataRoot, TheArgumentBeatsTheVariableWhichBeatsTheProgramsFolder) {
    test::TempDir argument, variable;
    const QString program = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    struct Case {
        QStringList arguments;
        std::optional<QString> variable;
        QString expected;
    };
    const Case cases[] = {
        {{"palora", "--library", Folder(argument)}, Folder(variable), Folder(argument)},
        {{"palora", "--library=" + Folder(argument)}, Folder(variable), Folder(argument)},
        {{"palora"}, Folder(variable), Folder(variable)},
        {{"palora"}, QString(), program},
        {{"palora"}, std::nullopt, program},
        // A dangling --library names nothing; the next source answers.
        {{"palora", "--library"}, std::nullopt, program},
        // Without the separator, and relative to the working folder, it still ends with one.
        {{"palora", "--library", QDir(Folder(argument)).absolutePath()},
         std::nullopt,
         Folder(argument)},
    };
    for (const Case &c : cases) {
        const LibraryVariable set(c.variable);
        EXPECT_EQ(ResolveDataRoot(c.arguments), c.expected) << c.arguments.join(u' ').toStdString();
    }
    const LibraryVariable unset(std::nullopt);
    EXPECT_EQ(ResolveDataRoot({"palora", "--library", "."}), QDir::currentPath() + u'/');
}

TEST(DataRoot, AFolderWithoutALibraryIsNamedWithHowToMakeOne) {
    test::TempDir empty, library, partial;
    writer::WriteLibrary(library.str(), test::SmallLibrary(), {writer::CompressionLevel::Fast});
    test::WriteBytes(partial / "others" / "SARA.LST", "");

    EXPECT_FALSE(HoldsLibrary(Folder(empty)));
    EXPECT_TRUE(HoldsLibrary(Folder(library)));
    EXPECT_TRUE(HoldsLibrary(Folder(partial))); // what is there opens; the rest reports itself

    const QString message = MissingLibraryMessage(Folder(empty));
    EXPECT_TRUE(message.contains(QDir::toNativeSeparators(Folder(empty))));
    EXPECT_TRUE(message.contains(QStringLiteral("ไม่พบข้อมูลคัมภีร์")));
    EXPECT_TRUE(message.contains(QStringLiteral("palora-lib demo")));
}

} // namespace
} // namespace palora::shell
