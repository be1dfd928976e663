#pragma once
// The files a book keeps beside it: options, colour scheme and templates, report
// templates and pick lists, named as in the book's folder.
#include <string>
#include <vector>

namespace program {

// The side files of the book at `bookPath`, as paths in its folder.
std::vector<std::string> SideFilePaths(const std::string& bookPath);

// Removes what saves of the book and its side files cut short by a crash or a kill
// left beside them. Only a writer that holds the book's lock may call it.
void RemoveLeftoversOfCutSaves(const std::string& bookPath);

}  // namespace program
