// The topic page's follow drawing, run in the app's own script world after the bridge (the
// page's own scripts do not run). The app calls follow(n) there after every load and every
// follow change: the follow control shows the state, and the bridge sends it with the control.
(function () {
    window.follow = function (n) {
        var followed = n ? 1 : 0;
        window.zhituBridge.setFollowed(followed);
        document.documentElement.setAttribute('data-followed', String(followed));
        var button = document.getElementById('follow');
        if (button) {
            button.textContent = followed ? '已关注' : '关注';
            button.className = followed ? 'followed' : '';
        }
    };
})();
