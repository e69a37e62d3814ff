"use strict";
// The clip-art browser: one player per clip, each in its frame at the place
// the host gives. A left press on a clip is reported to the host and goes
// on to the clip; a right press never reaches it. Clips are outside input:
// they get no script access.
(function () {
  const panels = [];

  function report(kind, index) {
    console.info("lumivox-clipart:" + kind + ":" + index);
  }

  function decodeBase64(text) {
    const binary = atob(text);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  function swallow(event) {
    event.preventDefault();
    event.stopImmediatePropagation();
  }

  function newPanel(index, left, top) {
    const panel = document.createElement("div");
    panel.className = "panel";
    panel.style.left = left + "px";
    panel.style.top = top + "px";
    const inner = document.createElement("div");
    inner.className = "inner";
    panel.appendChild(inner);
    // Capturing on the frame runs before anything inside it.
    panel.addEventListener(
      "pointerdown",
      (event) => {
        if (event.button === 0) report("select", index);
        else if (event.button === 2) swallow(event);
      },
      true
    );
    panel.addEventListener("mousedown", (event) => { if (event.button === 2) swallow(event); }, true);
    panel.addEventListener("contextmenu", swallow, true);
    return panel;
  }

  function play(inner, index, base64) {
    if (!window.RufflePlayer || !base64) return;
    const player = window.RufflePlayer.newest().createPlayer();
    inner.appendChild(player);
    const api = player.ruffle();
    api
      .load({
        data: decodeBase64(base64),
        autoplay: "on",
        unmuteOverlay: "hidden",
        splashScreen: false,
        letterbox: "off",
        allowScriptAccess: false,
        contextMenu: "off",
        scale: "exactFit",
        preferredRenderer: "canvas",
        logLevel: "error",
      })
      .then(() => {
        api.volume = 0;
        report("loaded", index);
      })
      .catch(() => report("failed", index));
  }

  window.clipart = {
    setFace(color) {
      document.documentElement.style.setProperty("--face", color);
      return true;
    },

    clear() {
      for (const panel of panels) if (panel) panel.remove();
      panels.length = 0;
      return true;
    },

    add(index, left, top, base64) {
      const panel = newPanel(index, left, top);
      document.body.appendChild(panel);
      panels[index] = panel;
      play(panel.firstChild, index, base64);
      return true;
    },

    frame(index, on) {
      const panel = panels[index];
      if (!panel) return false;
      panel.classList.toggle("selected", !!on);
      return true;
    },

    // For tests: where each frame is and how it looks.
    describe() {
      return JSON.stringify(
        panels.map((panel) => {
          const style = getComputedStyle(panel);
          return {
            left: panel.offsetLeft,
            top: panel.offsetTop,
            width: panel.offsetWidth,
            height: panel.offsetHeight,
            padding: style.paddingLeft,
            background: style.backgroundColor,
            players: panel.querySelectorAll("ruffle-player").length,
          };
        })
      );
    },

    // For tests: a mouse press in the middle of a clip, as the pointer would
    // give it; answers whether it reached the clip (was not swallowed).
    press(index, button) {
      const panel = panels[index];
      if (!panel) return false;
      const box = panel.getBoundingClientRect();
      const target = panel.querySelector("ruffle-player") || panel.firstChild;
      const init = {
        bubbles: true,
        cancelable: true,
        composed: true,
        clientX: box.left + box.width / 2,
        clientY: box.top + box.height / 2,
        button: button,
        buttons: button === 2 ? 2 : 1,
        pointerId: 1,
        pointerType: "mouse",
        isPrimary: true,
      };
      let reached = false;
      const seen = () => { reached = true; };
      target.addEventListener("pointerdown", seen);
      target.dispatchEvent(new PointerEvent("pointerdown", init));
      target.removeEventListener("pointerdown", seen);
      return reached;
    },
  };
})();
