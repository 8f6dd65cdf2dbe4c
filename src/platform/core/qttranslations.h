#pragma once

// Qt's own texts (network errors, standard buttons) in the learner's language. The app, the demo
// tools and tests call this once after the application object exists.
namespace QtTranslations {

// Installs Qt's Chinese catalogues (qtbase, and qtwebengine and qtmultimedia where present) into
// the running application; calling it again does nothing. False when there is no application
// object or the base catalogue is not installed (Debian's qt6-translations-l10n); Qt's texts then
// stay English and the request layer shows its own "网络错误" instead of them.
bool installChinese();

} // namespace QtTranslations
