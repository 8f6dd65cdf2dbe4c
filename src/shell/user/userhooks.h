#pragma once

// Fills the api layer's upward hooks (the signed-in and internal account, likes and marks) with
// the shared XUserManager. Creating the shared manager calls it; calling it again is harmless.
void installUserHooks();
