// The game's pictures in the page: fetched in the order the manifest gives (the splash, the
// loading screen and the menu first), decoded by the browser off the main thread, and handed to
// WebGL when the renderer asks. The page's file system holds only each picture's header, which is
// all the engine reads of it (its size).
"use strict";
var ClubroomPictures = (function () {
  var Unknown = 0, Loading = 1, Ready = 2, Failed = 3;

  function Pictures(list) {
    this.entries = new Map();
    this.order = [];
    for (var i = 0; i < list.length; i++) {
      var p = list[i];
      this.entries.set(p.path, { url: p.url, bytes: p.bytes, first: !!p.first, blob: null, fetching: null,
                                 bitmap: null, decoding: null, failed: false });
      this.order.push(p.path);
    }
    this.fetched = 0;       // bytes of pictures fetched so far
    this.onChange = null;   // told whenever a picture arrives or is decoded
  }

  Pictures.prototype.fetchBytes = function (path) {
    var e = this.entries.get(path);
    if (!e) return Promise.reject(new Error("no such picture " + path));
    if (e.blob) return Promise.resolve(e.blob);
    if (!e.fetching) {
      var self = this;
      e.fetching = fetch(e.url).then(function (r) {
        if (!r.ok) throw new Error(e.url + ": " + r.status);
        return r.blob();
      }).then(function (blob) {
        e.blob = blob;
        self.fetched += blob.size;
        if (self.onChange) self.onChange();
        return blob;
      });
      e.fetching.catch(function () { e.failed = true; if (self.onChange) self.onChange(); });
    }
    return e.fetching;
  };

  Pictures.prototype.decode = function (path) {
    var e = this.entries.get(path);
    if (!e) return Promise.reject(new Error("no such picture " + path));
    if (e.bitmap) return Promise.resolve(e.bitmap);
    if (!e.decoding) {
      var self = this;
      e.decoding = this.fetchBytes(path).then(function (blob) {
        // Premultiplied as the renderer blends; the pixels as stored, without colour management.
        return createImageBitmap(blob, { premultiplyAlpha: "premultiply", colorSpaceConversion: "none" });
      }).then(function (bitmap) {
        e.bitmap = bitmap;
        e.decoding = null;
        if (self.onChange) self.onChange();
        return bitmap;
      }, function (err) {
        e.failed = true;
        e.decoding = null;
        console.warn("pictures: " + path + ": " + err);
        if (self.onChange) self.onChange();
        throw err;
      });
    }
    return e.decoding;
  };

  Pictures.prototype.state = function (path) {
    var e = this.entries.get(path);
    if (!e || e.failed) return Failed;
    if (e.bitmap) return Ready;
    if (e.decoding) return Loading;
    return Unknown;
  };

  Pictures.prototype.request = function (path) {
    this.decode(path).catch(function () {});
  };

  Pictures.prototype.upload = function (path, gl) {
    var e = this.entries.get(path);
    if (!e || !e.bitmap) return false;
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, e.bitmap);
    // The texture holds it now; should the renderer let the texture go, the bytes decode again.
    e.bitmap.close();
    e.bitmap = null;
    return gl.getError() === gl.NO_ERROR;
  };

  // The pictures the first screens show, decoded; resolves when all are (failures included).
  Pictures.prototype.decodeFirst = function () {
    var self = this;
    return Promise.all(this.order.filter(function (p) { return self.entries.get(p).first; }).map(function (p) {
      return self.decode(p).catch(function () {});
    }));
  };

  Pictures.prototype.decodeAll = function () {
    var self = this;
    return Promise.all(this.order.map(function (p) { return self.decode(p).catch(function () {}); }));
  };

  // Everything else is fetched in the background, a few at a time, in the manifest's order.
  Pictures.prototype.fetchRest = function (parallel) {
    var queue = this.order.slice(), self = this;
    function next() {
      var path = queue.shift();
      if (!path) return Promise.resolve();
      return self.fetchBytes(path).catch(function () {}).then(next);
    }
    var workers = [];
    for (var i = 0; i < parallel; i++) workers.push(next());
    return Promise.all(workers);
  };

  Pictures.prototype.firstBytes = function () {
    var n = 0;
    this.entries.forEach(function (e) { if (e.first) n += e.bytes; });
    return n;
  };

  return Pictures;
})();
