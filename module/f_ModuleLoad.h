// The module's load and unload sequences. The shared library's constructor
// and destructor call them; unit tests call them around a test host.
#pragma once

namespace tax {

// Sets the format settings, finds the host's factory through the rendezvous
// and lets each unit add its start-up and shut-down procedures, in unit order.
void ModuleLoad();
// Releases the registry and the kept host routines, forgets the caches and
// the procedure lists, restores the application handle.
void ModuleUnload();

}  // namespace tax
