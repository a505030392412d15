// The save folder (/save) lives in the page's memory and is copied to IndexedDB: loaded once
// before the game starts, copied after every committed write and when the page is hidden or
// closed (the game decides when; see SaveSync). The browser is asked to keep it.
"use strict";
var ClubroomSave = (function () {
  function Save(module, folder) {
    this.m = module;
    this.folder = folder;
    this.syncs = 0;         // completed copies, for the tests
    this.pending = 0;       // copies started and not yet ended
    this.persisted = null;  // what navigator.storage.persist() answered
  }

  // Mounts the folder and loads what IndexedDB holds; `done(error)`.
  Save.prototype.mount = function (done) {
    var FS = this.m.FS;
    try { FS.mkdir(this.folder); } catch (e) { /* already there */ }
    FS.mount(this.m.IDBFS, {}, this.folder);
    FS.syncfs(true, function (err) { done(err || null); });
  };

  Save.prototype.askToPersist = function () {
    var self = this;
    if (navigator.storage && navigator.storage.persist)
      navigator.storage.persist().then(function (granted) { self.persisted = granted; }, function () {});
  };

  // The copy starts once the program has returned to the browser: syncfs lists the folder when
  // it starts, and a file the same frame removes later (the store's log at its close) would
  // make the copy fail.
  Save.prototype.sync = function () {
    var self = this;
    this.pending++;
    setTimeout(function () { self.copy(); }, 0);
  };

  Save.prototype.copy = function () {
    var self = this;
    this.m.FS.syncfs(false, function (err) {
      self.pending--;
      if (err) console.warn("save: copy to IndexedDB failed: " + err);
      else self.syncs++;
      self.m._clubroom_sync_finished(err ? 0 : 1);
    });
  };

  return Save;
})();
