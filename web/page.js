// SPDX-License-Identifier: MIT
// The page around the demo: scales the canvas by whole pixels (or down to fit a narrower
// window), copies what changed on the screen to it every 10 ms, hands keys to the demo, and
// offers Stop and Full screen, then Run again once the demo has ended.
"use strict";

const swirlPage = (() => {
  const canvas = document.getElementById("screen");
  const stage = document.getElementById("stage");
  const status = document.getElementById("status");
  const context = canvas.getContext("2d", { alpha: false });
  const width = 320, height = 200;
  let refreshTimer = 0, running = false, strings = 0;

  // The largest whole factor that fits, so every screen pixel is a crisp square; where even
  // 320 × 200 does not fit (a phone held upright), as large as fits, in the same shape.
  function fit() {
    const room = Math.min(stage.clientWidth / width, stage.clientHeight / height);
    const factor = room >= 1 ? Math.floor(room) : room > 0 ? room : 1;
    canvas.style.width = `${width * factor}px`;
    canvas.style.height = `${height * factor}px`;
  }

  // The demo keeps the whole picture in RGBA in its own memory; the canvas takes only the
  // rectangles whose colours changed, each as a dirty rectangle of that one picture.
  let picture = null;
  function refresh() {
    const count = Module._swirl_refresh();
    if (count <= 0) return;
    const heap = Module.HEAPU8.buffer;
    if (!picture || picture.data.buffer !== heap) {
      picture = new ImageData(new Uint8ClampedArray(heap, Module._swirl_pixels(), width * height * 4), width, height);
    }
    const rects = new Int16Array(heap, Module._swirl_damage(), count * 4);
    for (let i = 0; i < count * 4; i += 4) context.putImageData(picture, 0, 0, rects[i], rects[i + 1], rects[i + 2], rects[i + 3]);
  }

  function toggleFullScreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else stage.requestFullscreen().catch(() => {});
  }

  // Strings go to the demo through one buffer of its memory; nothing is allocated per key.
  function put(text, offset) {
    Module.stringToUTF8(text, strings + offset, 64);
    return strings + offset;
  }

  // What each key types without Shift on the layout in use, where the browser tells it
  // (Chromium): Ctrl's code is of that character, whatever Shift makes the key type.
  let layout = null;
  if (navigator.keyboard && navigator.keyboard.getLayoutMap) {
    navigator.keyboard.getLayoutMap().then((map) => { layout = map; }, () => {});
  }

  // The key rules are the demo's own; the page only says what the browser reported. The
  // demo's answer: bit 0, it takes the key; bit 1, the key switches to full screen and back.
  function onKeyDown(event) {
    if (!running) return;
    const altGraph = event.getModifierState("AltGraph");
    const unshifted = (layout && layout.get(event.code)) || "";
    const answer = Module._swirl_key_down(put(event.key, 0), put(event.code, 64), put(unshifted, 128),
                                          event.shiftKey ? 1 : 0, event.ctrlKey ? 1 : 0, event.altKey ? 1 : 0,
                                          altGraph ? 1 : 0, event.repeat ? 1 : 0);
    if (answer & 2) toggleFullScreen();
    if (answer) event.preventDefault();
  }

  function onKeyUp(event) {
    if (running) Module._swirl_key_up(put(event.code, 64));
  }

  return {
    started() {
      running = true;
      strings = Module._malloc(192);
      fit();
      refresh();
      refreshTimer = setInterval(refresh, 10);
      status.textContent = "Running: press a key, or Stop, to end it.";
      window.addEventListener("keydown", onKeyDown);
      window.addEventListener("keyup", onKeyUp);
      window.addEventListener("blur", () => running && Module._swirl_focus_lost());
    },
    ended() {
      running = false;
      clearInterval(refreshTimer);
      refresh();  // the last picture stays
      document.body.dataset.ended = "true";
      status.textContent = "The demo has ended.";
      document.getElementById("stop").disabled = true;
      // Nothing is left to show full screen, and Run again lives in the bar below it.
      document.getElementById("full").disabled = true;
      if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
      document.getElementById("again").hidden = false;
    },
    stop() {
      if (running) Module._swirl_close_request();
    },
    toggleFullScreen,
    fit,
  };
})();

var Module = {
  print: () => {},
  printErr: (text) => console.warn(text),
  onAbort: (reason) => {
    if (location.protocol === "file:") return;  // the page already says why
    document.getElementById("status").textContent = `The demo could not start: ${reason}`;
  },
};

// Opened from disk, the browser will not fetch swirl.wasm beside the page, so it would say
// "Loading…" for ever: say what to run instead.
// Nor is there anything to stop or show full screen.
if (location.protocol === "file:") {
  document.body.dataset.needsServer = "true";
  document.getElementById("status").textContent =
    "This page must come from a web server: browsers do not load swirl.wasm from a file. " +
    "Put its folder on one, or, in swirl's source, run scripts/web and open the address it prints " +
    "(http://127.0.0.1:8000/).";
  document.getElementById("stop").disabled = true;
  document.getElementById("full").disabled = true;
}

// The demo's state lives for one run of its program: running it again is loading it again.
document.getElementById("again").addEventListener("click", () => location.reload());

document.getElementById("stop").addEventListener("click", () => swirlPage.stop());
document.getElementById("full").addEventListener("click", () => swirlPage.toggleFullScreen());
window.addEventListener("resize", () => swirlPage.fit());
document.addEventListener("fullscreenchange", () => swirlPage.fit());
swirlPage.fit();  // before the demo starts too, and when it cannot
