// The topic page's own script. The app calls follow(n) after every load and every follow
// change; the follow control shows the state. The page's controls reach the app through the
// app's bridge script, which runs beside this one in a world the page cannot reach.
(function () {
    window.follow = function (n) {
        var followed = n ? 1 : 0;
        document.documentElement.setAttribute('data-followed', String(followed));
        var button = document.getElementById('follow');
        if (button) {
            button.textContent = followed ? '已关注' : '关注';
            button.className = followed ? 'followed' : '';
        }
    };
})();
