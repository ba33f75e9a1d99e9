// The page around the program: the canvas, the keyboard and pastes, the
// offered form files, the kept session, running it again. Each run is a new
// instance of the module (createVorlaine); the page outlives them.
(function () {
  'use strict';

  const kWidth = 720;
  const kHeight = 400;
  const kSessionPrefix = 'vorlaine-appgen.session.';
  // Bits of web_key_event's modifiers (page_events.cpp).
  const kShift = 1, kCtrl = 2, kAlt = 4, kAltGraph = 8, kMeta = 16;

  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const picture = context.createImageData(kWidth, kHeight);
  const status = document.getElementById('status');
  const offered = document.getElementById('offered');
  const kept = document.getElementById('kept');
  const runAgain = document.getElementById('run-again');
  const encoder = new TextEncoder();

  // The biggest whole multiple of 720x400 in the screen's own pixels that
  // fits beside the panel, so that every VGA pixel is a square of whole
  // screen pixels whatever the display's pixel ratio.
  function fitCanvas() {
    const ratio = window.devicePixelRatio || 1;
    const room = document.getElementById('panel').offsetHeight;
    const scale = Math.max(1, Math.floor(Math.min(window.innerWidth * ratio / kWidth,
                                                  (window.innerHeight - room) * ratio / kHeight)));
    canvas.style.width = kWidth * scale / ratio + 'px';
    canvas.style.height = kHeight * scale / ratio + 'px';
  }
  window.addEventListener('resize', fitCanvas);

  // Resumes the program in a task of its own that no timer nests in, so the
  // browser never stretches the next short wait to its 4 ms minimum.
  const resumeChannel = new MessageChannel();
  const resumeQueue = [];
  resumeChannel.port1.onmessage = () => {
    try {
      resumeQueue.shift()();
    } catch (e) {
      // The program's exit unwinds through here; it is no error.
      if (!(e && e.name === 'ExitStatus')) throw e;
    }
  };
  // How often the program has been woken, for the benchmarks: none while it
  // waits for a key with nothing on the screen blinking.
  window.vorlaineWakeUps = 0;
  function resumeSoon(wakeUp) {
    ++window.vorlaineWakeUps;
    resumeQueue.push(wakeUp);
    resumeChannel.port2.postMessage(0);
  }

  function toBase64(bytes) {
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(text);
  }
  function fromBase64(text) {
    const binary = atob(text);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  // A download link for exact bytes (a Blob, never re-encoded text).
  function downloadLink(name, bytes) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    link.download = name;
    link.textContent = name;
    return link;
  }

  // The sessions that earlier visits left unfinished, each with its forms.
  function offerKeptSessions(currentKey) {
    kept.replaceChildren();
    const keys = [];
    for (let i = 0; i < localStorage.length; ++i) {
      const key = localStorage.key(i);
      if (key.startsWith(kSessionPrefix) && key !== currentKey) keys.push(key);
    }
    keys.sort();
    for (const key of keys) {
      let session;
      try {
        session = JSON.parse(localStorage.getItem(key));
      } catch (e) {
        continue;
      }
      const entry = document.createElement('div');
      entry.className = 'session';
      entry.dataset.session = key;
      entry.append('Forms of an unfinished session (' + new Date(session.changed).toLocaleString() + '): ');
      for (const file of session.files) {
        entry.append(downloadLink(file.name, fromBase64(file.bytes)), ' ');
      }
      const forget = document.createElement('button');
      forget.textContent = 'forget';
      forget.onclick = () => {
        localStorage.removeItem(key);
        entry.remove();
        fitCanvas();
      };
      entry.append(forget);
      kept.append(entry);
    }
    fitCanvas();
  }

  let run = null;  // the page side of the running module

  function startRun() {
    const sessionKey = kSessionPrefix + Date.now() + '.' + Math.floor(Math.random() * 1e9);
    const runNumber = (startRun.count = (startRun.count || 0) + 1);
    let keeping = [];
    const page = {
      running: true,
      module: null,
      resume: null,
      wakeOnInput: false,
      show(rgba) {
        picture.data.set(rgba);
        context.putImageData(picture, 0, 0);
        if (window.vorlaineFirstFrameMs === undefined) window.vorlaineFirstFrameMs = performance.now();
      },
      await(milliseconds, wakeOnInput, wakeUp) {
        let timer = null;
        this.wakeOnInput = wakeOnInput;
        this.resume = () => {
          if (timer !== null) clearTimeout(timer);
          this.resume = null;
          resumeSoon(wakeUp);
        };
        if (milliseconds === 0) this.resume();
        else if (milliseconds > 0) timer = setTimeout(() => { timer = null; if (this.resume) this.resume(); }, milliseconds);
      },
      inputArrived() {
        if (this.resume && this.wakeOnInput) this.resume();
      },
      offerFile(name, bytes) {
        const id = 'offered-' + runNumber + '-' + name;
        const link = downloadLink(name, bytes);
        link.id = id;
        const old = document.getElementById(id);
        if (old) old.replaceWith(link);
        else offered.append(link, ' ');
        document.getElementById('offered-panel').hidden = false;
        fitCanvas();
      },
      keepBegin() {
        keeping = [];
      },
      keepFile(name, bytes) {
        keeping.push({ name: name, bytes: toBase64(bytes) });
      },
      keepEnd() {
        try {
          if (keeping.length === 0) localStorage.removeItem(sessionKey);
          else localStorage.setItem(sessionKey, JSON.stringify({ changed: Date.now(), files: keeping }));
        } catch (e) {
          status.textContent = 'The browser would not keep the forms: ' + e.message;
        }
      },
      ended(code, report) {
        this.running = false;
        run = null;
        // A run that ended normally has offered its files; one that failed
        // leaves its forms kept for the next visit.
        if (code === 0) localStorage.removeItem(sessionKey);
        status.textContent = code === 0 ? 'The program has ended.' : report || 'The program ended with code ' + code + '.';
        document.body.dataset.exitCode = code;
        runAgain.hidden = false;
        fitCanvas();
      },
    };
    run = page;
    runAgain.hidden = true;
    status.textContent = '';
    delete document.body.dataset.exitCode;
    page.module = {
      page: page,
      print: () => {},
      printErr: (text) => console.warn(text),
      // A fault inside the program (a failed check, a trap): the forms it
      // kept stay kept.
      onAbort: (what) => {
        page.running = false;
        if (run === page) run = null;
        status.textContent = 'The program stopped: ' + what;
        runAgain.hidden = false;
        fitCanvas();
      },
    };
    createVorlaine(page.module);
  }

  function withBytes(module, bytes, use) {
    const at = module._malloc(bytes.length + 1);
    module.HEAPU8.set(bytes, at);
    module.HEAPU8[at + bytes.length] = 0;
    try {
      return use(at);
    } finally {
      module._free(at);
    }
  }

  document.addEventListener('keydown', (event) => {
    if (run === null || !run.module._web_key_event) return;
    const module = run.module;
    const characters = [...event.key];
    const character = characters.length === 1 ? event.key.codePointAt(0) : 0;
    const modifiers = (event.shiftKey ? kShift : 0) | (event.ctrlKey ? kCtrl : 0) |
                      (event.altKey ? kAlt : 0) | (event.metaKey ? kMeta : 0) |
                      (event.getModifierState && event.getModifierState('AltGraph') ? kAltGraph : 0);
    const taken = withBytes(module, encoder.encode(event.code), (code) =>
      withBytes(module, encoder.encode(event.key), (key) =>
        module._web_key_event(code, key, character, modifiers)));
    if (taken) {
      event.preventDefault();
      run.inputArrived();
    }
  });

  document.addEventListener('paste', (event) => {
    if (run === null || !run.module._web_paste) return;
    const text = event.clipboardData ? event.clipboardData.getData('text/plain') : '';
    event.preventDefault();
    const module = run.module;
    const characters = Array.from(text, (c) => c.codePointAt(0));
    const at = module._malloc(characters.length * 4 + 4);
    module.HEAPU32.set(characters, at >> 2);
    module._web_paste(at, characters.length);
    module._free(at);
    run.inputArrived();
  });

  runAgain.addEventListener('click', () => {
    runAgain.blur();
    offerKeptSessions(null);
    startRun();
  });

  offerKeptSessions(null);
  startRun();
})();
