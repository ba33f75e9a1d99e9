// The page around the program: the canvas, the keyboard and pastes, the
// offered form files, the kept session, running it again. Each run is a new
// instance of the module (createVorlaine); the page outlives them.
(function () {
  'use strict';

  const kWidth = 720;
  const kHeight = 400;
  const kSessionPrefix = 'vorlaine-appgen.session.';
  // A kept session goes after a day: on a shared computer the next person
  // should not find the forms.
  const kKeptForMs = 24 * 60 * 60 * 1000;
  // Bits of web_key_event's modifiers (page_events.cpp).
  const kShift = 1, kCtrl = 2, kAlt = 4, kAltGraph = 8, kMeta = 16;

  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const picture = context.createImageData(kWidth, kHeight);
  const status = document.getElementById('status');
  const offered = document.getElementById('offered');
  const kept = document.getElementById('kept');
  const runAgain = document.getElementById('run-again');
  const notice = document.getElementById('notice');
  const archiveSlot = document.getElementById('archive');
  const encoder = new TextEncoder();

  const keyRow = document.getElementById('keys');
  const typing = document.getElementById('typing');

  // The screen as big as the room it has: a whole multiple of 720x400 in the
  // screen's own pixels (every VGA pixel a square of whole pixels) where
  // that fills at least 80 % of the room, else smoothly to fit. The room is
  // beside the key row in a short landscape window, above it otherwise, and
  // above the panel on a big screen.
  function fitCanvas() {
    const ratio = window.devicePixelRatio || 1;
    const beside = getComputedStyle(document.getElementById('stage')).flexDirection === 'row';
    const keys = keyRow.hidden ? 0 : (beside ? keyRow.offsetWidth : keyRow.offsetHeight);
    const short = window.innerHeight <= 600;
    const panel = short ? 0 : document.getElementById('panel').offsetHeight;
    const width = document.documentElement.clientWidth - (beside ? keys : 0);
    const height = window.innerHeight - (beside ? 0 : keys) - panel;
    const fit = Math.max(0.1, Math.min(width / kWidth, height / kHeight));
    const whole = Math.floor(fit * ratio);
    const scale = whole >= 1 && whole >= 0.8 * fit * ratio ? whole / ratio : fit;
    canvas.style.width = kWidth * scale + 'px';
    canvas.style.height = kHeight * scale + 'px';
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

  // What the canvas was given, for the tests: how many puts, and the
  // rectangle of the last one; and the console's clock the cursor blinks by.
  window.vorlaineCanvasPuts = 0;
  window.vorlaineLastPut = null;

  // The cursor over the canvas, blinked by the page: lit for the first 8
  // frames of every 16 of the console's clock, as the VGA blinks it. A timer
  // to each next edge, computed from the console's frame zero on the
  // timeline both sides share, toggles a one-pixel canvas: the phase never
  // drifts, and the browser draws a frame at an edge only. Where the browser
  // lets a worker draw the canvas, the blink wakes neither the page's script
  // nor the program; elsewhere the same code runs beside the page.
  function cursorBlinker(scope) {
    let context = null, blink = null, timer = 0, shownEdge = -1;
    function tick() {
      const since = performance.timeOrigin + performance.now() - blink.zero;
      const edge = Math.floor(since / blink.edgeMs);
      if (edge !== shownEdge) {
        shownEdge = edge;
        context.clearRect(0, 0, 1, 1);
        if (edge % 2 === 0) context.fillRect(0, 0, 1, 1);
      }
      timer = setTimeout(tick, Math.ceil((edge + 1) * blink.edgeMs - since));
    }
    scope.onmessage = (event) => {
      blink = event.data;
      if (blink.canvas) context = blink.canvas.getContext('2d');
      clearTimeout(timer);
      shownEdge = -1;
      context.clearRect(0, 0, 1, 1);
      if (blink.colour === null) return;  // hidden: nothing to wake for
      context.fillStyle = blink.colour;
      tick();
    };
  }
  const cursorMark = document.getElementById('cursor');
  // Started with the first cursor, so that the first picture waits for no
  // worker.
  let blinker = null;
  function startBlinker() {
    blinker = {};
    if (cursorMark.transferControlToOffscreen && window.Worker) {
      const worker = new Worker(URL.createObjectURL(new Blob(['(' + cursorBlinker + ')(self)'])));
      const offscreen = cursorMark.transferControlToOffscreen();
      worker.postMessage({ canvas: offscreen, colour: null }, [offscreen]);
      blinker.send = (message) => worker.postMessage(message);
    } else {
      cursorBlinker(blinker);
      blinker.onmessage({ data: { canvas: cursorMark, colour: null } });
      blinker.send = (message) => blinker.onmessage({ data: message });
    }
  }
  let cursorBlink = null;  // what the blinker was last told
  function blinkCursor(colour, frameZeroMs, frameMs) {
    const blink = { colour: colour, zero: performance.timeOrigin + frameZeroMs, edgeMs: 8 * frameMs };
    if (cursorBlink && ['colour', 'zero', 'edgeMs'].every((k) => blink[k] === cursorBlink[k])) {
      return;  // blinking in phase
    }
    cursorBlink = blink;
    window.vorlaineCursorClock = [frameZeroMs, frameMs];
    tellBlinker();
  }
  // A hidden tab shows no cursor, so its blinker sleeps; shown again, it
  // starts over at once in its phase.
  function tellBlinker() {
    if (blinker === null && cursorBlink.colour === null) return;  // nothing blinks yet
    if (blinker === null) startBlinker();
    blinker.send(document.hidden ? { colour: null } : cursorBlink);
  }
  document.addEventListener('visibilitychange', () => {
    if (cursorBlink) tellBlinker();
  });
  function showCursor(x, y, width, height, rgb, frameZeroMs, frameMs) {
    if (height <= 0) {
      cursorMark.hidden = true;
      blinkCursor(null, frameZeroMs, frameMs);
      return;
    }
    const style = cursorMark.style;
    style.left = (x * 100) / kWidth + '%';
    style.top = (y * 100) / kHeight + '%';
    style.width = (width * 100) / kWidth + '%';
    style.height = (height * 100) / kHeight + '%';
    cursorMark.hidden = false;
    // A new run's clock or a new colour: the blink starts over in its phase.
    blinkCursor('#' + rgb.toString(16).padStart(6, '0'), frameZeroMs, frameMs);
  }

  function toBase64(bytes) {
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(text);
  }
  // A line under the screen about what the page could not do; it never
  // stops a run.
  function notify(line) {
    notice.textContent = notice.textContent ? notice.textContent + ' ' + line : line;
    notice.hidden = false;
  }

  // The site's storage, or null where the browser refuses it (site data
  // blocked): the page then runs without keeping anything.
  function siteStorage() {
    try {
      const storage = window.localStorage;
      storage.length;  // a refusal may come only on first use
      return storage;
    } catch (e) {
      return null;
    }
  }
  let storageRefusalTold = false;
  function storageRefused(e) {
    if (storageRefusalTold) return;
    storageRefusalTold = true;
    notify('The browser does not let this page keep anything (' + (e ? e.name : 'site data blocked') +
           '): a closed tab loses the forms.');
  }
  function forgetKept(key) {
    const storage = siteStorage();
    try {
      if (storage) storage.removeItem(key);
    } catch (e) {
      storageRefused(e);
    }
  }

  function fromBase64(text) {
    const binary = atob(text);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  // A plain zip of exact bytes, stored as they are: the forms are small text
  // files, and a writer of our own is smaller than any library.
  const crcTable = new Uint32Array(256);
  for (let n = 0; n < 256; ++n) {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    crcTable[n] = c >>> 0;
  }
  function crc32(bytes) {
    let c = 0xffffffff;
    for (let i = 0; i < bytes.length; ++i) c = crcTable[(c ^ bytes[i]) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  }
  function zipOf(files) {  // [{name, bytes}]
    const now = new Date();
    const time = (now.getHours() << 11) | (now.getMinutes() << 5) | (now.getSeconds() >> 1);
    const date = ((now.getFullYear() - 1980) << 9) | ((now.getMonth() + 1) << 5) | now.getDate();
    const parts = [];
    const central = [];
    let offset = 0;
    function header(size) {
      const bytes = new Uint8Array(size);
      return { bytes: bytes, view: new DataView(bytes.buffer) };
    }
    for (const file of files) {
      const name = encoder.encode(file.name);
      const crc = crc32(file.bytes);
      const local = header(30);
      local.view.setUint32(0, 0x04034b50, true);
      local.view.setUint16(4, 20, true);
      local.view.setUint16(6, 0x0800, true);  // the name is UTF-8
      local.view.setUint16(10, time, true);
      local.view.setUint16(12, date, true);
      local.view.setUint32(14, crc, true);
      local.view.setUint32(18, file.bytes.length, true);
      local.view.setUint32(22, file.bytes.length, true);
      local.view.setUint16(26, name.length, true);
      const entry = header(46);
      entry.view.setUint32(0, 0x02014b50, true);
      entry.view.setUint16(4, 20, true);
      entry.view.setUint16(6, 20, true);
      entry.bytes.set(local.bytes.subarray(6, 28), 8);
      entry.view.setUint32(42, offset, true);
      parts.push(local.bytes, name, file.bytes);
      central.push(entry.bytes, name);
      offset += 30 + name.length + file.bytes.length;
    }
    const centralSize = central.reduce((sum, part) => sum + part.length, 0);
    const end = header(22);
    end.view.setUint32(0, 0x06054b50, true);
    end.view.setUint16(8, files.length, true);
    end.view.setUint16(10, files.length, true);
    end.view.setUint32(12, centralSize, true);
    end.view.setUint32(16, offset, true);
    return new Blob(parts.concat(central, [end.bytes]), { type: 'application/zip' });
  }

  // The recruiter's address as the run uses it (the program says which).
  let recruiterAddress = '';
  function showRecruiter(address) {
    recruiterAddress = address;
    const mail = document.getElementById('mailto');
    mail.href = 'mailto:' + address;
    mail.textContent = address;
    document.getElementById('mail-panel').hidden = false;
  }

  // A download link for exact bytes (a Blob, never re-encoded text).
  function downloadLink(name, bytes) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    link.download = name;
    link.textContent = name;
    return link;
  }

  // A kept session as the page wrote it, or null for anything else.
  function readSession(text) {
    const session = JSON.parse(text);
    if (!session || typeof session !== 'object' || !Array.isArray(session.files)) return null;
    const files = [];
    for (const file of session.files) {
      if (!file || typeof file.name !== 'string' || typeof file.bytes !== 'string') return null;
      files.push({ name: file.name, bytes: fromBase64(file.bytes) });
    }
    const withheld = Array.isArray(session.withheld) ?
        session.withheld.filter((name) => typeof name === 'string') : [];
    return { changed: Number(session.changed) || 0, files: files, withheld: withheld };
  }

  // Every session the page kept, the running one's too.
  function clearEverything() {
    const storage = siteStorage();
    if (storage === null) return;
    try {
      const keys = [];
      for (let i = 0; i < storage.length; ++i) {
        const key = storage.key(i);
        if (key !== null && key.startsWith(kSessionPrefix)) keys.push(key);
      }
      for (const key of keys) storage.removeItem(key);
    } catch (e) {
      storageRefused(e);
    }
    kept.replaceChildren();
    fitCanvas();
  }

  // The sessions that earlier visits left unfinished, each with its forms.
  // One that cannot be read is set aside, never a reason not to run.
  function offerKeptSessions(currentKey) {
    kept.replaceChildren();
    const storage = siteStorage();
    if (storage === null) {
      storageRefused(null);
      fitCanvas();
      return;
    }
    const keys = [];
    let unreadable = 0;
    try {
      for (let i = 0; i < storage.length; ++i) {
        const key = storage.key(i);
        if (key !== null && key.startsWith(kSessionPrefix) && key !== currentKey) keys.push(key);
      }
    } catch (e) {
      storageRefused(e);
    }
    keys.sort();
    for (const key of keys) {
      let session = null;
      try {
        session = readSession(storage.getItem(key));
      } catch (e) {
        session = null;
      }
      if (session === null) {
        ++unreadable;
        forgetKept(key);
        continue;
      }
      if (!(Date.now() - session.changed < kKeptForMs)) {
        forgetKept(key);
        continue;
      }
      const entry = document.createElement('div');
      entry.className = 'session';
      entry.dataset.session = key;
      entry.append('Forms of an unfinished session (' + new Date(session.changed).toLocaleString() + '): ');
      for (const file of session.files) {
        entry.append(downloadLink(file.name, file.bytes), ' ');
      }
      for (const name of session.withheld) {
        const line = document.createElement('span');
        line.className = 'withheld';
        line.textContent = 'The form ' + name + ' was not kept because it holds a password: ' +
                           'fill it in again. ';
        entry.append(line);
      }
      const forget = document.createElement('button');
      forget.textContent = 'forget';
      forget.onclick = () => {
        forgetKept(key);
        entry.remove();
        fitCanvas();
      };
      entry.append(forget);
      kept.append(entry);
    }
    if (kept.childElementCount > 0) {
      const clear = document.createElement('button');
      clear.id = 'clear-kept';
      clear.textContent = 'clear everything';
      clear.onclick = clearEverything;
      kept.append(clear);
    }
    if (unreadable > 0) {
      notify(unreadable + (unreadable === 1 ? ' kept session' : ' kept sessions') +
             ' could not be read and ' + (unreadable === 1 ? 'was' : 'were') + ' set aside.');
    }
    fitCanvas();
  }

  let run = null;  // the page side of the running module

  // The screen in form semantics for assistive technology, kept in step
  // with the console: the menu as buttons with their marks, a form as
  // labelled fields, any other screen as its lines of text. One polite live
  // region says what changed focus, never the whole screen again.
  const mirror = document.getElementById('mirror');
  const live = document.getElementById('live');
  let lastSaid = '';
  function say(text) {
    if (text === lastSaid) return;
    lastSaid = text;
    live.textContent = text;
  }
  const kMenuEntry = /([a-z]{3})> ([\u00b7c])([\u00b7s])/g;
  function menuOf(lines, attributes) {
    const entries = [];
    lines.forEach((line, row) => {
      for (const m of line.matchAll(kMenuEntry)) {
        entries.push({ name: m[1], completed: m[2] === 'c', saved: m[3] === 's',
                       attribute: attributes[row * 80 + m.index] });
      }
    });
    if (entries.length < 2) return null;
    // The light bar is the entry in colours of its own.
    const counts = new Map();
    for (const e of entries) counts.set(e.attribute, (counts.get(e.attribute) || 0) + 1);
    for (const e of entries) e.current = counts.get(e.attribute) === 1;
    return entries;
  }
  // Fields are drawn "label: [value···]"; a field of more lines goes on in
  // brackets without a label.
  const kField = /([^\[\]\u2502\u2588]*)\[([^\[\]]*)\]/g;
  function fieldsOf(lines, cursorRow, cursorColumn) {
    const fields = [];
    lines.forEach((line, row) => {
      for (const m of line.matchAll(kField)) {
        const label = m[1].trim().replace(/:$/, '');
        const dots = m[2].indexOf('\u00b7');
        const value = (dots >= 0 ? m[2].slice(0, dots) : m[2]).trimEnd();
        const column = m.index + m[1].length + 2;  // 1-based, the value's first
        fields.push({ label: label, value: value, row: row + 1, column: column,
                      end: column + m[2].length });
      }
    });
    let label = '';
    for (const f of fields) {  // a field of more lines goes on under its label
      if (f.label) label = f.label;
      else f.label = label + ' (more)';
    }
    let current = null;
    for (const f of fields) {
      if (f.row === cursorRow && f.column <= cursorColumn && cursorColumn <= f.end) current = f;
    }
    return fields.length >= 2 ? { fields: fields, current: current } : null;
  }
  function mirrorText(rows, attributes, cursorRow, cursorColumn) {
    const lines = rows.split('\n').slice(0, 25);
    // A form is up while the cursor stands in one of its fields.
    let form = fieldsOf(lines, cursorRow, cursorColumn);
    if (form && !form.current) form = null;
    const menu = form ? null : menuOf(lines, attributes);
    const children = [];
    if (form) {
      for (const f of form.fields) {
        const field = document.createElement('input');
        field.readOnly = true;
        field.tabIndex = -1;
        field.setAttribute('aria-label', f.label);
        field.value = f.value;
        if (f === form.current) field.setAttribute('aria-current', 'true');
        children.push(field);
      }
      say(form.current.label + ': ' + (form.current.value || 'empty'));
    } else if (menu) {
      const list = document.createElement('ul');
      list.setAttribute('aria-label', 'application forms');
      for (const e of menu) {
        const item = document.createElement('li');
        const button = document.createElement('button');
        button.tabIndex = -1;
        button.textContent = e.name + (e.completed ? ', completed' : '') + (e.saved ? ', to be saved' : '');
        if (e.current) button.setAttribute('aria-current', 'true');
        item.append(button);
        list.append(item);
      }
      children.push(list);
      const current = menu.find((e) => e.current);
      if (current) say(current.name + (current.completed ? ', completed' : ', not completed') +
                       (current.saved ? ', to be saved' : ', not to be saved'));
    } else {
      const text = lines.map((line) => line.trim()).filter((line) => line !== '');
      for (const line of text) {
        const p = document.createElement('p');
        p.textContent = line;
        children.push(p);
      }
      say(text.slice(-2).join(' '));
    }
    mirror.replaceChildren(...children);
  }

  const kArchiveName = 'vorlaine-forms.zip';
  // All of a run's form files in one archive to send, and where the browser
  // can share files (phones), a button for the system's share sheet.
  function offerArchive(runNumber, written) {
    const files = [...written].sort((a, b) => (a[0] < b[0] ? -1 : 1))
                              .map(([name, bytes]) => ({ name: name, bytes: bytes }));
    const archive = zipOf(files);
    const id = 'offered-archive-' + runNumber;
    const link = document.createElement('a');
    link.href = URL.createObjectURL(archive);
    link.download = kArchiveName;
    link.textContent = 'all of them (' + kArchiveName + ')';
    link.id = id;
    const old = document.getElementById(id);
    if (old) {
      URL.revokeObjectURL(old.href);
      old.replaceWith(link);
    } else {
      archiveSlot.append(link, ' ');
    }
    const file = new File([archive], kArchiveName, { type: 'application/zip' });
    const shareId = 'share-' + runNumber;
    const oldShare = document.getElementById(shareId);
    if (oldShare) oldShare.remove();
    if (navigator.canShare && navigator.canShare({ files: [file] })) {
      const share = document.createElement('button');
      share.id = shareId;
      share.className = 'share';
      share.textContent = 'Send\u2026';
      share.onclick = () => {
        navigator.share({ files: [file], title: 'Application forms',
                          text: 'My application forms, for ' + recruiterAddress })
            .catch(() => {});  // the applicant closed the sheet
      };
      archiveSlot.append(share, ' ');
    }
  }

  function startRun() {
    const sessionKey = kSessionPrefix + Date.now() + '.' + Math.floor(Math.random() * 1e9);
    const runNumber = (startRun.count = (startRun.count || 0) + 1);
    let keeping = [];
    let withheld = [];
    const written = new Map();  // this run's form files by name, for the archive
    const page = {
      running: true,
      module: null,
      resume: null,
      wakeOnInput: false,
      // A paste the program has not taken yet, held here and handed over as
      // its type-ahead buffer drains (web_page_take_text).
      heldText: '',
      heldAt: 0,
      hold(text) {
        this.heldText = this.heldText.slice(this.heldAt) + text;
        this.heldAt = 0;
      },
      takeText(heap, at, room) {
        const text = this.heldText;
        let n = 0;
        while (n < room && this.heldAt < text.length) {
          const c = text.codePointAt(this.heldAt);
          // A CR LF is one Enter: it goes over in one piece.
          if (c === 13 && n > 0 && n === room - 1 && text.charCodeAt(this.heldAt + 1) === 10) break;
          heap[at + n++] = c;
          this.heldAt += c > 0xffff ? 2 : 1;
        }
        if (this.heldAt >= text.length) {
          this.heldText = '';
          this.heldAt = 0;
        }
        return n;
      },
      show(rgba, x, y, width, height) {
        picture.data.set(rgba);
        context.putImageData(picture, 0, 0, x, y, width, height);
        ++window.vorlaineCanvasPuts;
        window.vorlaineLastPut = [x, y, width, height];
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
      notice(line) {
        notify(line);
      },
      cursor(x, y, width, height, rgb, frameZeroMs, frameMs) {
        showCursor(x, y, width, height, rgb, frameZeroMs, frameMs);
      },
      text(rows, attributes, cursorRow, cursorColumn) {
        mirrorText(rows, attributes, cursorRow, cursorColumn);
      },
      recruiter(address) {
        showRecruiter(address);
      },
      offerFile(name, bytes) {
        const id = 'offered-' + runNumber + '-' + name;
        const link = downloadLink(name, bytes);
        link.id = id;
        const old = document.getElementById(id);
        if (old) old.replaceWith(link);
        else offered.append(link, ' ');
        written.set(name, bytes);
        offerArchive(runNumber, written);
        document.getElementById('offered-panel').hidden = false;
        fitCanvas();
      },
      keepBegin() {
        keeping = [];
        withheld = [];
      },
      keepWithheld(name) {
        withheld.push(name);
      },
      keepFile(name, bytes) {
        keeping.push({ name: name, bytes: toBase64(bytes) });
      },
      keepEnd() {
        const storage = siteStorage();
        if (storage === null) return;  // said once, at the start
        try {
          if (keeping.length === 0 && withheld.length === 0) storage.removeItem(sessionKey);
          else storage.setItem(sessionKey, JSON.stringify({ changed: Date.now(), files: keeping,
                                                            withheld: withheld }));
        } catch (e) {
          status.textContent = 'The browser would not keep the forms: ' + e.message;
        }
      },
      ended(code, report) {
        this.running = false;
        this.heldText = '';
        this.heldAt = 0;
        run = null;
        // A run that ended normally has offered its files; one that failed
        // leaves its forms kept for the next visit.
        if (code === 0) forgetKept(sessionKey);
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
      arguments: settings.recruiter === undefined ? [] : [settings.recruiter],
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

  // A key the way the keyboard's keydown gives it, from either.
  function sendKey(code, key, modifiers) {
    if (run === null || !run.module._web_key_event) return false;
    const module = run.module;
    const characters = [...key];
    const character = characters.length === 1 ? key.codePointAt(0) : 0;
    const taken = withBytes(module, encoder.encode(code), (c) =>
      withBytes(module, encoder.encode(key), (k) => module._web_key_event(c, k, character, modifiers)));
    if (taken) run.inputArrived();
    return taken;
  }

  // The on-screen keys, for a phone or tablet: each press is the PC's key.
  // A press keeps the focus in the text input, so the phone's keyboard stays.
  for (const button of keyRow.querySelectorAll('button')) {
    button.addEventListener('pointerdown', (event) => event.preventDefault());
    button.addEventListener('click', () => {
      sendKey(button.dataset.code || button.dataset.key, button.dataset.key, 0);
    });
  }
  function showKeyRow(shown) {
    if (keyRow.hidden === !shown) return;
    keyRow.hidden = !shown;
    fitCanvas();
  }
  if (navigator.maxTouchPoints > 0) showKeyRow(true);
  document.addEventListener('touchstart', () => showKeyRow(true), { passive: true });
  // Tapping the screen brings up the phone's keyboard.
  canvas.addEventListener('click', () => typing.focus());

  // Text committed into the input: by a phone's keyboard (whose keys come as
  // "Unidentified") or an input method. Taken from input events alone,
  // composed text once it is committed, so none comes twice; it goes the
  // way of a paste, through the same mapping as typed characters.
  function takeTyped(text) {
    if (run === null || !run.running || !text) return;
    run.hold(text);
    run.inputArrived();
  }
  typing.addEventListener('input', (event) => {
    if (event.isComposing) return;  // taken at composition end
    const type = event.inputType || 'insertText';
    if (type === 'insertLineBreak' || type === 'insertParagraph') sendKey('Enter', 'Enter', 0);
    else if (type === 'deleteContentBackward') sendKey('Backspace', 'Backspace', 0);
    else if (type.startsWith('insert')) takeTyped(event.data !== null ? event.data : typing.value);
    typing.value = '';
  });
  typing.addEventListener('compositionend', (event) => {
    takeTyped(event.data);
    typing.value = '';
  });

  document.addEventListener('keydown', (event) => {
    if (event.isComposing || event.key === 'Process' || event.key === 'Unidentified') return;
    showKeyRow(false);
    const modifiers = (event.shiftKey ? kShift : 0) | (event.ctrlKey ? kCtrl : 0) |
                      (event.altKey ? kAlt : 0) | (event.metaKey ? kMeta : 0) |
                      (event.getModifierState && event.getModifierState('AltGraph') ? kAltGraph : 0);
    if (sendKey(event.code, event.key, modifiers)) event.preventDefault();
  });

  // A paste of any size: the page holds it, the program takes it as it goes.
  document.addEventListener('paste', (event) => {
    if (run === null || !run.running) return;
    const text = event.clipboardData ? event.clipboardData.getData('text/plain') : '';
    event.preventDefault();
    if (text === '') return;
    run.hold(text);
    run.inputArrived();
  });

  runAgain.addEventListener('click', () => {
    runAgain.blur();
    offerKeptSessions(null);
    startRun();
  });

  // The host's settings, from settings.json beside the page and never from
  // the address, so that a crafted link cannot send the forms elsewhere.
  // The program checks the recruiter address as it checks the command line's.
  const settings = {};
  async function loadSettings() {
    let response;
    try {
      response = await fetch('settings.json', { cache: 'no-store' });
    } catch (e) {
      return;  // no settings: the built-in ones
    }
    if (response.status === 404) return;
    try {
      if (!response.ok) throw new Error('the server answered ' + response.status);
      const given = JSON.parse(await response.text());
      if (!given || typeof given !== 'object' || Array.isArray(given)) throw new Error('it is no object');
      if (given.recruiter !== undefined) {
        if (typeof given.recruiter !== 'string') {
          notify('The recruiter address in settings.json is no text; the built-in address is used.');
        } else {
          settings.recruiter = given.recruiter;
        }
      }
      if (given.group !== undefined) {
        if (typeof given.group === 'string' && /^[^\u0000-\u001f\u007f]{1,40}$/.test(given.group)) {
          document.title = given.group + ' application forms';
        } else {
          notify('The group name in settings.json is not 1 to 40 printable characters; it is not used.');
        }
      }
    } catch (e) {
      notify('settings.json could not be read (' + e.message + '); the built-in settings are used.');
    }
  }

  if (location.protocol === 'file:') {
    // Browsers fetch no module from a file: say so instead of a black page.
    status.textContent = 'This page must be served, not opened from a file: run "make serve-web" ' +
                         'and open http://127.0.0.1:8000/, or copy the files of build-web/site ' +
                         'to a web host.';
    document.body.dataset.fromFile = 'yes';
    return;
  }
  offerKeptSessions(null);
  loadSettings().then(startRun);
})();
