// Reads SWF files with parsers nobody here wrote (npm swf-parser, avm1-parser)
// and prints what the C++ tests compare, one line each:
//   header version=V frames=N
//   tag <path> <TagType> [fields]
//   actions <path>: Action(args) ...      (branch targets as action indexes)
//   error: <what is wrong>
//   With --summary, one line per file instead:
//   summary <file> tags=N parsed=0|1 raw=N undefined=N twice=N frames=N
//   (tags: the tags of the file and of its sprites, End tags left out)
//   (frames: sprites and header whose frame count differs from their ShowFrames)
// Usage: node swf_check.mjs <node_modules folder> [--summary] [--list <file>] <file.swf>...
//   (--list names a file that lists more files, one per line)
import * as fs from "node:fs";
import * as path from "node:path";
import { pathToFileURL } from "node:url";

const modules = process.argv[2];
const load = (name, file) => import(pathToFileURL(path.join(modules, name, "lib", file)).href);
const { parseSwf } = await load("swf-parser", "index.mjs");
const { Avm1Parser } = await load("avm1-parser", "index.mjs");
const { TagType } = await load("swf-types", "tags/_type.mjs");
const { FillStyleType } = await load("swf-types", "fill-styles/_type.mjs");
const { ActionType } = await load("avm1-types", "action-type.mjs");
const { PushValueType } = await load("avm1-types", "push-value-type.mjs");

const out = [];
let fileVersion = 0;
const error = (text) => out.push("error: " + text);

const rgba = (c) => `${c.r},${c.g},${c.b},${c.a ?? 255}`;
const fixedMatrix = (m) =>
  [m.scaleX, m.scaleY, m.rotateSkew0, m.rotateSkew1].map((f) => f.epsilons).join(",") +
  `,${m.translateX},${m.translateY}`;

// A morph fill as start>end pairs: kind, matrices, then stops or the bitmap.
function describeMorphFill(f) {
  const matrices = () => `m=${fixedMatrix(f.matrix)}>${fixedMatrix(f.morphMatrix)}`;
  switch (f.type) {
    case FillStyleType.Solid: return `solid ${rgba(f.color)}>${rgba(f.morphColor)}`;
    case FillStyleType.LinearGradient:
    case FillStyleType.RadialGradient: {
      const kind = f.type === FillStyleType.LinearGradient ? "linear" : "radial";
      const stops = f.gradient.colors
        .map((s) => `${s.ratio}:${rgba(s.color)}>${s.morphRatio}:${rgba(s.morphColor)}`).join("/");
      return `${kind} ${matrices()} stops=${stops}`;
    }
    case FillStyleType.Bitmap:
      return `bitmap id=${f.bitmapId} repeat=${f.repeating ? 1 : 0} ${matrices()}`;
    default: return "other";
  }
}

function pushValue(v) {
  const type = PushValueType[v.type].toLowerCase();
  if (v.value === undefined) return type;
  return type + ":" + JSON.stringify(v.value);
}

// Actions with their byte positions; branch targets become action indexes.
function describeActions(where, bytes) {
  const parser = new Avm1Parser(bytes);
  const items = [];
  for (;;) {
    const pos = parser.getBytePos();
    if (pos >= bytes.length) break;
    const a = parser.readNext();
    if (!a) break;
    items.push({ pos, end: parser.getBytePos(), a });
    if (a.action === 0) break;
  }
  const indexAt = (target) => {
    const i = items.findIndex((it) => it.pos === target);
    if (i >= 0) return i;
    if (target === bytes.length) return "end";
    error(`${where}: a branch leads to byte ${target}, which starts no action`);
    return "?";
  };
  const parts = [];
  for (const { end, a } of items) {
    const name = ActionType[a.action] ?? "Action" + a.action;
    if (a.action === 0) break;
    if (name === "Raw" || a.action === undefined) error(`${where}: action not understood`);
    let args = "";
    switch (a.action) {
      case ActionType.Push: args = a.values.map(pushValue).join(","); break;
      case ActionType.Jump:
      case ActionType.If: args = "->" + indexAt(end + a.offset); break;
      case ActionType.DefineFunction:
      case ActionType.DefineFunction2:
        args = JSON.stringify(a.name) + "," + a.parameters.map((p) => p.name ?? p).join("/") +
               ",end->" + indexAt(end + a.bodySize);
        if (a.action === ActionType.DefineFunction2) args += ",regs=" + a.registerCount;
        break;
      case ActionType.With: args = "end->" + indexAt(end + a.bodySize); break;
      case ActionType.Try: {
        let at = end + a.try;
        args = "try->" + indexAt(at);
        if (a.catch) { at += a.catch.size; args += ",catch->" + indexAt(at); }
        if (a.finally !== undefined) { at += a.finally; args += ",finally->" + indexAt(at); }
        break;
      }
      case ActionType.GotoFrame: args = String(a.frame); break;
      case ActionType.GetUrl: args = JSON.stringify(a.url) + "," + JSON.stringify(a.target); break;
      case ActionType.GotoLabel: args = JSON.stringify(a.label); break;
      case ActionType.ConstantPool: args = a.pool.map((s) => JSON.stringify(s)).join(","); break;
      case ActionType.StoreRegister: args = String(a.register); break;
      case ActionType.GotoFrame2: args = `play=${a.play},bias=${a.sceneBias}`; break;
      case ActionType.GetUrl2: args = `method=${a.method},target=${a.loadTarget},vars=${a.loadVariables}`; break;
      case ActionType.WaitForFrame: args = `${a.frame},${a.skip}`; break;
      default: break;
    }
    parts.push(args === "" ? name : `${name}(${args})`);
  }
  out.push(`actions ${where}: ${parts.join(" ")}`);
}

