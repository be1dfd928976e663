/*
 * Works out where a book's side files lie from the book's own path, and clears leftover
 * temporaries beside the book and those files.
 */
#include "program/side_files.h"

#include "appearance/color_scheme.h"
#include "appearance/color_template.h"
#include "core/book_options.h"
#include "entry_aids/pick_list.h"
#include "platform/stream.h"
#include "reports/report_template.h"

namespace program {

std::vector<std::string> SideFilePaths(const std::string& bookPath) {
    const std::size_t slash = bookPath.find_last_of('/');
    // The slash stays in the folder: "/a/b.dat" gives "/a/". A bare "b.dat" gives an empty folder,
    // so the names stay relative to the current directory.
    const std::string folder = slash == std::string::npos ? std::string() : bookPath.substr(0, slash + 1);
    std::vector<std::string> paths;
    for (const char* name : {core::OptionsFileName, appearance::ColorSchemeFileName,
                             appearance::ColorTemplatesFileName, reports::ReportTemplatesFileName,
                             entry_aids::PickListNumber(1).fileName, entry_aids::PickListNumber(2).fileName}) {
        paths.push_back(folder + name);
    }
    return paths;
}

void RemoveLeftoversOfCutSaves(const std::string& bookPath) {
    platform::RemoveLeftoverTemporaries(bookPath);
    for (const std::string& path : SideFilePaths(bookPath)) platform::RemoveLeftoverTemporaries(path);
}

}  // namespace program
