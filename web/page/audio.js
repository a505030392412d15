// Web Audio for the game: one music track and effects, each through its own gain. A page may not
// sound before the player touches it: the context is resumed on the first touch, click or key,
// and the game is told then. While the page is hidden the context is suspended.
"use strict";
var ClubroomAudio = (function () {
  function Audio(urlOf) {
    this.urlOf = urlOf;
    var Context = window.AudioContext || window.webkitAudioContext;
    this.ctx = Context ? new Context() : null;
    this.buffers = new Map();
    this.effects = new Map();
    this.music = null;     // { path, loop, source }
    this.musicWanted = null;
    this.unlocked = false;
    if (!this.ctx) return;
    this.musicGain = this.ctx.createGain();
    this.effectsGain = this.ctx.createGain();
    this.musicGain.connect(this.ctx.destination);
    this.effectsGain.connect(this.ctx.destination);
  }

  Audio.prototype.listenForUnlock = function (target, onUnlocked) {
    var self = this;
    function unlock() {
      if (self.unlocked || !self.ctx) return;
      self.ctx.resume().then(function () {
        if (self.unlocked) return;
        self.unlocked = true;
        ["touchstart", "touchend", "mousedown", "keydown"].forEach(function (t) {
          target.removeEventListener(t, unlock, true);
        });
        onUnlocked();
      });
    }
    ["touchstart", "touchend", "mousedown", "keydown"].forEach(function (t) {
      target.addEventListener(t, unlock, true);
    });
  };

  Audio.prototype.load = function (path) {
    if (!this.ctx) return Promise.reject(new Error("no Web Audio"));
    var b = this.buffers.get(path);
    if (b) return b;
    var ctx = this.ctx, url = this.urlOf(path);
    b = url ? fetch(url).then(function (r) {
      if (!r.ok) throw new Error(url + ": " + r.status);
      return r.arrayBuffer();
    }).then(function (bytes) {
      return new Promise(function (resolve, reject) { ctx.decodeAudioData(bytes, resolve, reject); });
    }) : Promise.reject(new Error("no sound " + path));
    b.catch(function (e) { console.warn("audio: " + path + ": " + e); });
    this.buffers.set(path, b);
    return b;
  };

  Audio.prototype.playMusic = function (path, loop) {
    this.stopMusic();
    var self = this, wanted = { path: path, loop: loop, source: null };
    this.music = wanted;
    this.load(path).then(function (buffer) {
      if (self.music !== wanted) return;  // another track was asked for meanwhile
      var s = self.ctx.createBufferSource();
      s.buffer = buffer;
      s.loop = loop;
      s.connect(self.musicGain);
      s.start();
      wanted.source = s;
    }, function () {});
  };

  Audio.prototype.stopMusic = function () {
    if (this.music && this.music.source) this.music.source.stop();
    this.music = null;
  };

  Audio.prototype.setMusicVolume = function (v) { if (this.ctx) this.musicGain.gain.value = v; };
  Audio.prototype.setEffectsVolume = function (v) { if (this.ctx) this.effectsGain.gain.value = v; };

  Audio.prototype.playEffect = function (id, path, loop, pitch, pan, gain) {
    var self = this;
    this.load(path).then(function (buffer) {
      var s = self.ctx.createBufferSource();
      s.buffer = buffer;
      s.loop = loop;
      s.playbackRate.value = pitch;
      var g = self.ctx.createGain();
      g.gain.value = gain;
      var last = g;
      if (self.ctx.createStereoPanner) {
        var p = self.ctx.createStereoPanner();
        p.pan.value = pan;
        g.connect(p);
        last = p;
      }
      s.connect(g);
      last.connect(self.effectsGain);
      s.onended = function () { self.effects.delete(id); };
      self.effects.set(id, s);
      s.start();
    }, function () {});
  };

  Audio.prototype.stopEffect = function (id) {
    var s = this.effects.get(id);
    if (s) s.stop();
    this.effects.delete(id);
  };

  Audio.prototype.stopAllEffects = function () {
    this.effects.forEach(function (s) { s.stop(); });
    this.effects.clear();
  };

  Audio.prototype.suspend = function () { if (this.ctx) this.ctx.suspend(); };
  Audio.prototype.resume = function () { if (this.ctx && this.unlocked) this.ctx.resume(); };

  return Audio;
})();
