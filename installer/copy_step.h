#pragma once
// The copying that the installation dialog runs one file per timer tick: it walks
// the components in manifest order and their files in order, moves the progress bar
// and the caption on, and after the last file registers the program.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/file_outcome.h"
#include "platform/message_box.h"

namespace installer {

struct Manifest;

// Where the copying stands.
struct CopyState {
    uint16_t componentIndex = 0;
    uint16_t fileIndex = 0;
    // Set while a step runs, so that ticks arriving meanwhile (under a message box)
    // do nothing.
    bool Busy = false;
};

// What a step shows and ends.
class CopyStepHost {
public:
    virtual void setProgress(int percent) = 0;
    virtual void setCaption(const std::string& caption) = 0;
    // Every file is copied and the program registered: the dialog ends with OK.
    virtual void finish() = 0;
    // Shows a box that the registration asks for.
    virtual platform::MessageResult tell(const platform::Message& message) = 0;
    // A file could not be copied: the user has been told, nothing is registered and
    // the dialog ends as failed.
    virtual void copyFailed() = 0;

protected:
    ~CopyStepHost() = default;
};

// The paths one installation copies between.
struct CopyPlan {
    const Manifest& manifest;
    std::string installerDirectory;  // where the source files are
    std::string targetText;          // "X:\DIR\", as checked by ValidateTarget
};

// One tick.
void CopyStep(const CopyPlan& plan, CopyState& state, CopyStepHost& host);

// Copies source file `file` of component `component` into the component's
// directory under its expanded name, unless that name is a data file's that
// already exists there. A source file that cannot be read is skipped (Written: nothing
// was to be written); a failure otherwise, with the file and the system's reason, when
// the target did not take the file.
platform::FileOutcome CopyComponentFile(const CopyPlan& plan, std::size_t component, std::size_t file);

// The names of the user's files that an installation keeps: "data..." and those
// whose text after the first "." begins with DAT, CNT, SHR, LST, CMB, CAT or STD,
// letters in either case.
bool IsKeptDataName(const std::string& name);

}  // namespace installer
