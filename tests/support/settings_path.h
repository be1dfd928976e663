#pragma once
// The user's settings (Qt's INI files, where the program keeps its own) in a folder of
// a test's choosing while the object lives. Qt keeps that folder for the whole process
// and tells it to nobody, so the one before is read off a settings file's name.
#include <QFileInfo>
#include <QSettings>
#include <QString>

#include <string>

namespace testing_support {

class ScopedSettingsPath {
public:
    explicit ScopedSettingsPath(const std::string& path) : previous_(CurrentPath()) { Set(QString::fromStdString(path)); }
    ~ScopedSettingsPath() { Set(previous_); }
    ScopedSettingsPath(const ScopedSettingsPath&) = delete;
    ScopedSettingsPath& operator=(const ScopedSettingsPath&) = delete;

private:
    static void Set(const QString& path) { QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, path); }
    // "<path>/<organisation>/<application>.ini"; nothing is written.
    static QString CurrentPath() {
        const QSettings probe(QSettings::IniFormat, QSettings::UserScope, "organisation", "application");
        return QFileInfo(QFileInfo(probe.fileName()).absolutePath()).absolutePath();
    }

    QString previous_;
};

}  // namespace testing_support
