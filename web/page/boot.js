// Starts the game in the page: the manifest, then the boot pack (every table, layout, atlas
// list, font and picture header; no pixels) into the page's file system under /content, the
// save from IndexedDB under /save, with a progress bar; then the game itself, while the pictures
// of the first screens are fetched and decoded. The other pictures follow once the first frame
// is up.
"use strict";
(function () {
  var started = performance.now();
  var params = new URLSearchParams(location.search);
  var loading = document.getElementById("loading"), fill = document.getElementById("fill");
  var canvas = document.getElementById("screen");
  var timings = { firstFrameMs: null, menuMs: null, scenes: [] };

  function showProgress(fraction, text) {
    loading.hidden = false;
    fill.style.width = Math.round(Math.max(0, Math.min(1, fraction)) * 100) + "%";
    if (text) document.getElementById("loadingText").textContent = text;
  }
  function problem(text) {
    loading.hidden = true;
    var p = document.createElement("div");
    p.id = "problem";
    p.textContent = text;
    document.body.appendChild(p);
  }

  var Module = window.Module = {
    canvas: canvas,
    noInitialRun: false,
    print: function (t) { console.log(t); },
    printErr: function (t) { console.warn(t); },
    locateFile: function (name) { return name; },
    onAbort: function (what) { problem("游戏出了问题，请重新打开页面。"); console.error("aborted: " + what); },
  };

  var page = Module.page = {
    timings: timings,
    driver: params.has("driver"),
    holding: 0,
    scriptOutput: "",
    // The game's own calls.
    hold: function (pending) {
      page.holding = pending;
      if (pending > 0) showProgress(1 - pending / Math.max(pending, 8), "正在载入…");
      else loading.hidden = true;
    },
    // The time the program took for each of the last frames (logic and drawing, in ms).
    frameTimes: [],
    frameTime: function (ms) {
      page.frameTimes.push(ms);
      if (page.frameTimes.length > 600) page.frameTimes.shift();
    },
    frameShown: function () {
      if (timings.firstFrameMs !== null) return;
      timings.firstFrameMs = performance.now() - started;
      loading.hidden = true;
      // The other screens' pictures come once the first screen is up, not before it.
      page.pictures.fetchRest(4);
    },
    sceneChanged: function (name) {
      timings.scenes.push([name, performance.now() - started]);
      if (name === "MenuScene" && timings.menuMs === null) timings.menuMs = performance.now() - started;
    },
    openUrl: function (url) {
      window.open(url, "_blank", "noopener,noreferrer");
    },
    share: function (text, url, done) {
      var data = { text: text };
      if (url) data.url = url;
      if (navigator.share) {
        navigator.share(data).then(done, done);
        return "share";
      }
      // No share sheet: the text goes to the clipboard and the link opens, so it can be pasted there.
      var copied = navigator.clipboard ? navigator.clipboard.writeText(text + (url ? "\n" + url : "")) : Promise.reject();
      copied.then(function () { page.toast("已复制，可以粘贴分享"); }, function () {});
      if (url) page.openUrl(url);
      setTimeout(done, 0);
      return "copy";
    },
    toast: function (text) {
      var t = document.createElement("div");
      t.textContent = text;
      t.style.cssText = "position:fixed;left:50%;bottom:12%;transform:translateX(-50%);background:rgba(0,0,0,.75);" +
                        "color:#fff;padding:8px 14px;border-radius:6px;font:14px sans-serif;pointer-events:none";
      document.body.appendChild(t);
      setTimeout(function () { t.remove(); }, 2000);
    },
    writePng: function (path, rgba, w, h) {
      var c = document.createElement("canvas");
      c.width = w;
      c.height = h;
      var ctx = c.getContext("2d");
      ctx.putImageData(new ImageData(new Uint8ClampedArray(rgba), w, h), 0, 0);
      var data = atob(c.toDataURL("image/png").split(",")[1]), bytes = new Uint8Array(data.length);
      for (var i = 0; i < data.length; i++) bytes[i] = data.charCodeAt(i);
      Module.FS.writeFile(path, bytes);
      return true;
    },
    // The script driver in the page: runs a script from the page's file system to its end.
    runScript: function (path, options) {
      options = options || {};
      var code = Module.ccall("clubroom_run_script", "number", ["string", "number", "number"],
                              [path, options.now || 0, options.seed || 1]);
      return { code: code, output: page.scriptOutput };
    },
  };

  function fetchWithProgress(url, bytes, onProgress) {
    return fetch(url).then(function (r) {
      if (!r.ok) throw new Error(url + ": " + r.status);
      if (!r.body || !r.body.getReader) return r.arrayBuffer();
      var reader = r.body.getReader(), parts = [], got = 0;
      function pump() {
        return reader.read().then(function (step) {
          if (step.done) {
            var all = new Uint8Array(got), at = 0;
            parts.forEach(function (p) { all.set(p, at); at += p.length; });
            return all.buffer;
          }
          parts.push(step.value);
          got += step.value.length;
          onProgress(got / bytes);
          return pump();
        });
      }
      return pump();
    });
  }

  function writeBootFiles(FS, pack, files) {
    var bytes = new Uint8Array(pack);
    files.forEach(function (f) {
      var path = "/content/" + f[0], dir = path.slice(0, path.lastIndexOf("/"));
      FS.mkdirTree(dir);
      FS.writeFile(path, bytes.subarray(f[1], f[1] + f[2]));
    });
  }

  function start(manifest) {
    var pictures = page.pictures = new ClubroomPictures(manifest.pictures);
    var sounds = manifest.sounds;
    page.audio = new ClubroomAudio(function (path) { return sounds[path] || null; });
    page.http = new ClubroomNet(Module);
    var bootDone = 0, firstDone = 0, firstBytes = pictures.firstBytes();
    function progress() {
      var total = manifest.boot.bytes + firstBytes;
      showProgress((bootDone * manifest.boot.bytes + Math.min(pictures.fetched, firstBytes)) / total);
    }
    pictures.onChange = progress;
    showProgress(0);
    var pack = fetchWithProgress(manifest.boot.url, manifest.boot.bytes, function (f) { bootDone = f; progress(); });
    // The first screens' pictures start at once; the game need not wait for them, since a frame
    // whose pictures have not arrived is held (with this bar) until they have.
    if (!page.driver) pictures.decodeFirst();
    Module.preRun = [function () {
      Module.addRunDependency("content");
      pack.then(function (bytes) {
        writeBootFiles(Module.FS, bytes, manifest.boot.files);
        page.save = new ClubroomSave(Module, "/save");
        page.save.askToPersist();
        page.save.mount(function (err) {
          if (err) console.warn("save: cannot read the saved game: " + err);
          Module.removeRunDependency("content");
        });
      }, function (e) {
        problem("无法载入游戏，请检查网络后重新打开页面。");
        console.error(e);
      });
    }];
    Module.onRuntimeInitialized = function () {
      page.field = new ClubroomField(document.getElementById("field"), Module);
      if (page.driver) return;
      ClubroomInput.attach(canvas, Module);
      page.audio.listenForUnlock(window, function () { Module._clubroom_audio_unlocked(); });
      document.addEventListener("visibilitychange", function () { Module._clubroom_visibility(document.hidden ? 1 : 0); });
      window.addEventListener("pagehide", function () { Module._clubroom_visibility(1); });
      window.addEventListener("resize", resize);
      resize();
    };
    var script = document.createElement("script");
    script.src = "clubroom.js";
    script.onerror = function () { problem("无法载入游戏，请重新打开页面。"); };
    document.body.appendChild(script);
  }

  function resize() {
    var ratio = window.devicePixelRatio || 1;
    var w = Math.round(canvas.clientWidth * ratio), h = Math.round(canvas.clientHeight * ratio);
    if (canvas.width !== w || canvas.height !== h) {
      canvas.width = w;
      canvas.height = h;
    }
    if (Module._clubroom_resized) Module._clubroom_resized(w, h, ratio);
  }
  page.resize = resize;

  fetch("manifest.json").then(function (r) {
    if (!r.ok) throw new Error("manifest.json: " + r.status);
    return r.json();
  }).then(start, function (e) {
    problem("无法载入游戏，请检查网络后重新打开页面。");
    console.error(e);
  });
})();
