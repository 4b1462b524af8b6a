// The page around the magazine: it lays the screen out at 4:3, hands the program the page's
// keys, pointer and time, plays its sound through WebAudio, says how it ended, and offers the
// test interface window.qz13 (see README).
'use strict';

(() => {
  const area = document.getElementById('area');
  const canvas = document.getElementById('screen');
  const screen = canvas.getContext('2d', { alpha: false });
  const status = document.getElementById('status');

  let ready = false;          // the program runs
  let exited = false;
  let exitCode = null;
  let wake = null;            // ends the program's current wait early

  function wakeProgram() {
    if (wake) wake();
  }

  // --- the screen ---

  function layout() {
    if (!ready) return;
    const r = Module._qz13_layout(area.clientWidth, area.clientHeight) >> 2;
    const [x, y, w, h] = Module.HEAP32.subarray(r, r + 4);
    canvas.style.left = x + 'px';
    canvas.style.top = y + 'px';
    canvas.style.width = w + 'px';
    canvas.style.height = h + 'px';
  }
  new ResizeObserver(layout).observe(area);

  let presented = false;
  function present(rgba, width, height) {
    if (!presented) {
      // When the first frame reaches the screen, for whoever measures the page.
      presented = true;
      requestAnimationFrame(() => performance.mark('qz13-first-frame'));
    }
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    const pixels = new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, width * height * 4);
    screen.putImageData(new ImageData(pixels, width, height), 0, 0);
  }

  // The screen as it is now, in native pixels, as a PNG data URL.
  function snapshot() {
    if (!ready && !exited) return null;
    const r = Module._qz13_snapshot() >> 2;
    const [pointer, width, height] = Module.HEAP32.subarray(r, r + 3);
    const copy = document.createElement('canvas');
    copy.width = width;
    copy.height = height;
    const pixels = Module.HEAPU8.slice(pointer, pointer + width * height * 4);
    copy.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(pixels.buffer), width, height), 0, 0);
    return copy.toDataURL('image/png');
  }

  let saved = 0;
  function savePng() {
    const url = snapshot();
    if (!url) return;
    const link = document.createElement('a');
    link.href = url;
    link.download = 'QZ13-' + String(++saved).padStart(4, '0') + '.png';
    link.click();
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (area.requestFullscreen) area.requestFullscreen().catch(() => {});
  }

  // --- sound: buffers scheduled back to back, a little ahead of what is playing ---

  const sound = { context: null, rate: 0, startTime: 0, framesScheduled: 0, buffers: 0, late: 0, level: 0,
                  timer: 0 };
  // Sound costs the page's renderer by the buffer and by the audio thread's wake-up, far more
  // than by the sample: long buffers scheduled well ahead, and a tenth of a second for the audio
  // thread, keep it to about half a percent of a core. The price is that mute is heard about a
  // second late.
  const soundLead = 0.8;      // seconds scheduled ahead
  const soundChunk = 0.4;     // seconds in one buffer
  const soundLatency = 0.1;   // seconds, the AudioContext's latency hint

  function startSound() {
    if (sound.context || exited) return;
    const AudioContext = window.AudioContext || window.webkitAudioContext;
    if (!AudioContext) return;
    sound.context = new AudioContext({ latencyHint: soundLatency });
    sound.rate = sound.context.sampleRate;
    sound.context.resume().then(() => {
      if (!ready || exited) return;
      sound.startTime = sound.context.currentTime + 0.05;
      pumpSound();
      sound.timer = setInterval(pumpSound, soundChunk * 500);
    });
  }

  function pumpSound() {
    const context = sound.context;
    if (!ready || context.state !== 'running') return;
    const chunk = Math.round(sound.rate * soundChunk);
    let next = sound.startTime + sound.framesScheduled / sound.rate;
    if (next < context.currentTime) {
      // The page was held up past what was scheduled: start afresh, and count it.
      ++sound.late;
      sound.startTime = context.currentTime + 0.05;
      sound.framesScheduled = 0;
      next = sound.startTime;
    }
    while (next < context.currentTime + soundLead) {
      const samples = Module._qz13_audio(chunk, sound.rate) >> 2;
      const data = Module.HEAPF32.subarray(samples, samples + chunk * 2);
      const buffer = context.createBuffer(2, chunk, sound.rate);
      const left = buffer.getChannelData(0), right = buffer.getChannelData(1);
      let level = 0;
      for (let i = 0; i < chunk; ++i) {
        left[i] = data[2 * i];
        right[i] = data[2 * i + 1];
        level = Math.max(level, Math.abs(left[i]), Math.abs(right[i]));
      }
      sound.level = level;
      const source = context.createBufferSource();
      source.buffer = buffer;
      source.connect(context.destination);
      source.start(next);
      sound.framesScheduled += chunk;
      ++sound.buffers;
      next = sound.startTime + sound.framesScheduled / sound.rate;
    }
  }

  function stopSound() {
    clearInterval(sound.timer);
    if (sound.context) sound.context.close();
  }

  // --- input ---

  // The first key or click may start the sound: browsers allow it only after a gesture.
  function gesture() {
    startSound();
    if (status.dataset.state === 'gesture') status.textContent = '';
  }

  function pointerEvent(event) {
    if (!ready) return;
    event.preventDefault();
    const r = area.getBoundingClientRect();
    // The DOM's buttons are the mouse driver's: left, right, middle in bits 0, 1, 2.
    Module._qz13_pointer(Math.floor(event.clientX - r.left), Math.floor(event.clientY - r.top),
                         event.buttons & 7);
    wakeProgram();
  }
  area.addEventListener('pointerdown', (event) => {
    gesture();
    area.setPointerCapture(event.pointerId);
    pointerEvent(event);
  });
  area.addEventListener('pointermove', pointerEvent);
  area.addEventListener('pointerup', pointerEvent);
  area.addEventListener('pointercancel', pointerEvent);
  area.addEventListener('contextmenu', (event) => event.preventDefault());

  window.addEventListener('keydown', (event) => {
    if (event.altKey && (event.key === 'Enter')) {
      event.preventDefault();
      if (!event.repeat) toggleFullscreen();
      return;
    }
    gesture();
    // Keys with Ctrl, Alt or Meta stay the browser's; so does a key the BIOS has no word for.
    if (!ready || event.ctrlKey || event.altKey || event.metaKey || event.isComposing) return;
    if (Module.ccall('qz13_key', 'number', ['string'], [event.key])) {
      event.preventDefault();
      wakeProgram();
    }
  });

  document.getElementById('fullscreen').addEventListener('click', toggleFullscreen);
  document.getElementById('save').addEventListener('click', savePng);
  document.getElementById('again').addEventListener('click', () => location.reload());

  // --- the program ---

  function exitedProgram(code, message) {
    ready = false;
    exited = true;
    exitCode = code;
    wakeProgram();
    stopSound();
    document.getElementById('ended-text').textContent =
      'The magazine has ended with exit code ' + code + '.';
    const pre = document.getElementById('ended-message');
    pre.textContent = message;
    pre.hidden = message === '';
    document.getElementById('ended').hidden = false;
    status.textContent = '';
  }

  const page = {
    // Resolves after ms milliseconds (with ms negative, never), or at once when an event from
    // the page comes.
    waitForEvent(ms) {
      return new Promise((resolve) => {
        const timer = ms < 0 ? 0 : setTimeout(() => {
          wake = null;
          resolve();
        }, ms);
        wake = () => {
          wake = null;
          clearTimeout(timer);
          resolve();
        };
      });
    },
    present,
    exited: exitedProgram,
  };

  const modeNames = { 0x03: '03', 0x12: '12', 0x13: '13', 0x101: '101' };

  // The test interface.
  window.qz13 = {
    snapshot,
    state() {
      const running = ready || exited;
      return {
        mode: running ? modeNames[Module._qz13_mode()] : null,
        exited,
        exitCode,
        waiting: ready && Module._qz13_waiting() === 1,
      };
    },
    sound() {
      return { running: !!sound.context && sound.context.state === 'running', rate: sound.rate,
               buffers: sound.buffers, late: sound.late, level: sound.level };
    },
  };

  window.Module = {
    qz13Page: page,
    onRuntimeInitialized() {
      ready = true;
      status.textContent = 'Press a key or click to start the sound.';
      status.dataset.state = 'gesture';
      if (sound.context) status.textContent = '';
      layout();
    },
    onAbort(what) {
      exited = true;
      ready = false;
      stopSound();
      document.getElementById('ended-text').textContent = 'The magazine stopped: ' + what;
      document.getElementById('ended-message').hidden = true;
      document.getElementById('ended').hidden = false;
    },
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
  };
})();
