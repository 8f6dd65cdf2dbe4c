#pragma once

// Work that start-up needs soon and that can run beside it: started on pool threads right after
// the application object exists, while the main thread wires the layers and builds the first
// screen, which then find it done (or wait for the rest of it) instead of doing it themselves.
void warmUpInBackground();
