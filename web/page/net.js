// HTTP for the game through fetch(). Answers go back to the game by the request's id; the game
// hands them to its frame loop. The configured host must allow this page's origin (CORS).
"use strict";
var ClubroomNet = (function () {
  function utf8Base64(text) {
    var bytes = new TextEncoder().encode(text), s = "";
    for (var i = 0; i < bytes.length; i++) s += String.fromCharCode(bytes[i]);
    return btoa(s);
  }

  function Net(module) {
    this.m = module;
    this.controllers = new Map();
  }

  Net.prototype.answer = function (id, status, body, error) {
    var m = this.m, n = body ? body.length : 0;
    var bodyPtr = m._malloc(Math.max(n, 1));
    if (n) m.HEAPU8.set(body, bodyPtr);
    var errLen = m.lengthBytesUTF8(error) + 1, errPtr = m._malloc(errLen);
    m.stringToUTF8(error, errPtr, errLen);
    m._clubroom_fetch_answered(id, status, bodyPtr, n, errPtr);
    m._free(bodyPtr);
    m._free(errPtr);
  };

  Net.prototype.fetch = function (id, url, method, headerLines, body, timeoutSeconds, user, password) {
    var headers = new Headers(), self = this;
    headerLines.split("\n").forEach(function (line) {
      var colon = line.indexOf(":");
      if (colon > 0) headers.append(line.slice(0, colon).trim(), line.slice(colon + 1).trim());
    });
    if (user) headers.set("Authorization", "Basic " + utf8Base64(user + ":" + password));
    var controller = new AbortController(), timedOut = false;
    var timer = setTimeout(function () { timedOut = true; controller.abort(); }, timeoutSeconds * 1000);
    this.controllers.set(id, controller);
    var init = { method: method, headers: headers, signal: controller.signal, redirect: "manual", credentials: "omit" };
    if (method === "POST") init.body = body;
    var status = 0;
    fetch(url, init).then(function (r) {
      status = r.status;
      return r.arrayBuffer();
    }).then(function (bytes) {
      self.finish(id, timer);
      if (status === 0) self.answer(id, 0, null, "redirects are not followed");
      else self.answer(id, status, new Uint8Array(bytes), "");
    }, function (e) {
      if (!self.finish(id, timer)) return;  // aborted by the game: it wants no answer
      self.answer(id, 0, null, timedOut ? "timed out after " + timeoutSeconds + " s" : String(e.message || e));
    });
  };

  // True when the request was still the game's (not aborted by it).
  Net.prototype.finish = function (id, timer) {
    clearTimeout(timer);
    var known = this.controllers.has(id);
    this.controllers.delete(id);
    return known;
  };

  Net.prototype.abort = function (id) {
    var c = this.controllers.get(id);
    this.controllers.delete(id);
    if (c) c.abort();
  };

  return Net;
})();
