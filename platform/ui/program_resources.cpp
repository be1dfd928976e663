/*
 * Reads a resource script, parses it together with its includes and keeps the result in Services()
 * for ProgramResources().
 */
#include "platform/ui/program_resources.h"

#include <QFile>
#include <QFileInfo>

#include "platform/ui/control_classes.h"
#include "platform/ui/window_services.h"

namespace platform {

namespace {
std::optional<std::string> ReadResource(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll().toStdString();
}
}  // namespace

bool LoadProgramResources(const std::string& resourcePath, std::string* error) {
    const QString path = QString::fromStdString(resourcePath);
    auto text = ReadResource(path);
    const std::string fileName = QFileInfo(path).fileName().toStdString();
    if (!text) {
        if (error != nullptr) *error = fileName + ": cannot be read";
        return false;
    }
    const QString folder = QFileInfo(path).path();
    // Include names are looked up in the script's own folder: for ":/a/main.rc" the name "b.h" is
    // read from ":/a/b.h". The parser gets nullopt for a file that cannot be opened.
    ParseResult result = ParseResourceScript(
        *text, fileName, [](const std::string& name) { return IsControlClassRegistered(name); },
        [folder](const std::string& name) { return ReadResource(folder + "/" + QString::fromStdString(name)); });
    if (!result.script) {
        if (error != nullptr) *error = result.error;
        return false;
    }
    // Replaced only after a successful parse, so a failed load leaves the former script in place.
    Services().resources = std::move(*result.script);
    return true;
}

const ResourceScript& ProgramResources() { return Services().resources; }

}  // namespace platform
