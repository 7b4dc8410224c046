// Headless Chromium against glintdeck --http, through the DevTools protocol (Node's own
// WebSocket; no npm packages):
//  - the page's screen region equals --snapshot --scale N of the same moment, pixel for
//    pixel (the end of a replayed demo capture: a moment both runs show);
//  - with --http-control and the token, a click on a key changes the next screen;
//  - a stalled instrument's "no answer for N s" in Chinese and in English;
//  - the latency from a picture change to the page having drawn it, and its bytes.
// Usage: node --experimental-websocket chromium_test.mjs GLINTDECK_BINARY OUTPUT_FOLDER
import { spawn, spawnSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { inflateSync } from "node:zlib";

const [binary, output = tmpdir()] = process.argv.slice(2);
const CHROMIUM = "/usr/bin/chromium";
if (!existsSync(CHROMIUM)) { console.log("chromium is needed (Debian package chromium)"); process.exit(77); }
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
let failures = 0;
function check(ok, what) { console.log((ok ? "ok   " : "FAIL ") + what); if (!ok) failures++; }

// glintdeck with --http 0: the port (and token) it prints.
function startGlintdeck(args) {
  const child = spawn(binary, ["--headless", "--http", "0", ...args], { stdio: ["ignore", "ignore", "pipe"] });
  let text = "";
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error("no web server: " + text)), 10000);
    child.stderr.on("data", (d) => {
      text += d;
      const port = /web server listening on [0-9.]+:(\d+)\n/.exec(text);
      const token = /token=([0-9a-f]{32})\n/.exec(text);
      if (port && (token || !args.includes("--http-control"))) {
        clearTimeout(timer);
        resolve({ child, port: Number(port[1]), token: token ? token[1] : "" });
      }
    });
  });
}
async function stop(child) { child.kill("SIGTERM"); await new Promise((r) => child.on("exit", r)); }

// A PNG's RGB pixels (8-bit RGB or RGBA, no interlace).
function pngPixels(data) {
  let pos = 8, width = 0, height = 0, channels = 3; const idat = [];
  while (pos < data.length) {
    const length = data.readUInt32BE(pos), kind = data.toString("latin1", pos + 4, pos + 8);
    const body = data.subarray(pos + 8, pos + 8 + length);
    if (kind === "IHDR") {
      width = body.readUInt32BE(0); height = body.readUInt32BE(4);
      if (body[8] !== 8 || (body[9] !== 2 && body[9] !== 6)) throw new Error("only 8-bit RGB(A)");
      channels = body[9] === 2 ? 3 : 4;
    } else if (kind === "IDAT") idat.push(body);
    pos += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(idat)), stride = width * channels;
  const out = Buffer.alloc(width * height * 3);
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)], row = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? row[i - channels] : 0, b = previous[i], c = i >= channels ? previous[i - channels] : 0;
      let p = 0;
      if (filter === 1) p = a; else if (filter === 2) p = b; else if (filter === 3) p = (a + b) >> 1;
      else if (filter === 4) { const q = a + b - c, pa = Math.abs(q - a), pb = Math.abs(q - b), pc = Math.abs(q - c); p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c; }
      row[i] = (row[i] + p) & 255;
    }
    for (let x = 0; x < width; x++) for (let k = 0; k < 3; k++) out[(y * width + x) * 3 + k] = row[x * channels + k];
    previous = row;
  }
  return { width, height, rgb: out };
}
function region(image, left, top, width, height) {
  const out = Buffer.alloc(width * height * 3);
  for (let y = 0; y < height; y++)
    image.rgb.copy(out, y * width * 3, ((top + y) * image.width + left) * 3, ((top + y) * image.width + left + width) * 3);
  return out;
}

