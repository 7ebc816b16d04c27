// A picture library loaded by file name: named pictures in a Qt binary resource file
// ("kestrum.rcc" for the reader, "glendor.rcc" for the launcher) beside the program. The file
// is registered only while the library object lives; read what you need and let it go.
#pragma once

#include <QImage>
#include <QString>

namespace palora::platform {

class PictureLibrary {
public:
    explicit PictureLibrary(const QString &path);
    ~PictureLibrary();
    PictureLibrary(const PictureLibrary &) = delete;
    PictureLibrary &operator=(const PictureLibrary &) = delete;

    bool isOpen() const { return m_open; }
    const QString &path() const { return m_path; }

    // The picture stored under `name`, or a null image when the library has none (or is not
    // open). JPEG pictures are decoded with libjpeg.
    QImage picture(const QString &name) const;

private:
    QString m_path;
    QString m_root; // where the file's contents appear in the resource tree while registered
    bool m_open = false;
};

// The folder of the running program, where the picture libraries are looked for.
QString ProgramFolder();
QString ReaderPictureLibraryPath();   // ProgramFolder() + "/kestrum.rcc"
QString LauncherPictureLibraryPath(); // ProgramFolder() + "/glendor.rcc"

} // namespace palora::platform