function eventNames(flags) {
  return Object.keys(flags).filter((k) => flags[k] === true).sort().join("|");
}

// Walks a timeline; Defined holds the ids defined so far in the file.
function walk(tags, where, defined) {
  let frames = 0;
  const use = (id, what) => {
    if (!defined.has(id)) error(`${where}: ${what} uses id ${id} before it is defined`);
  };
  tags.forEach((t, i) => {
    const at = `${where}/${i}`;
    const type = TagType[t.type];
    let fields = "";
    switch (t.type) {
      case TagType.Raw:
      case TagType.RawBody:
        error(`${at}: raw tag (${t.code ?? ""})`);
        break;
      case TagType.ShowFrame: frames++; break;
      case TagType.FrameLabel: fields = JSON.stringify(t.name); break;
      case TagType.DefineSprite: {
        if (defined.has(t.id)) error(`${at}: id ${t.id} defined twice`);
        const inner = walk(t.tags, `${at}`, defined);
        if (inner !== t.frameCount) error(`${at}: sprite ${t.id} says ${t.frameCount} frames, holds ${inner}`);
        defined.add(t.id);
        fields = `id=${t.id} frames=${t.frameCount}`;
        break;
      }
      case TagType.PlaceObject: {
        if (t.characterId !== undefined) use(t.characterId, "a placement");
        fields = `depth=${t.depth}` + (t.characterId !== undefined ? ` id=${t.characterId}` : "") +
                 (t.isUpdate ? " move" : "") + (t.name !== undefined ? ` name=${t.name}` : "") +
                 (t.clipDepth !== undefined ? ` clip=${t.clipDepth}` : "") +
                 (t.blendMode !== undefined ? ` blend=${t.blendMode}` : "") +
                 (t.matrix ? ` tx=${t.matrix.translateX} ty=${t.matrix.translateY}` : "") +
                 (t.ratio !== undefined ? ` ratio=${t.ratio}` : "");
        (t.clipActions ?? []).forEach((c, k) => {
          // swf-parser 0.14.1 reads the 32-bit event sets of SWF 6 and later as
          // a float, so only the 16-bit sets of earlier files are reported.
          out.push(`clip ${at}/${k} events=${fileVersion < 6 ? eventNames(c.events) : "?"}`);
          describeActions(`${at}/clip${k}`, c.actions);
        });
        break;
      }
      case TagType.DoAction: describeActions(at, t.actions); break;
      case TagType.DoInitAction:
        use(t.spriteId, "an init script");
        fields = `sprite=${t.spriteId}`;
        describeActions(at, t.actions);
        break;
      case TagType.StartSound: {
        use(t.soundId, "a sound start");
        const info = t.soundInfo;
        fields = `sound=${t.soundId}` + (info.syncStop ? " stop" : "") + (info.syncNoMultiple ? " nomultiple" : "") +
                 (info.loopCount !== undefined ? ` loops=${info.loopCount}` : "") +
                 (info.inPoint !== undefined ? ` in=${info.inPoint}` : "") +
                 (info.outPoint !== undefined ? ` out=${info.outPoint}` : "") +
                 (info.envelopeRecords ? ` envelope=${info.envelopeRecords.length}` : "");
        break;
      }
      case TagType.DefineSound:
        fields = `format=${t.format} rate=${t.soundRate} size=${t.soundSize} type=${t.soundType} ` +
                 `samples=${t.sampleCount} bytes=${t.data.length}`;
        break;
      case TagType.SoundStreamHead:
        fields = `format=${t.streamFormat} rate=${t.streamSoundRate} size=${t.streamSoundSize} ` +
                 `type=${t.streamSoundType} samples=${t.streamSampleCount}`;
        break;
      case TagType.SoundStreamBlock: fields = `bytes=${t.data.length}`; break;
      case TagType.ExportAssets:
        for (const a of t.assets) use(a.id, "an export");
        fields = t.assets.map((a) => `${a.name}=${a.id}`).join(",");
        break;
      case TagType.DefineVideoStream:
        fields = `frames=${t.frameCount} size=${t.width}x${t.height} codec=${t.codec}`;
        break;
      case TagType.VideoFrame:
        use(t.videoId, "a video frame");
        fields = `video=${t.videoId} frame=${t.frame} bytes=${t.packet.length} first=${t.packet[0]}`;
        break;
      case TagType.SoundStreamHead:
        fields = `format=${t.streamFormat} rate=${t.streamSoundRate} samples=${t.streamSampleCount}` +
                 (t.latencySeek !== undefined ? ` latency=${t.latencySeek}` : "");
        break;
      case TagType.SoundStreamBlock: fields = `bytes=${t.data.length}`; break;
      case TagType.DefineButton:
        for (const r of t.records) use(r.characterId, "a button record");
        fields = `menu=${t.trackAsMenu} records=` +
                 t.records.map((r) => `${r.characterId}@${r.depth}:` +
                   ["Up", "Over", "Down", "HitTest"].filter((s) => r["state" + s]).join("+")).join(",") +
                 ` conds=${t.actions.length}`;
        t.actions.forEach((c, k) => {
          const flags = c.conditions ? Object.keys(c.conditions).filter((n) => c.conditions[n] === true).sort().join("+") +
                        (c.conditions.keyPress !== undefined ? `+key${c.conditions.keyPress}` : "") : "none";
          out.push(`cond ${at}/${k} ${flags}`);
          describeActions(`${at}/cond${k}`, c.actions);
        });
        break;
      case TagType.DefineButtonSound:
        use(t.buttonId, "a button sound");
        fields = `button=${t.buttonId}` +
                 ["overUpToIdle", "idleToOverUp", "overUpToOverDown", "overDownToOverUp"]
                   .map((n) => (t[n] ? ` ${n}=${t[n].soundId}` : "")).join("");
        break;
      case TagType.DefineMorphShape: {
        // swf-parser pairs start and end edges; a morph whose lists differ does not parse.
        const recs = t.shape.records;
        const styles = recs.filter((r) => r.morphDelta === undefined)
          .map((r) => `${r.leftFill ?? "-"}/${r.lineStyle ?? "-"}`).join(",");
        fields = `edges=${recs.filter((r) => r.morphDelta !== undefined).length}` +
                 ` fills=${t.shape.initialStyles.fill.length} lines=${t.shape.initialStyles.line.length} styles=${styles}`;
        t.shape.initialStyles.fill.forEach((f, k) => {
          if (f.type === FillStyleType.Bitmap) use(f.bitmapId, "a morph fill");
          out.push(`morphfill ${at}/${k + 1} ${describeMorphFill(f)}`);
        });
        break;
      }
      case TagType.DefineDynamicText:
        if (t.fontId !== undefined) use(t.fontId, "a text field");
        break;
      default: break;
    }
    if (t.type !== TagType.DefineSprite && t.id !== undefined && type.startsWith("Define")) {
      if (defined.has(t.id)) error(`${at}: id ${t.id} defined twice`);
      defined.add(t.id);
      fields = `id=${t.id}` + (fields ? " " + fields : "");
    }
    out.push(`tag ${at} ${type}${fields ? " " + fields : ""}`);
  });
  return frames;
}

