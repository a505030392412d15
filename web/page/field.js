// The hidden text field: while the game edits a box, the field has the focus, so the phone's
// keyboard and input methods type into it; what arrives goes to the game and the field is
// emptied again. An input method's pre-edit text is shown by the game as it composes.
"use strict";
var ClubroomField = (function () {
  function Field(element, module) {
    this.el = element;
    this.m = module;
    this.composing = false;
    var self = this;
    element.addEventListener("compositionstart", function () { self.composing = true; });
    element.addEventListener("compositionupdate", function (e) { self.call("_clubroom_field_composing", e.data || ""); });
    element.addEventListener("compositionend", function (e) {
      self.composing = false;
      element.value = "";
      if (e.data) self.call("_clubroom_field_committed", e.data);
      else self.call("_clubroom_field_composing", "");
    });
    element.addEventListener("input", function (e) {
      if (self.composing || e.isComposing) return;
      var text = element.value;
      element.value = "";
      if (text) self.call("_clubroom_field_committed", text);
    });
    element.addEventListener("keydown", function (e) {
      if (self.composing || e.isComposing || e.keyCode === 229) return;
      if (e.key === "Enter") {
        e.preventDefault();
        self.m._clubroom_field_enter();
      } else if (e.key === "Backspace" && element.value === "") {
        e.preventDefault();
        self.m._clubroom_field_backspace();
      }
    });
    element.addEventListener("blur", function () { self.m._clubroom_field_blurred(); });
  }

  Field.prototype.call = function (name, text) {
    var n = this.m.lengthBytesUTF8(text) + 1, p = this.m._malloc(n);
    this.m.stringToUTF8(text, p, n);
    this.m[name](p);
    this.m._free(p);
  };

  Field.prototype.focus = function () {
    this.el.value = "";
    this.composing = false;
    this.el.focus({ preventScroll: true });
  };

  Field.prototype.blur = function () {
    this.el.blur();
    this.el.value = "";
  };

  // What a keyboard does in the focused field: the text goes in as one insertion, then Enter.
  Field.prototype.typeAndEnter = function (text) {
    if (document.activeElement !== this.el) return;
    document.execCommand("insertText", false, text);
    this.el.dispatchEvent(new KeyboardEvent("keydown", { key: "Enter", code: "Enter", bubbles: true, cancelable: true }));
  };

  return Field;
})();
