// The topic page's side of the app bridge. The app calls follow(n) after every load and every
// follow change; the page's report, like and follow controls ask the app through navigations
// to "js:" and "follow:" links.
(function () {
    var followed = 0;

    window.follow = function (n) {
        followed = n ? 1 : 0;
        document.documentElement.setAttribute('data-followed', String(followed));
        var button = document.getElementById('follow');
        if (button) {
            button.textContent = followed ? '已关注' : '关注';
            button.className = followed ? 'followed' : '';
        }
    };

    document.addEventListener('click', function (event) {
        var target = event.target;
        var control = target && target.closest ? target.closest('[data-action], #follow') : null;
        if (!control)
            return;
        event.preventDefault();
        if (control.id === 'follow') {
            window.location.href = 'follow:' + followed;
            return;
        }
        window.location.href = 'js:?action=' + encodeURIComponent(control.getAttribute('data-action'))
            + '&id=' + encodeURIComponent(control.getAttribute('data-id') || '');
    }, true);
})();
