"use strict";
// The page side of the player host. It runs before Ruffle so that Ruffle
// reads the page's clock: in step mode time moves only when the host steps,
// which makes every frame exact whatever the machine's load; in real-time
// mode the same clock follows the browser's frames.
//
// The host calls window.lumivox.* through runJavaScript and collects what
// happened (trace lines, fscommands, frame reports, load results) with
// lumivox.take(), in the order it happened, and the movie's requests to open
// a web page (which nothing here ever opens).
(function () {
  const browserRaf = window.requestAnimationFrame.bind(window);
  const realNow = performance.now.bind(performance);

  let clockMs = 0;
  let pending = [];  // [handle, callback] waiting for the next frame
  let nextHandle = 1;
  let stepMode = true;
  let realTimeLoop = false;
  let lastRealMs = 0;
  // A script loop never returns to the host; Ruffle stops it once its clock
  // shows the execution limit. While a step runs longer than this grace
  // period, the clock follows real time so that the limit can pass.
  const runawayGraceMs = 1000;
  let stepStartedMs = -1;

  function runawayMs() {
    if (stepStartedMs < 0) return 0;
    const over = realNow() - stepStartedMs - runawayGraceMs;
    return over > 0 ? over : 0;
  }

  window.requestAnimationFrame = function (callback) {
    const handle = nextHandle++;
    pending.push([handle, callback]);
    startRealTime();
    return handle;
  };
  window.cancelAnimationFrame = function (handle) {
    pending = pending.filter((entry) => entry[0] !== handle);
  };
  performance.now = function () {
    return clockMs + runawayMs();
  };
  // Ruffle pauses its movie while the page is hidden (a minimised window)
  // and catches up once it shows again: stepped frames would repeat and then
  // come late. In step mode the step clock alone decides what is shown.
  window.addEventListener(
    "visibilitychange",
    (event) => {
      if (stepMode) event.stopImmediatePropagation();
    },
    true,
  );
  // A stepped movie is read back after every frame. A canvas the graphics
  // card draws would be copied back from it each time, which costs more
  // than drawing it in memory: movies loaded in step mode get the latter.
  const realGetContext = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (kind, options) {
    if (kind === "2d" && stepMode) options = Object.assign({}, options, { willReadFrequently: true });
    return realGetContext.call(this, kind, options);
  };

  // Sound in step mode. Ruffle holds a timeline until its stream sound has
  // caught up, and a sound device plays in real time (or, without one, not
  // at all): stepped frames would wait for good. A movie loaded in step mode
  // therefore plays into a silent stand-in for the audio context whose clock
  // is the page's; each step ends the buffers whose time has come, as a
  // device would. Real-time mode keeps the real context and the sound.
  const RealAudioContext = window.AudioContext;
  let silentContexts = [];

  function silentBuffer(channels, length, rate) {
    const data = [];
    for (let i = 0; i < channels; i++) data.push(new Float32Array(length));
    return {
      numberOfChannels: channels,
      length: length,
      sampleRate: rate,
      duration: length / rate,
      getChannelData: (i) => data[i],
      copyToChannel: (source, i, start) => data[i].set(source.subarray(0, length - (start || 0)), start || 0),
      copyFromChannel: () => {},
    };
  }

  function silentContext() {
    const startMs = clockMs;
    const sources = [];
    const context = Object.create(RealAudioContext.prototype);
    // While a buffer's end is handled, the time is that end, so that the
    // next buffer follows without a gap however long the step.
    let endingAt = -1;
    Object.defineProperties(context, {
      currentTime: { get: () => (endingAt >= 0 ? endingAt : (clockMs - startMs) / 1000) },
      sampleRate: { value: 44100 },
      state: { value: "running" },
      destination: { value: { connect() {}, disconnect() {} } },
    });
    context.resume = () => Promise.resolve();
    context.suspend = () => Promise.resolve();
    context.close = () => Promise.resolve();
    context.createBuffer = silentBuffer;
    context.createBufferSource = () => {
      const source = {
        buffer: null,
        onended: null,
        endsAt: 0,
        connect: (node) => node,
        disconnect() {},
        start(when) {
          source.endsAt = Math.max(when || 0, context.currentTime) + (source.buffer ? source.buffer.duration : 0);
          sources.push(source);
        },
        stop() {
          const at = sources.indexOf(source);
          if (at >= 0) sources.splice(at, 1);
        },
      };
      return source;
    };
    const now = () => (clockMs - startMs) / 1000;
    const endAt = (time, handler) => {
      endingAt = time;
      try {
        handler();
      } finally {
        endingAt = -1;
      }
    };
    silentContexts.push({ sources, now, endAt });
    return context;
  }

  // Ends, in time order, every buffer due by now (an ended buffer's handler
  // usually starts the next one).
  function endDueSounds() {
    for (const { sources, now, endAt } of silentContexts) {
      for (let guard = 0; guard < 10000; guard++) {
        let due = -1;
        for (let i = 0; i < sources.length; i++) {
          if (sources[i].endsAt <= now() && (due < 0 || sources[i].endsAt < sources[due].endsAt)) due = i;
        }
        if (due < 0) break;
        const source = sources.splice(due, 1)[0];
        if (!source.onended) continue;
        try {
          endAt(source.endsAt, source.onended);
        } catch (e) {
          report("error", String(e));
        }
      }
    }
  }

  if (RealAudioContext) {
    const SteppedAudioContext = function AudioContext(...args) {
      return stepMode ? silentContext() : new RealAudioContext(...args);
    };
    SteppedAudioContext.prototype = RealAudioContext.prototype;
    window.AudioContext = SteppedAudioContext;
  }

  // A movie's getURL to another window reaches the page as window.open. The
  // host reports it instead: a preview or a test must never open anything.
  // (Same-window requests become navigations, which the host refuses and
  // reports itself.)
  window.open = function (url, target) {
    report("navigate", url === undefined ? "" : String(url), target === undefined ? "" : String(target));
    return null;
  };

  function runFrameCallbacks() {
    const due = pending;
    pending = [];
    for (const entry of due) {
      try {
        entry[1](clockMs);
      } catch (e) {
        report("error", String(e));
      }
    }
  }

  function realTimeFrame(timestamp) {
    if (stepMode) {
      realTimeLoop = false;
      return;
    }
    // A long pause (a hidden window) must not fast-forward the movie.
    clockMs += Math.min(Math.max(timestamp - lastRealMs, 0), 250);
    lastRealMs = timestamp;
    runFrameCallbacks();
    browserRaf(realTimeFrame);
  }

  function startRealTime() {
    if (stepMode || realTimeLoop) return;
    realTimeLoop = true;
    browserRaf((timestamp) => {
      lastRealMs = timestamp;
      browserRaf(realTimeFrame);
    });
  }

  function stepClock(ms) {
    clockMs += ms;
    stepStartedMs = realNow();
    try {
      endDueSounds();
      runFrameCallbacks();
    } finally {
      stepStartedMs = -1;
    }
  }

  const events = [];
  function report(kind, a, b) {
    events.push(b === undefined ? [kind, a] : [kind, a, b]);
  }

  // A panic poisons Ruffle's module for the whole page: every later movie
  // would fail. The host reloads the page when it hears of one.
  const consoleError = console.error.bind(console);
  console.error = function (...args) {
    const text = args.map(String).join(" ");
    if (text.startsWith("panicked at")) report("panic", text.split("\n").slice(0, 2).join(" "));
    consoleError(...args);
  };

  const scaleNames = { 0: "showAll", 1: "noBorder", 2: "exactFit", 3: "noScale" };
  let player = null;
  let api = null;
  let movie = null;  // {width, height, serial}
  let scratch = null;  // canvas for pictures of another size than the view
  let serial = 0;
  let muted = false;

  function stage() {
    return document.getElementById("stage");
  }

  function unload() {
    silentContexts = [];
    if (player) player.remove();
    player = null;
    api = null;
    movie = null;
    pending = [];
  }

  function decodeBase64(text) {
    const binary = atob(text);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  function canvas() {
    if (!player || !player.shadowRoot) return null;
    return player.shadowRoot.querySelector("canvas");
  }

  const lumivox = {
    // Starts loading a movie; "loaded" or "error" follows in take().
    load(base64, options) {
      if (!window.RufflePlayer) return 0;
      unload();
      // Every movie starts at the same moment, so that two runs match.
      clockMs = 0;
      const mine = ++serial;
      muted = !!options.muted;
      movie = { width: options.width, height: options.height, serial: mine };
      player = window.RufflePlayer.newest().createPlayer();
      player.style.width = "100vw";
      player.style.height = "100vh";
      player.style.display = "block";
      stage().appendChild(player);
      api = player.ruffle();
      api.addFSCommandHandler((command, argument) => {
        if (mine !== serial) return;
        if (command === options.frameCommand) report("frame", Number(argument));
        else report("fscommand", String(command), String(argument));
      });
      const config = {
        data: decodeBase64(base64),
        autoplay: "on",
        unmuteOverlay: "hidden",
        splashScreen: false,
        letterbox: "off",
        allowScriptAccess: true,
        contextMenu: "off",
        preferredRenderer: "canvas",
        scale: scaleNames[options.scaleMode] || "showAll",
        maxExecutionDuration: options.maxExecutionSeconds,
        logLevel: "error",
      };
      if (options.background) config.backgroundColor = options.background;
      if (options.flashVars) config.parameters = options.flashVars;
      api
        .load(config)
        .then(() => {
          if (mine !== serial) return;
          api.traceObserver = (line) => {
            if (mine === serial) report("trace", String(line));
          };
          api.volume = muted ? 0 : 1;
          report("loaded", mine);
        })
        .catch((e) => {
          if (mine === serial) report("error", "The player could not load the movie: " + String(e));
        });
      return mine;
    },

    unload() {
      serial++;
      unload();
      return true;
    },

    take() {
      return JSON.stringify({ events: events.splice(0) });
    },

    setStepMode(on) {
      stepMode = !!on;
      if (!stepMode) startRealTime();
      return stepMode;
    },

    // Moves the clock by ms and runs what the browser would run at that
    // moment (Ruffle's frame), then returns what happened.
    step(ms) {
      stepClock(ms);
      return lumivox.take();
    },

    // A captured frame in one call: moves the clock by ms (none for 0) in
    // pieces of at most piece ms, as Ruffle runs only a few frames per tick,
    // then answers [what happened, the picture as capture() gives it].
    advance(ms, piece, exact) {
      if (ms > 0) {
        while (ms > piece) {
          stepClock(piece);
          ms -= piece;
        }
        stepClock(ms);
      }
      return [lumivox.take(), lumivox.capture(exact)];
    },

    play() {
      if (api) api.resume();
      return true;
    },

    stop() {
      if (api) api.suspend();
      return true;
    },

    setMuted(on) {
      muted = !!on;
      if (api) api.volume = muted ? 0 : 1;
      return muted;
    },

    // The current picture at the movie's size: RGBA rows in an ArrayBuffer
    // (the host receives it as bytes). With exact set, the view must show
    // the movie at its own size: until the page has taken the view's new
    // size and Ruffle has drawn at it, the answer is "pending" (a picture
    // scaled from a stale canvas would be wrong).
    capture(exact) {
      const source = canvas();
      if (!movie || !source) return null;
      const { width, height } = movie;
      if (exact) {
        const ratio = window.devicePixelRatio || 1;
        const laidOut = source.clientWidth === width && source.clientHeight === height;
        const drawn = source.width === Math.round(width * ratio) && source.height === Math.round(height * ratio);
        if (!laidOut || !drawn) return "pending";
      }
      if (source.width === width && source.height === height) {
        const own = source.getContext("2d");
        if (own) return own.getImageData(0, 0, width, height).data.buffer;
      }
      if (!scratch || scratch.width !== width || scratch.height !== height) {
        scratch = document.createElement("canvas");
        scratch.width = width;
        scratch.height = height;
      }
      const context = scratch.getContext("2d", { willReadFrequently: true });
      context.clearRect(0, 0, width, height);
      context.drawImage(source, 0, 0, width, height);
      return context.getImageData(0, 0, width, height).data.buffer;
    },

    // A mouse button event at a point of the movie (pixels).
    mouse(type, x, y) {
      const target = canvas();
      if (!target) return false;
      const box = target.getBoundingClientRect();
      const init = {
        bubbles: true,
        cancelable: true,
        composed: true,
        clientX: box.left + x,
        clientY: box.top + y,
        button: 0,
        buttons: type === "pointerup" ? 0 : 1,
        pointerId: 1,
        pointerType: "mouse",
        isPrimary: true,
      };
      target.dispatchEvent(new PointerEvent("pointermove", { ...init, buttons: 0 }));
      target.dispatchEvent(new PointerEvent(type, init));
      return true;
    },
  };

  window.lumivox = lumivox;
})();