// Chromium with the flags that keep it off the network, and a DevTools session on its page.
async function startChromium(width, height, profile, language = "en-US") {
  const args = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", `--user-data-dir=${profile}`, "--remote-debugging-port=0",
    "--force-device-scale-factor=1", "--hide-scrollbars", `--accept-lang=${language}`, `--window-size=${width},${height}`, "about:blank"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const child = spawn(CHROMIUM, args, { stdio: "ignore" });
  const portFile = join(profile, "DevToolsActivePort");
  for (let i = 0; i < 200 && !existsSync(portFile); i++) await sleep(50);
  await sleep(100);
  const port = readFileSync(portFile, "utf8").split("\n")[0];
  let targets = [];
  for (let i = 0; i < 50 && !targets.some((t) => t.type === "page"); i++) {
    targets = await (await fetch(`http://127.0.0.1:${port}/json/list`)).json(); await sleep(100);
  }
  const session = await attach(targets.find((t) => t.type === "page").webSocketDebuggerUrl);
  // A second tab of the same browser, another viewer.
  session.newTab = async (url) => {
    await fetch(`http://127.0.0.1:${port}/json/new?${encodeURIComponent(url)}`, { method: "PUT" });
    const all = await (await fetch(`http://127.0.0.1:${port}/json/list`)).json();
    return attach(all.find((t) => t.type === "page" && t.url.startsWith(url.split("?")[0]) && t.webSocketDebuggerUrl !== session.url).webSocketDebuggerUrl);
  };
  session.close = async () => { child.kill("SIGTERM"); await new Promise((r) => child.on("exit", r)); };
  return session;
}
async function attach(url) {
  const ws = new WebSocket(url);
  await new Promise((r, j) => { ws.onopen = r; ws.onerror = j; });
  let id = 0; const waiting = new Map();
  ws.onmessage = (e) => { const m = JSON.parse(e.data); if (m.id && waiting.has(m.id)) { waiting.get(m.id)(m); waiting.delete(m.id); } };
  const send = (method, params = {}) => new Promise((resolve, reject) => {
    const n = ++id; waiting.set(n, (m) => (m.error ? reject(new Error(method + ": " + m.error.message)) : resolve(m.result)));
    ws.send(JSON.stringify({ id: n, method, params }));
  });
  const evaluate = async (expression) => (await send("Runtime.evaluate", { expression, returnByValue: true, awaitPromise: true })).result.value;
  const screenshot = async () => Buffer.from((await send("Page.captureScreenshot", { format: "png" })).data, "base64");
  return { url, send, evaluate, screenshot };
}
async function until(evaluate, expression, ms = 15000) {
  const end = Date.now() + ms;
  while (Date.now() < end) { if (await evaluate(expression)) return true; await sleep(50); }
  return false;
}
const canvasBox = "(() => { const r = document.getElementById('screen').getBoundingClientRect(); return {x: r.x, y: r.y, w: r.width, h: r.height}; })()";

