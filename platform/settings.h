// Stored settings: the per-user values of the reader ("Show Preface", "Show Intro", "Reopen
// Books", "Wrap Lines", "Text Size") in the user's INI file of the organisation "Velumora", and the
// machine-wide "Install Path" that the installer writes and the launcher reads, in the system INI
// file of the same organisation.
#pragma once

#include <QString>

#include <utility>

namespace palora::platform {

enum class SettingScope { User, Machine };

// The text stored under `name`; empty when nothing is stored there.
QString ReadSetting(SettingScope scope, const QString &name);
// Stores `text` under `name`; false when the file could not be written (the machine-wide file
// usually needs administrator rights).
bool WriteSetting(SettingScope scope, const QString &name, const QString &text);
bool HasSetting(SettingScope scope, const QString &name);
// Removes `name`; false when the file could not be written.
bool RemoveSetting(SettingScope scope, const QString &name);

// How a value of type T is written as text and read back.
template <typename T> struct SettingText;

// A yes/no value is written "1" or "0"; any text but exactly "0" reads as yes, so a value
// someone wrote by hand as "" or "00" still shows the window.
template <> struct SettingText<bool> {
    static QString toText(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }
    static bool fromText(const QString &text) { return text != QStringLiteral("0"); }
};

// A whole number is written in decimal; a text that is not one reads as 0.
template <> struct SettingText<int> {
    static QString toText(int value) { return QString::number(value); }
    static int fromText(const QString &text) { return text.trimmed().toInt(); }
};

template <> struct SettingText<QString> {
    static QString toText(const QString &value) { return value; }
    static QString fromText(const QString &text) { return text; }
};

// One setting: where it is stored, its name, and what a first start reads when it is absent.
template <typename T> class SettingValue {
public:
    SettingValue(SettingScope scope, QString name, T absent)
        : m_scope(scope), m_name(std::move(name)), m_absent(std::move(absent)) {}

    SettingScope scope() const { return m_scope; }
    const QString &name() const { return m_name; }

    T get() const {
        return HasSetting(m_scope, m_name) ? SettingText<T>::fromText(ReadSetting(m_scope, m_name))
                                           : m_absent;
    }
    bool set(const T &value) const {
        return WriteSetting(m_scope, m_name, SettingText<T>::toText(value));
    }
    bool clear() const { return RemoveSetting(m_scope, m_name); }

private:
    SettingScope m_scope;
    QString m_name;
    T m_absent;
};

// Show the preface at start-up; absent → shown.
SettingValue<bool> ShowPrefaceSetting();
// Show the introduction at start-up; absent → shown.
SettingValue<bool> ShowIntroSetting();
// Open the books that were open at the last quit, where they were; absent → opened.
SettingValue<bool> ReopenBooksSetting();
// Wrap the reading text's lines to the width of their window; absent → wrapped.
SettingValue<bool> WrapLinesSetting();
// The text size of the reading views and the result lists, in steps from the normal size;
// absent → 0.
SettingValue<int> TextSizeSetting();
// The installation folder, with its trailing separator; absent → empty (not installed).
SettingValue<QString> InstallPathSetting();
// The same value in the user's own file: where an installation by a user who may not write the
// machine-wide file is recorded.
SettingValue<QString> UserInstallPathSetting();
// The recorded installation folder: the machine-wide value, else the user's own.
QString RecordedInstallPath();

} // namespace palora::platform
