/*
 * Keeps settings as text in INI files, one for each scope. Every read, write, test or removal
 * opens its own QSettings and drops it afterwards, so no state is held between calls. The
 * functions that return a SettingValue only describe a setting; the file is touched when get(),
 * set() or clear() is called on the result.
 */
#include "platform/settings.h"

#include <QSettings>
#include <QStringList>

#include <memory>

namespace palora::platform {

namespace {

std::unique_ptr<QSettings> Open(SettingScope scope) {
    auto settings = std::make_unique<QSettings>(
        QSettings::IniFormat,
        scope == SettingScope::User ? QSettings::UserScope : QSettings::SystemScope,
        QStringLiteral("Velumora"));
    // A per-user value must not be answered from the machine-wide file.
    settings->setFallbacksEnabled(false);
    return settings;
}

} // namespace

QString ReadSetting(SettingScope scope, const QString &name) {
    // The list is joined again below with a comma and a space, so "a,b" reads as "a, b".
    const QVariant value = Open(scope)->value(name);
    // A hand-written value with an unquoted comma comes back from an INI file as a list.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

bool WriteSetting(SettingScope scope, const QString &name, const QString &text) {
    const auto settings = Open(scope);
    settings->setValue(name, text);
    // setValue only changes the value in memory; sync writes it out, so the status is asked for
    // after it.
    settings->sync();
    return settings->status() == QSettings::NoError;
}

bool HasSetting(SettingScope scope, const QString &name) { return Open(scope)->contains(name); }

bool RemoveSetting(SettingScope scope, const QString &name) {
    const auto settings = Open(scope);
    // Keys below this one ("name/...") go with it, and removing a name that is not stored is no
    // error.
    settings->remove(name);
    settings->sync();
    return settings->status() == QSettings::NoError;
}

SettingValue<bool> ShowPrefaceSetting() {
    return {SettingScope::User, QStringLiteral("Show Preface"), true};
}

SettingValue<bool> ShowIntroSetting() {
    return {SettingScope::User, QStringLiteral("Show Intro"), true};
}

SettingValue<bool> ReopenBooksSetting() {
    return {SettingScope::User, QStringLiteral("Reopen Books"), true};
}

SettingValue<bool> WrapLinesSetting() {
    return {SettingScope::User, QStringLiteral("Wrap Lines"), true};
}

SettingValue<int> TextSizeSetting() { return {SettingScope::User, QStringLiteral("Text Size"), 0}; }

SettingValue<QString> InstallPathSetting() {
    return {SettingScope::Machine, QStringLiteral("Install Path"), QString()};
}

SettingValue<QString> UserInstallPathSetting() {
    return {SettingScope::User, QStringLiteral("Install Path"), QString()};
}

// An empty machine-wide value counts the same as an absent one, so it does not hide the user's
// own.
QString RecordedInstallPath() {
    const QString machine = InstallPathSetting().get();
    return machine.isEmpty() ? UserInstallPathSetting().get() : machine;
}

} // namespace palora::platform