const work = mkdtempSync(join(tmpdir(), "glintdeck-chromium-"));
try {
  // 1. The screen region equals --snapshot --scale N of the same moment.
  const capture = join(work, "demo.pcap");
  spawnSync(binary, ["--demo", "--snapshot", join(work, "first.png"), "--record", capture, "--wait", "2"], { stdio: ["ignore", "ignore", "inherit"] });
  const scale = 2;
  const snapshot = join(work, "snapshot.png");
  spawnSync(binary, ["--replay", capture, "--snapshot", snapshot, "--scale", String(scale)], { stdio: ["ignore", "ignore", "inherit"] });
  const replay = await startGlintdeck(["--replay", capture]);
  const browser = await startChromium(800, 900, join(work, "profile1"), "zh-CN,zh");
  await browser.send("Page.navigate", { url: `http://127.0.0.1:${replay.port}/` });
  check(await until(browser.evaluate, "window.glintdeck && window.glintdeck.drawn > 0"), "the page draws a picture");
  await sleep(3000);  // the replay has ended: its last screen stays
  const box = await browser.evaluate(canvasBox);
  check(box.w === 320 * scale && box.h === 234 * scale, `the screen is drawn at ${scale}x (${box.w} x ${box.h})`);
  const shot = pngPixels(await browser.screenshot());
  const wanted = pngPixels(readFileSync(snapshot));
  const same = region(shot, Math.round(box.x), Math.round(box.y), wanted.width, wanted.height).equals(wanted.rgb);
  check(same, "the screen region equals --snapshot --scale 2 pixel for pixel");
  check(await browser.evaluate("document.documentElement.lang === 'zh-CN' && document.querySelector('[data-text=history]').textContent === '历史'"), "a Chinese browser gets the page in Chinese");
  await browser.close(); await stop(replay.child);

  // 2. With the token a click on a key changes the next screen; the figures; a screenshot.
  const demo = await startGlintdeck(["--demo", "--http-control"]);
  const page = await startChromium(900, 1000, join(work, "profile2"));
  await page.send("Page.navigate", { url: `http://127.0.0.1:${demo.port}/?token=${demo.token}` });
  check(await until(page.evaluate, "document.querySelector('#controls button') !== null"), "the controls show with the token");
  check(await until(page.evaluate, "document.getElementById('link').textContent === 'synchronised'"), "an English browser gets the page in English");
  await until(page.evaluate, "window.glintdeck.drawn > 5");
  // The soft-key menu column, right of the grid: still while no key is pressed.
  const menu = "(() => { const c = document.getElementById('screen'); const z = c.width / 320; return Array.from(c.getContext('2d').getImageData(272 * z, 0, 48 * z, 234 * z).data.filter((_, i) => i % 16 === 0)).join(','); })()";
  const before = await page.evaluate(menu);
  await sleep(1000);
  check((await page.evaluate(menu)) === before, "the menu column is still before the click");
  const button = await page.evaluate("(() => { const r = document.querySelector('#controls button[data-code=\"15\"]').getBoundingClientRect(); return {x: r.x + r.width / 2, y: r.y + r.height / 2}; })()");
  for (const type of ["mousePressed", "mouseReleased"])
    await page.send("Input.dispatchMouseEvent", { type, x: button.x, y: button.y, button: "left", clickCount: 1 });
  check(await until(page.evaluate, `(${menu}) !== ${JSON.stringify(before)}`, 5000), "a click on DISPLAY changes the next screen");
  const keys = (await (await fetch(`http://127.0.0.1:${demo.port}/metrics`)).text()).match(/glintdeck_keys_sent_total (\d+)/)[1];
  check(keys === "1", `one key went through the key queue (${keys})`);
  // 3. The slider scrubs back to a kept moment: the history's redraw of that frame, as
  //    the download of that moment has it, while another viewer stays live.
  const other = await page.newTab(`http://127.0.0.1:${demo.port}/?token=${demo.token}`);
  check(await until(other.evaluate, "window.glintdeck && window.glintdeck.drawn > 0"), "a second viewer draws");
  check(await until(page.evaluate, "!!window.glintdeck.history && window.glintdeck.history.last - window.glintdeck.history.first > 10"), "the history keeps frames");
  const frame = await page.evaluate("(() => { const s = document.getElementById('history'); const h = window.glintdeck.history; s.value = h.first + Math.floor((h.last - h.first) / 2); s.dispatchEvent(new Event('input')); return Number(s.value); })()");
  check(await until(page.evaluate, `window.glintdeck.pictureKind === 2 && window.glintdeck.picture === ${frame}`), `the page shows history frame ${frame}`);
  await sleep(500);
  const z = (await page.evaluate(canvasBox)).w / 320;
  const moment = pngPixels(Buffer.from(await (await fetch(`http://127.0.0.1:${demo.port}/screen.png?scale=${z}&frame=${frame}&token=${demo.token}`)).arrayBuffer()));
  const pageBox = await page.evaluate(canvasBox);
  const scrubbed = pngPixels(await page.screenshot());
  check(region(scrubbed, Math.round(pageBox.x), Math.round(pageBox.y), moment.width, moment.height).equals(moment.rgb), "the scrubbed screen equals the redraw of that frame");
  const otherBefore = await other.evaluate("window.glintdeck.drawn");
  await sleep(1500);
  check(await other.evaluate(`window.glintdeck.drawn > ${otherBefore} && window.glintdeck.pictureKind === 1`), "the other viewer stays live");
  check(await page.evaluate(`window.glintdeck.picture === ${frame}`), "the scrubbed viewer stays on its moment");
  await page.evaluate("document.getElementById('live').click()");
  check(await until(page.evaluate, "window.glintdeck.pictureKind === 1"), "Live brings the live screen back");

  await page.evaluate("window.glintdeck.latencies = []; window.glintdeck.bytes = []");
  await sleep(5000);
  const figures = await page.evaluate("(() => { const l = [...window.glintdeck.latencies].sort((a, b) => a - b); const b = window.glintdeck.bytes; return {n: l.length, median: l[Math.floor(l.length / 2)], p99: l[Math.floor(l.length * 0.99)], bytes: b.reduce((s, x) => s + x, 0) / b.length}; })()");
  console.log(`figures: ${figures.n} pictures, latency median ${figures.median.toFixed(1)} ms, 99th percentile ${figures.p99.toFixed(1)} ms, ${figures.bytes.toFixed(0)} bytes a picture`);
  writeFileSync(join(output, "web-page.png"), await page.screenshot());
  // A phone's width: the screen at 1x and nothing wider than the window.
  await page.send("Emulation.setDeviceMetricsOverride", { width: 390, height: 844, deviceScaleFactor: 1, mobile: true });
  check(await until(page.evaluate, "document.getElementById('screen').width === 320"), "on a phone's width the screen is drawn at 1x");
  check(await page.evaluate("document.documentElement.scrollWidth <= 390"), "and the page is no wider than the phone");
  writeFileSync(join(output, "web-page-phone.png"), await page.screenshot());
  await page.close();
  const refused = await fetch(`http://127.0.0.1:${demo.port}/`);
  check(refused.status === 403, "the page without the token gets 403");
  await stop(demo.child);

  // 4. A stalled instrument: the link state says how long it has not answered, in the
  //    browser's language.
  const stalled = await startGlintdeck(["--demo", "--demo-fault", "stall@1"]);
  for (const [language, pattern] of [["zh-CN,zh", "^\\d+ 秒无应答$"], ["en-US", "^no answer for \\d+ s$"]]) {
    const tab = await startChromium(800, 900, join(work, "profile-" + language), language);
    await tab.send("Page.navigate", { url: `http://127.0.0.1:${stalled.port}/` });
    const shown = `new RegExp(${JSON.stringify(pattern)}).test(document.getElementById('link').textContent) && parseInt(document.getElementById('link').textContent.match(/\\d+/)[0]) >= 3`;
    check(await until(tab.evaluate, shown, 15000), `a ${language} browser shows the stall: ${await tab.evaluate("document.getElementById('link').textContent")}`);
    await tab.close();
  }
  await stop(stalled.child);
} finally {
  rmSync(work, { recursive: true, force: true });
}
process.exit(failures ? 1 : 0);
