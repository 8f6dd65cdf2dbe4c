#pragma once

class QString;

// Qt's own texts (network errors, standard buttons) in the learner's language. The app, the demo
// tools and tests call installChinese() once after the application object exists; a module whose
// texts Qt translates separately installs its catalogue when it loads, so a start that never
// shows a web page or plays a sound does not read their catalogues.
namespace QtTranslations {

// Installs Qt's Chinese base catalogue (qtbase) into the running application; calling it again
// does nothing. False when there is no application object or the catalogue is not installed
// (Debian's qt6-translations-l10n); Qt's texts then stay English and the request layer shows its
// own "网络错误" instead of them.
bool installChinese();

// Installs one more of Qt's Chinese catalogues by its name ("qtwebengine", "qtmultimedia"), once;
// calling it again does nothing. False when there is no application object or the catalogue is
// not installed. Main thread only.
bool install(const QString &catalogue);

} // namespace QtTranslations
