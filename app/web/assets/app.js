// The live screen of glintdeck: pictures over a WebSocket, drawn enlarged by a whole factor
// without smoothing, so every pixel is the instrument's own.
"use strict";

const W = 320, H = 234, HEADER = 24;
const params = new URLSearchParams(location.search);
const token = params.get("token") || "";
const zh = (navigator.languages || [navigator.language]).some((l) => /^zh/i.test(l || ""));

const TEXTS = {
  history: ["History", "历史"], live: ["Live", "实时"], downloads: ["Downloads", "下载"],
  synchronised: ["synchronised", "已同步"], online: ["online", "已连接"],
  offline: ["offline", "离线"], no_answer: ["no answer for {n} s", "{n} 秒无应答"], closed: ["no connection to glintdeck", "与 glintdeck 的连接已断开"],
  recording: ["recording", "正在录制"], viewing: ["viewing", "仅观看"], control: ["control", "可操作"],
  exchanges: ["exchanges", "交换次数"], frames: ["frames", "帧数"], pictures: ["pictures drawn", "已绘画面"],
  keys_sent: ["keys sent", "已发送按键"], resyncs: ["resyncs", "重新同步"], viewers: ["viewers", "观看者"],
  log_frames_dropped: ["log frames dropped", "日志丢弃帧"], scpi_clients: ["SCPI clients", "SCPI 客户端"],
  watch_frames_tested: ["watched frames", "已检查帧"], watch_rule_failures: ["rule failures", "规则未通过"],
  watch_catches: ["catches", "捕获"], catches: ["Catches", "捕获"],
  frequency: ["frequency", "频率"], period: ["period", "周期"], rise_time: ["rise time", "上升时间"],
  fall_time: ["fall time", "下降时间"], positive_width: ["+ width", "正脉宽"],
  negative_width: ["− width", "负脉宽"], rms: ["RMS", "有效值"], peak_to_peak: ["peak–peak", "峰峰值"],
  mean: ["mean", "平均值"], maximum: ["maximum", "最大值"], minimum: ["minimum", "最小值"],
};
const t = (key) => (TEXTS[key] ? TEXTS[key][zh ? 1 : 0] : key);
const UNITS = { frequency: "Hz", period: "s", rise_time: "s", fall_time: "s", positive_width: "s",
  negative_width: "s", rms: "V", peak_to_peak: "V", mean: "V", maximum: "V", minimum: "V" };

document.documentElement.lang = zh ? "zh-CN" : "en";
document.querySelectorAll("[data-text]").forEach((e) => { e.textContent = t(e.dataset.text); });

const canvas = document.getElementById("screen");
const context = canvas.getContext("2d");
let zoom = 0;
let lastBitmap = null;

// The largest whole factor that fits the window's width (and, where there is room, height).
function fitZoom() {
  const byWidth = Math.floor((document.documentElement.clientWidth - 16) / W);
  const byHeight = Math.floor((window.innerHeight - 120) / H);
  const z = Math.max(1, Math.min(byWidth, Math.max(byHeight, 1)));
  if (z === zoom) return;
  zoom = z;
  canvas.width = W * z; canvas.height = H * z;
  canvas.style.width = W * z / devicePixelRatio + "px";
  canvas.style.height = H * z / devicePixelRatio + "px";
  if (lastBitmap) draw(lastBitmap);
}
function draw(bitmap) {
  context.imageSmoothingEnabled = false;
  context.drawImage(bitmap, 0, 0, W * zoom, H * zoom);
}
window.addEventListener("resize", fitZoom);
fitZoom();

// For tests and the performance figures: the latency of each live picture, from the
// moment glintdeck saw it change to the moment it was drawn here, in milliseconds.
window.glintdeck = { latencies: [], picture: 0, pictureKind: 0, drawn: 0, bytes: [] };

