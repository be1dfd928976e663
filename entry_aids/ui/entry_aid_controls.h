#pragma once
// The control classes of the entry aids that templates may name ("DATEEDIT"), and the
// accessible objects of the calendar's days.
// Start-up registers them before the resource script is read.

namespace entry_aids {

void RegisterEntryAidControls();

}  // namespace entry_aids
