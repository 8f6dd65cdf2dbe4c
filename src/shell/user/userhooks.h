#pragma once

struct ApiHooks;

// Fills the api layer's account, like and mark hooks in `hooks` with the shared XUserManager.
// The app's start-up wiring calls it once; tests that sign a learner in through the manager and
// need the api layer to see that learner call it too (ApiHooks::reset() undoes it).
void fillUserHooks(ApiHooks &hooks);
