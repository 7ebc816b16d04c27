// Points the desktop and the menus that an installation writes to at temporary folders,
// through the variables the installer reads, and puts the variables back afterwards.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QtGlobal>

#include <array>
#include <filesystem>
#include <optional>
#include <utility>

namespace palora::test {

class ScratchPlaces {
public:
    // The desktop is `dir`/desktop, the data folders every user shares `dir`/share and the
    // user's own `dir`/user-data.
    explicit ScratchPlaces(const std::filesystem::path &dir) {
        for (auto &[name, old] : m_saved)
            if (qEnvironmentVariableIsSet(name))
                old = qgetenv(name);
        point(dir);
    }
    ~ScratchPlaces() {
        for (const auto &[name, old] : m_saved)
            if (old)
                qputenv(name, *old);
            else
                qunsetenv(name);
    }
    ScratchPlaces(const ScratchPlaces &) = delete;
    ScratchPlaces &operator=(const ScratchPlaces &) = delete;

    void point(const std::filesystem::path &dir) const {
        qputenv("XDG_DESKTOP_DIR",
                QFile::encodeName(QString::fromStdString((dir / "desktop").string())));
        qputenv("XDG_DATA_DIRS",
                QFile::encodeName(QString::fromStdString((dir / "share").string())));
        qputenv("XDG_DATA_HOME",
                QFile::encodeName(QString::fromStdString((dir / "user-data").string())));
    }
    static std::filesystem::path desktop(const std::filesystem::path &dir) {
        return dir / "desktop";
    }
    static std::filesystem::path menu(const std::filesystem::path &dir) {
        return dir / "share" / "applications";
    }
    static std::filesystem::path userMenu(const std::filesystem::path &dir) {
        return dir / "user-data" / "applications";
    }

private:
    std::array<std::pair<const char *, std::optional<QByteArray>>, 3> m_saved{
        {{"XDG_DESKTOP_DIR", std::nullopt},
         {"XDG_DATA_DIRS", std::nullopt},
         {"XDG_DATA_HOME", std::nullopt}}};
};

} // namespace palora::test
