#include "player/host/ui/FlashPage.h"

namespace flashpage
{
namespace
{
// The bridge's own script, written for this program. A poll returns {state, frame, ran, inflight, events}:
// state 0 nothing loaded, 1 loading, 2 playing, 3 failed; frame the movie's current frame (0-based, -1
// before the first) as its frame reports give it; ran the number of animation frames run; inflight the
// movie's loads under way; events the list of [kind, ...] arrays gathered since the last poll.
const char kBridge[] = R"JS(
"use strict";
(() => {
  const stepped = new URLSearchParams(location.search).get('clock') === 'step';
  // inflight: the movie's loads under way; a step of the step clock waits for them, so that a load
  // started in one frame has arrived before the next.
  const bz = { events: [], state: 0, frame: -1, player: null, metadata: null, inflight: 0 };
  window.__bz = bz;
  const note = (...e) => { bz.events.push(e); };

  // ---- The page's clock ----
  let advance = () => 0;
  if (stepped) {
    let now = 0;
    let nextId = 1;
    const frames = new Map();
    Object.defineProperty(performance, 'now', { value: () => now, configurable: true, writable: true });
    window.requestAnimationFrame = (cb) => { const id = nextId++; frames.set(id, cb); return id; };
    window.cancelAnimationFrame = (id) => { frames.delete(id); };
    // Sound plays nowhere, on the same clock: each buffer ends when the clock passes its end, so sound
    // positions (by which Ruffle keeps stream sound and timeline together) follow the steps.
    const contexts = [];
    let soundTime = 0;
    class SilentBuffer {
      constructor(channels, length, rate) {
        this.numberOfChannels = channels; this.length = length; this.sampleRate = rate;
        this.duration = length / rate;
        this.channels = Array.from({ length: channels }, () => new Float32Array(length));
      }
      getChannelData(i) { return this.channels[i]; }
      copyToChannel(src, i, offset = 0) { this.channels[i].set(src, offset); }
      copyFromChannel(dst, i, offset = 0) { dst.set(this.channels[i].subarray(offset, offset + dst.length)); }
    }
    class SilentContext {
      constructor(options) {
        this.sampleRate = (options && options.sampleRate) || 44100;
        this.state = 'running'; this.onstatechange = null; this.baseLatency = 0; this.outputLatency = 0;
        this.destination = { channelCount: 2, maxChannelCount: 2, connect() {}, disconnect() {} };
        this.sources = [];
        contexts.push(this);
      }
      get currentTime() { return soundTime; }
      change(state) {
        this.state = state;
        if (typeof this.onstatechange === 'function') this.onstatechange(new Event('statechange'));
        return Promise.resolve();
      }
      resume() { return this.state === 'closed' ? Promise.resolve() : this.change('running'); }
      suspend() { return this.state === 'closed' ? Promise.resolve() : this.change('suspended'); }
      close() { this.sources = []; return this.change('closed'); }
      createBuffer(channels, length, rate) { return new SilentBuffer(channels, length, rate); }
      createGain() { return { gain: { value: 1 }, connect() {}, disconnect() {} }; }
      createBufferSource() {
        const context = this;
        const source = {
          buffer: null, onended: null, loop: false, playbackRate: { value: 1 }, end: Infinity,
          connect() {}, disconnect() {},
          addEventListener(type, fn) { if (type === 'ended') source.onended = fn; },
          removeEventListener() {},
          start(when = 0) {
            const length = source.buffer ? source.buffer.length / source.buffer.sampleRate : 0;
            source.end = Math.max(when, soundTime) + length;
            context.sources.push(source);
          },
          stop() { context.sources = context.sources.filter((s) => s !== source); },
        };
        return source;
      }
      addEventListener() {}
      removeEventListener() {}
    }
    window.AudioContext = SilentContext;
    window.webkitAudioContext = SilentContext;
    const endSounds = (t) => {
      for (let guard = 0; guard < 100000; guard++) {
        let first = null, owner = null;
        for (const c of contexts) {
          if (c.state !== 'running') continue;
          for (const s of c.sources) if (s.end <= t && (!first || s.end < first.end)) { first = s; owner = c; }
        }
        if (!first) break;
        owner.sources = owner.sources.filter((s) => s !== first);
        soundTime = Math.max(soundTime, first.end);
        if (typeof first.onended === 'function') {
          try { first.onended(new Event('ended')); } catch (e) { note('error', String(e)); }
        }
      }
      soundTime = Math.max(soundTime, t);
    };
    advance = (dt) => {
      now += dt;
      endSounds(now / 1000);
      const due = [...frames.values()];
      frames.clear();
      for (const cb of due) {
        try { cb(now); } catch (e) { note('error', String(e && e.stack || e)); }
      }
      return due.length;
    };
  }

  // ---- Loads ----
  // The movie's loads reach the program's own scheme only, whose handler serves the movie and the files
  // of its folder; every other address is refused here and reported. Fetches of the page's scheme go
  // through XMLHttpRequest, as this engine's fetch() knows no custom scheme.
  const ownScheme = 'bzflash:';
  const realFetch = window.fetch.bind(window);
  window.fetch = (input, init) => {
    const text = typeof input === 'string' ? input : (input && input.url) || String(input);
    let url;
    try { url = new URL(text, document.baseURI); } catch (e) { note('refused', text); return Promise.reject(new TypeError('refused')); }
    if (url.protocol === 'data:' || url.protocol === 'blob:') return realFetch(input, init);
    if (url.protocol !== ownScheme) { note('refused', url.href); return Promise.reject(new TypeError('refused: ' + url.href)); }
    bz.inflight++;
    return new Promise((resolve, reject) => {
      const x = new XMLHttpRequest();
      x.onloadend = () => { bz.inflight--; };
      x.open((init && init.method) || 'GET', url.href);
      x.responseType = 'arraybuffer';
      x.onload = () => {
        const headers = new Headers();
        const type = x.getResponseHeader('content-type');
        if (type) headers.set('content-type', type);
        const r = new Response(x.response, { status: x.status || 200, headers });
        Object.defineProperty(r, 'url', { value: url.href });
        resolve(r);
      };
      x.onerror = () => reject(new TypeError('load failed: ' + url.href));
      x.send((init && init.body) || null);
    });
  };

  // ---- What the movie sends ----
  const xmlArgument = (v) => {
    if (typeof v === 'string') return '<string>' + v.replace(/"/g, '&quot;') + '</string>';
    if (typeof v === 'number') return '<number>' + String(v) + '</number>';
    if (typeof v === 'boolean') return v ? '<true/>' : '<false/>';
    return v === undefined ? '<undefined/>' : '<null/>';
  };
  // The external-interface function that takes trace text, as the request Flash Player's control sends.
  window._SWFTRC = (...args) => {
    note('call', '<invoke name="_SWFTRC" returntype="xml"><arguments>' + args.map(xmlArgument).join('') +
      '</arguments></invoke>');
  };
  // Addresses the movie opens (getURL to a window): only mail addresses go anywhere, handed by the program to
  // the desktop's mail handler; the page itself never navigates nor opens windows.
  window.open = (url, target) => {
    note('open', String(url), target === undefined ? '' : String(target));
    return null;
  };
  // ---- Driving the player ----
  // frameCommand: the FSCommand of the frame reports (player/host/FrameReports.h).
  bz.start = async (config, frameCommand) => {
    bz.state = 1;
    const player = window.RufflePlayer.newest().createPlayer();
    player.id = 'player';
    document.body.appendChild(player);
    bz.player = player;
    // Ruffle's own notes (the software rendering note, the clipboard note, its menu overlay) stay off the stage.
    const style = document.createElement('style');
    style.textContent = '#hardware-acceleration-modal, #clipboard-modal, #context-menu-overlay { display: none !important; }';
    player.shadowRoot.appendChild(style);
    const api = player.ruffle();
    api.addFSCommandHandler((command, argument) => {
      if (command === frameCommand) bz.frame = Number(argument);
      else note('fscommand', String(command), String(argument));
    });
    try {
      await api.load(config);
    } catch (e) {
      bz.state = 3;
      note('failed', String(e && e.message || e));
      return;
    }
    api.traceObserver = (text) => { note('trace', String(text)); };
  };
  bz.poll = (dt) => {
    const ran = dt > 0 ? advance(dt) : 0;
    if (bz.player && bz.state === 1) {
      const api = bz.player.ruffle();
      if (api.readyState === 2 && api.metadata) {
        bz.state = 2;
        bz.metadata = api.metadata;
        note('loaded', JSON.stringify(api.metadata));
      }
    }
    return JSON.stringify({ state: bz.state, frame: bz.frame, ran, inflight: bz.inflight, events: bz.events.splice(0) });
  };
  // Places the player element: the movie's stage at (x, y), w x h pixels of the page.
  bz.setView = (x, y, w, h) => {
    if (!bz.player) return;
    const s = bz.player.style;
    s.left = x + 'px'; s.top = y + 'px'; s.width = w + 'px'; s.height = h + 'px';
  };
  bz.capture = () => {
    const canvas = bz.player && bz.player.shadowRoot && bz.player.shadowRoot.querySelector('#container canvas');
    return canvas ? canvas.toDataURL('image/png') : '';
  };
})();
)JS";

// The page runs its own scripts and Ruffle's files alone: a movie's getURL("javascript:...") would
// otherwise run in the page (Ruffle hands such addresses to the window), where the program's bridge lives.
// Scripts the program runs into the page from outside are not bound by the policy.
const char kHead[] = R"HTML(<!doctype html>
<html><head><meta charset="utf-8">
<meta http-equiv="Content-Security-Policy"
 content="script-src 'nonce-bzpage' bzflash: 'wasm-unsafe-eval' 'unsafe-eval'">
<style>html,body{margin:0;padding:0;overflow:hidden;background:transparent}
ruffle-player{display:block;position:absolute;left:0;top:0;width:100%;height:100%}</style>
<script nonce="bzpage">)HTML";

const char kTail[] = R"HTML(</script>
<script nonce="bzpage">window.RufflePlayer = { config: { publicPath: "bzflash://host/ruffle/", polyfills: false } };</script>
<script nonce="bzpage" src="bzflash://host/ruffle/ruffle.js"></script>
</head><body></body></html>
)HTML";
} // namespace

QByteArray PageHtml()
{
    return QByteArray(kHead) + QByteArray(kBridge) + QByteArray(kTail);
}
} // namespace flashpage
