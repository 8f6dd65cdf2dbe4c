#pragma once

// Shows the outside providers' sign-in pages in the app's web screen, presented over the
// screen that started the sign-in with a "取消" that ends the sign-in.
void installSignInPage();