const args = process.argv.slice(3);
const summary = args[0] === "--summary";
if (summary) args.shift();
const files = [];
if (args[0] === "--list") {
  args.shift();
  files.push(...fs.readFileSync(args.shift(), "utf8").split("\n").filter((l) => l !== ""));
}
files.push(...args);

function summarize(file, lines) {
  const errors = lines.filter((l) => l.startsWith("error: "));
  const count = (text) => errors.filter((e) => e.includes(text)).length;
  const parsed = lines.some((l) => l.startsWith("header ")) ? 1 : 0;
  const tags = lines.filter((l) => l.startsWith("tag ")).length;
  return `summary ${file} tags=${tags} parsed=${parsed} raw=${count("raw tag")} undefined=${count("before it is defined")} ` +
         `twice=${count("defined twice")} frames=${count(" frames, ")}`;
}

for (const file of files) {
  const start = out.length;
  out.push(`file ${path.basename(file)}`);
  try {
    const movie = parseSwf(fs.readFileSync(file));
    fileVersion = movie.header.swfVersion;
    out.push(`header version=${movie.header.swfVersion} frames=${movie.header.frameCount}`);
    const frames = walk(movie.tags, "", new Set());
    if (frames !== movie.header.frameCount) {
      error(`header says ${movie.header.frameCount} frames, the file holds ${frames} ShowFrame tags`);
    }
  } catch (e) {
    error(`${file}: ${e && e.message ? e.message : e}`);
  }
  if (summary) out.splice(start, out.length - start, summarize(file, out.slice(start)));
}
process.stdout.write(out.join("\n") + "\n");