function formatSI(value, unit) {
  if (!isFinite(value)) return "—";
  if (value === 0) return "0 " + unit;
  const prefixes = [[1e9, "G"], [1e6, "M"], [1e3, "k"], [1, ""], [1e-3, "m"], [1e-6, "µ"], [1e-9, "n"]];
  const a = Math.abs(value);
  for (const [f, p] of prefixes) {
    if (a >= f || f === 1e-9) return (value / f).toPrecision(4).replace(/\.?0+$/, "") + " " + p + unit;
  }
  return value + " " + unit;
}

function url(path) {
  return token ? path + (path.includes("?") ? "&" : "?") + "token=" + encodeURIComponent(token) : path;
}
let scrubFrame = null;
function refreshDownloads() {
  document.querySelectorAll("[data-file]").forEach((a) => {
    const file = a.dataset.file;
    a.href = url(scrubFrame === null ? file : file + (file.includes("?") ? "&" : "?") + "frame=" + scrubFrame);
  });
}
refreshDownloads();

const KEYS = [
  ["F1", 0], ["F2", 1], ["F3", 2], ["F4", 3], ["F5", 4],
  ["CH1", 5], ["MATH", 6], ["CH2", 7], ["TRIG", 13], ["DISPLAY", 15], ["MEASURE", 16], ["ACQUIRE", 17],
  ["WAVEFORM", 21], ["SETUP", 22], ["SHIFT", 20], ["RUN/STOP", 12], ["SINGLE", 10], ["AUTOSET", 11],
  ["FORCE", 19], ["SOURCE", 24], ["50%", 14], ["ZERO", 8], ["GEARS", 9], ["+", 18], ["−", 23],
];
const KNOBS = [["CH1 POS", 1], ["CH2 POS", 2], ["H POS", 3], ["LEVEL", 4], ["CH1 V/div", 5],
  ["CH2 V/div", 6], ["s/div", 7]];
let socket = null;
function send(message) { if (socket && socket.readyState === 1) socket.send(JSON.stringify(message)); }
function buildControls() {
  const box = document.getElementById("controls");
  if (!box.hidden) return;
  const keys = document.createElement("div"); keys.className = "group";
  for (const [name, code] of KEYS) {
    const b = document.createElement("button"); b.type = "button"; b.textContent = name;
    b.dataset.code = code; b.addEventListener("click", () => send({ type: "key", code }));
    keys.appendChild(b);
  }
  const knobs = document.createElement("div"); knobs.className = "group";
  for (const [name, knob] of KNOBS) {
    for (const [arrow, step] of [["◀", -1], ["▶", 1]]) {
      const b = document.createElement("button"); b.type = "button"; b.textContent = name + " " + arrow;
      const code = 32 * knob + 16 + step; b.dataset.code = code;
      b.addEventListener("click", () => send({ type: "key", code })); knobs.appendChild(b);
    }
  }
  box.append(keys, knobs); box.hidden = false;
}

function showStatus(s) {
  // Twice a second, as well as on resize: a phone's emulated or turned viewport does not
  // always send the window a resize event.
  fitZoom();
  // A stalled link keeps its mode (the window's indicators do too); the caption's case
  // "no answer for N s" takes the place of its name.
  const link = document.getElementById("link");
  const stalled = "no_answer_s" in s;
  link.textContent = stalled ? t("no_answer").replace("{n}", s.no_answer_s) : t(s.link);
  link.className = "link " + s.link + (stalled ? " stalled" : "");
  document.getElementById("mode").textContent =
    (s.control ? t("control") : t("viewing")) + (s.recording ? " · " + t("recording") : "");
  if (s.control) buildControls();
  const body = document.querySelector("#measurements tbody");
  const kinds = Object.keys(UNITS).filter((k) => k in s.measurements.CH1 || k in s.measurements.CH2);
  body.replaceChildren(...kinds.map((k) => {
    const row = document.createElement("tr");
    row.innerHTML = "<td></td><td></td><td></td>";
    row.cells[0].textContent = t(k);
    row.cells[1].textContent = k in s.measurements.CH1 ? formatSI(s.measurements.CH1[k], UNITS[k]) : "—";
    row.cells[2].textContent = k in s.measurements.CH2 ? formatSI(s.measurements.CH2[k], UNITS[k]) : "—";
    return row;
  }));
  const counters = ["exchanges", "frames", "pictures", "keys_sent", "resyncs", "viewers",
    "log_frames_dropped", "scpi_clients", "watch_frames_tested", "watch_rule_failures",
    "watch_catches"].filter((k) => k in s);
  document.querySelector("#counters tbody").replaceChildren(...counters.map((k) => {
    const row = document.createElement("tr"); row.innerHTML = "<td></td><td></td>";
    row.cells[0].textContent = t(k); row.cells[1].textContent = s[k]; return row;
  }));
  showCatches(s.catches || []);
  const h = s.history;
  const slider = document.getElementById("history");
  document.getElementById("history-row").hidden = !h;
  if (h) {
    slider.min = h.first; slider.max = h.last;
    if (scrubFrame === null) slider.value = h.last;
    window.glintdeck.history = h;
  }
}

