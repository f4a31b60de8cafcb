// The heap of a taxhost process in large pages where the system gives them
// only on request: a month of 100 000 records is a few hundred megabytes of
// small objects, and with 4 KB pages the process spends 5-10 % of its time
// in page faults.
#pragma once

namespace app {

// Starts the program again (same image, arguments, folder, open files and
// process id) with the C library's heap set to ask for large pages, when the
// system gives them on request only and nothing says otherwise; returns (and
// the process goes on as it is) when there is nothing to gain or the restart
// is not possible. In the restarted process it puts the environment back as
// it was given. TAXHOST_HEAP_PAGES=small turns it off.
void UseLargeHeapPages(char** argv);

}  // namespace app
