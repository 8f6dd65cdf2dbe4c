// The topic page's controls as the app hears them. This runs in the app's own script world: it
// shares the page's document, but the page's scripts can neither read the token in `config` nor
// call in here. Only the learner's own activation (a click, a tap, or Enter or Space on a
// focused control) of a like, report or follow control or of a web link reaches the app, as a
// navigation to "zhitu-bridge:" + token + "/" + the control's link, percent-encoded. Events that a
// script makes are not trusted, and a script's own navigations carry no token.
// The app completes this with its configuration: ({"token": ..., "followed": 0 or 1}).
(function (config) {
    var followed = config.followed ? 1 : 0;
    var controls = '[data-action], #follow, a[href]';

    // The app tells the follow state here too: a page cannot flip what its follow control says.
    window.zhituBridge = {
        setFollowed: function (n) {
            followed = n ? 1 : 0;
        }
    };

    function linkOf(control) {
        if (control.id === 'follow')
            return 'follow:' + followed;
        var action = control.getAttribute('data-action');
        if (action !== null) {
            return 'js:?action=' + encodeURIComponent(action) + '&id='
                + encodeURIComponent(control.getAttribute('data-id') || '');
        }
        var href = String(control.href || '');
        return /^https?:\/\//i.test(href) ? href : null;
    }

    function activate(event) {
        if (!event.isTrusted || !(event.target instanceof Element))
            return;
        var control = event.target.closest(controls);
        var link = control ? linkOf(control) : null;
        if (!link)
            return;
        event.preventDefault(); // the app opens links, never the page
        window.location.href = 'zhitu-bridge:' + config.token + '/' + encodeURIComponent(link);
    }

    window.addEventListener('click', activate, true);
    window.addEventListener('keydown', function (event) {
        if (event.key === 'Enter' || event.key === ' ')
            activate(event);
    }, true);

    // Controls that are not links or buttons take the keyboard's focus too.
    document.addEventListener('DOMContentLoaded', function () {
        document.querySelectorAll('[data-action], #follow').forEach(function (control) {
            if (!control.hasAttribute('tabindex') && !control.matches('a[href], button'))
                control.setAttribute('tabindex', '0');
            if (!control.hasAttribute('role'))
                control.setAttribute('role', 'button');
        });
    });
})