// The watch's newest catches, each with its files once its folder is written.
function showCatches(catches) {
  const box = document.getElementById("catches");
  box.hidden = catches.length === 0;
  const list = box.querySelector("ul");
  list.replaceChildren(...catches.map((c) => {
    const item = document.createElement("li");
    item.textContent = "#" + c.number + " " + c.time + " " + c.rule + (c.value ? " (" + c.value + ")" : "") + " ";
    if (c.files) {
      for (const file of ["screen.png", "frame.csv", "span.pcap"]) {
        const a = document.createElement("a");
        a.href = url("catch?n=" + c.number + "&file=" + file); a.textContent = file; a.download = "";
        item.appendChild(a);
      }
    }
    return item;
  }));
}

document.getElementById("history").addEventListener("input", (e) => {
  scrubFrame = Number(e.target.value);
  const h = window.glintdeck.history;
  if (h) {
    const ago = (h.last_us - (h.first_us + (h.last_us - h.first_us) * (scrubFrame - h.first) / Math.max(1, h.last - h.first))) / 1e6;
    document.getElementById("moment").textContent = "−" + ago.toFixed(1) + " s";
  }
  refreshDownloads();
  send({ type: "scrub", frame: scrubFrame });
});
document.getElementById("live").addEventListener("click", () => {
  scrubFrame = null; document.getElementById("moment").textContent = "";
  refreshDownloads(); send({ type: "live" });
});

async function showPicture(data) {
  const view = new DataView(data);
  const kind = view.getUint8(0);
  const number = Number(view.getBigUint64(8, true));
  const seen = view.getFloat64(16, true);
  const bitmap = await createImageBitmap(new Blob([new Uint8Array(data, HEADER)], { type: "image/png" }));
  if (kind === 1 && scrubFrame !== null) return;  // a live picture that crossed a scrub
  lastBitmap = bitmap;
  draw(bitmap);
  const g = window.glintdeck;
  g.picture = number; g.pictureKind = kind; g.drawn += 1;
  if (kind === 1) {
    g.latencies.push(performance.timeOrigin + performance.now() - seen);
    g.bytes.push(data.byteLength - HEADER);
    if (g.latencies.length > 10000) { g.latencies.shift(); g.bytes.shift(); }
  }
}

function connect() {
  const ws = new WebSocket((location.protocol === "https:" ? "wss://" : "ws://") + location.host + url("/ws"));
  ws.binaryType = "arraybuffer";
  ws.onmessage = (e) => {
    if (typeof e.data === "string") showStatus(JSON.parse(e.data));
    else showPicture(e.data);
  };
  ws.onclose = () => {
    const link = document.getElementById("link");
    link.textContent = t("closed"); link.className = "link offline";
    setTimeout(connect, 2000);
  };
  socket = ws;
}
connect();
// glintdeck drops a viewer that says nothing for a minute.
setInterval(() => send({ type: "ping" }), 15000);
