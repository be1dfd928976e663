#pragma once
// The two report commands: the whole book (the table of contents' Print) and one
// page of the detail pages (their two Print buttons). Each runs the Print Options
// dialog, builds the report and sends it where the user chooses.
#include <QWidget>
#include <array>
#include <string>

namespace core {
class CardFile;
}

namespace reports {

// Every record of the book, in report order. With no printer installed, a printed
// report goes to a PDF file beside the book's file.
void PrintBook(QWidget* owner, const core::CardFile& book);

// One page: the ten field texts (Date to Notes) exactly as the page's controls show
// them. `bookFileName` places the PDF file when there is no printer.
void PrintRecordPage(QWidget* owner, const std::array<std::string, 10>& pageTexts, const std::string& bookFileName);

}  // namespace reports
