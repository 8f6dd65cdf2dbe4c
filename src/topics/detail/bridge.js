// The topic page's controls as the app hears them. This runs in the app's own script world: it
// shares the page's document, but no script of the page runs (the page's policy forbids them),
// and one that did could neither read nor call anything here. Only the learner's own
// activation of a like, report or follow control or of a web link reaches the app, as the
// control's link posted over the app world's channel (zhituApp.post), which the page cannot
// see. An activation is a click or tap on the control, or Enter or Space that went down and up
// on a control that the keyboard's focus (Tab) reached; Space elsewhere scrolls, as always.
// The app completes this with its configuration: ({"followed": 0 or 1}).
(function (config) {
    var followed = config.followed ? 1 : 0;
    var controls = '[data-action], #follow, a[href]';
    var tabbing = false; // a Tab key is down: focus that moves now is the keyboard's
    var keyboardFocus = null; // the element that the keyboard's focus reached and still holds
    var pressed = null; // Enter or Space went down on keyboardFocus: {target, key}
    var clicked = null; // the control whose pointer click last reached the app

    // The app tells the follow state here: a page cannot flip what its follow control sends.
    window.zhituBridge = {
        setFollowed: function (n) {
            followed = n ? 1 : 0;
        }
    };

    function controlOf(target) {
        return target instanceof Element ? target.closest(controls) : null;
    }

    function linkOf(control) {
        if (!control)
            return null;
        if (control.id === 'follow')
            return 'follow:' + followed;
        var action = control.getAttribute('data-action');
        if (action !== null) {
            return 'js:?action=' + encodeURIComponent(action) + '&id='
                + encodeURIComponent(control.getAttribute('data-id') || '');
        }
        // The server may draw a like or report as a link of the page's own kind, "js:?...":
        // the app reads it as written, as it reads a data-action control.
        var written = String(control.getAttribute('href') || '').trim();
        if (/^js:/i.test(written))
            return written;
        var href = String(control.href || '');
        return /^https?:\/\//i.test(href) ? href : null;
    }

    // A click or tap of the learner. Clicks that a key makes (detail 0: Enter on a link, Space
    // on a button) are no pointer's: keys count only by the rule below. A double click comes
    // as a click of detail 1, one of detail 2 and a dblclick: the further clicks of a multiple
    // click on the control whose click counted are no new activation.
    window.addEventListener('click', function (event) {
        var control = controlOf(event.target);
        var link = linkOf(control);
        if (!link)
            return;
        event.preventDefault(); // the app opens links, never the page
        if (!event.isTrusted || event.detail < 1)
            return;
        if (event.detail > 1 && control === clicked)
            return;
        clicked = control;
        zhituApp.post(link);
    }, true);

    window.addEventListener('keydown', function (event) {
        if (!event.isTrusted)
            return;
        if (event.key === 'Tab') {
            tabbing = true;
            return;
        }
        if (event.key !== 'Enter' && event.key !== ' ') {
            pressed = null;
            return;
        }
        if (event.target !== keyboardFocus || !linkOf(controlOf(event.target))) {
            pressed = null;
            return;
        }
        event.preventDefault(); // no scrolling and no click of the engine's own
        if (!event.repeat)
            pressed = {target: event.target, key: event.key};
    }, true);

    window.addEventListener('keyup', function (event) {
        if (!event.isTrusted)
            return;
        if (event.key === 'Tab') {
            tabbing = false;
            return;
        }
        var down = pressed;
        pressed = null;
        if (!down || down.key !== event.key || event.target !== down.target
            || down.target !== keyboardFocus)
            return;
        event.preventDefault();
        var link = linkOf(controlOf(down.target));
        if (link)
            zhituApp.post(link);
    }, true);

    // Focus that Tab moves is the keyboard's; focus coming back to the element that had it
    // (the window was away) stays so; any other (a click, the page's own) is not.
    window.addEventListener('focusin', function (event) {
        if (!event.isTrusted)
            return;
        if (tabbing)
            keyboardFocus = event.target;
        else if (event.target !== keyboardFocus)
            keyboardFocus = null;
    }, true);

    // A pointer takes over from the keyboard: after a tap on a control, Space scrolls.
    function pointerDown(event) {
        if (!event.isTrusted)
            return;
        keyboardFocus = null;
        pressed = null;
        tabbing = false;
    }
    window.addEventListener('mousedown', pointerDown, true);
    window.addEventListener('pointerdown', pointerDown, true);
    window.addEventListener('touchstart', pointerDown, true);
    // A key let go outside the window never comes back up here.
    window.addEventListener('blur', function (event) {
        if (event.isTrusted && event.target === window) {
            tabbing = false;
            pressed = null;
        }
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
