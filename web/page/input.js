// Fingers, the mouse and the wheel on the canvas, in CSS pixels of the canvas, to the game's one
// touch dispatcher; the page's own scrolling and zooming are kept out of the way.
"use strict";
var ClubroomInput = (function () {
  function attach(canvas, m) {
    function local(e) {
      var r = canvas.getBoundingClientRect();
      return [e.clientX - r.left, e.clientY - r.top];
    }
    function touches(kind) {
      return function (e) {
        e.preventDefault();
        for (var i = 0; i < e.changedTouches.length; i++) {
          var t = e.changedTouches[i], p = local(t);
          m._clubroom_touch(kind, t.identifier, p[0], p[1]);
        }
      };
    }
    var opts = { passive: false };
    canvas.addEventListener("touchstart", touches(0), opts);
    canvas.addEventListener("touchmove", touches(1), opts);
    canvas.addEventListener("touchend", touches(2), opts);
    canvas.addEventListener("touchcancel", touches(3), opts);
    canvas.addEventListener("mousedown", function (e) { var p = local(e); m._clubroom_mouse(0, e.button, p[0], p[1]); });
    window.addEventListener("mousemove", function (e) { var p = local(e); m._clubroom_mouse(1, e.button, p[0], p[1]); });
    window.addEventListener("mouseup", function (e) { var p = local(e); m._clubroom_mouse(2, e.button, p[0], p[1]); });
    canvas.addEventListener("wheel", function (e) {
      e.preventDefault();
      var p = local(e), dy = e.deltaY * (e.deltaMode === 1 ? 16 : e.deltaMode === 2 ? canvas.clientHeight : 1);
      m._clubroom_wheel(p[0], p[1], dy);
    }, opts);
    canvas.addEventListener("contextmenu", function (e) { e.preventDefault(); });
    backKey(m);
  }

  // The browser's back is the game's back key: the page keeps one history entry of its own in
  // front; a back the game takes puts it back, one the game does not take lets the browser go
  // back (leaving the game, as a phone's back does at the top). Escape is the back key too.
  function backKey(m) {
    history.pushState({ clubroom: true }, "");
    window.addEventListener("popstate", function () {
      if (m._clubroom_back()) history.pushState({ clubroom: true }, "");
      else history.back();
    });
    window.addEventListener("keydown", function (e) {
      if (e.key === "Escape" && !e.isComposing) m._clubroom_back();
    });
  }
  return { attach: attach };
})();
