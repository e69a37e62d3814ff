// Prints what npm swf-parser reads of a composed banner's fonts and of the
// text its text items were given, for measuring where the glyphs' ink lies
// without our own layout code:
//   font name="EXPORT" em=N                     (a font exported under a style name)
//   glyph code=C advance=A ink=xmin,ymin,xmax,ymax   (em units, Y down; no ink: ink=none)
//   run style="NAME" codes=c,c,...              (one per StrText run, in order)
//   line                                        (ends each Txt.StrLine)
//   error: <what failed>
// A glyph's ink box is the exact box of its outline: curves by their
// extremes, not by their control points.
// Usage: node font_ink.mjs <node_modules folder> <file.swf>
import * as fs from "node:fs";
import * as path from "node:path";
import { pathToFileURL } from "node:url";

const modules = process.argv[2];
const load = (name, file) => import(pathToFileURL(path.join(modules, name, "lib", file)).href);
const { parseSwf } = await load("swf-parser", "index.mjs");
const { TagType } = await load("swf-types", "tags/_type.mjs");
const { ShapeRecordType } = await load("swf-types", "shape-records/_type.mjs");

const out = [];
const fonts = new Map();  // id -> tag
const exported = [];      // [name, id]
const scripts = [];       // action bytes of every DoAction, sprites included

// The extremes of a quadratic from a through control c to b, one axis.
function extremes(a, c, b) {
  const values = [a, b];
  const d = a - 2 * c + b;
  if (d !== 0) {
    const t = (a - c) / d;
    if (t > 0 && t < 1) values.push((1 - t) * (1 - t) * a + 2 * t * (1 - t) * c + t * t * b);
  }
  return values;
}

function inkBox(glyph) {
  let x = 0, y = 0;
  const xs = [], ys = [];
  for (const r of glyph.records) {
    if (r.type === ShapeRecordType.StyleChange) {
      if (r.moveTo) {
        x = r.moveTo.x;
        y = r.moveTo.y;
      }
      continue;
    }
    if (r.controlDelta) {
      const cx = x + r.controlDelta.x, cy = y + r.controlDelta.y;
      const ex = x + r.delta.x, ey = y + r.delta.y;
      xs.push(...extremes(x, cx, ex));
      ys.push(...extremes(y, cy, ey));
      x = ex;
      y = ey;
    } else {
      xs.push(x, x + r.delta.x);
      ys.push(y, y + r.delta.y);
      x += r.delta.x;
      y += r.delta.y;
    }
  }
  if (xs.length === 0) return null;
  return { xMin: Math.min(...xs), yMin: Math.min(...ys), xMax: Math.max(...xs), yMax: Math.max(...ys) };
}

function walk(tags) {
  for (const t of tags) {
    if (t.type === TagType.DefineFont) fonts.set(t.id, t);
    else if (t.type === TagType.ExportAssets) for (const a of t.assets) exported.push([a.name, a.id]);
    else if (t.type === TagType.DoAction) scripts.push(t.actions);
    else if (t.type === TagType.DefineSprite) walk(t.tags);
    else if (t.type === TagType.Raw || t.type === TagType.RawBody) out.push(`error: raw tag ${t.code ?? ""}`);
  }
}

function printFont(name, font) {
  out.push(`font name=${JSON.stringify(name)} em=${font.emSquareSize}`);
  const glyphs = font.glyphs ?? [];
  glyphs.forEach((g, i) => {
    const box = inkBox(g);
    const ink = box ? `${box.xMin},${box.yMin},${box.xMax},${box.yMax}` : "none";
    const advance = font.layout ? font.layout.advances[i] : 0;
    out.push(`glyph code=${font.codeUnits[i]} advance=${advance} ink=${ink}`);
  });
}

const unescape = (s) =>
  s.replace(/&#x([0-9a-fA-F]+);/g, (_, h) => String.fromCodePoint(parseInt(h, 16)))
   .replace(/&#([0-9]+);/g, (_, d) => String.fromCodePoint(parseInt(d, 10)))
   .replace(/&lt;/g, "<").replace(/&gt;/g, ">").replace(/&quot;/g, "\"").replace(/&apos;/g, "'")
   .replace(/&amp;/g, "&");

// The item's text: the ParamsValue string in the template's first script,
// a zero-ended UTF-8 string of the action bytes.
function printText() {
  const mark = Buffer.from("<Txt.StrFormatedText>");
  for (const bytes of scripts) {
    const buffer = Buffer.from(bytes);
    const at = buffer.indexOf(mark);
    if (at < 0) continue;
    const end = buffer.indexOf(0, at);
    const xml = buffer.subarray(at, end < 0 ? buffer.length : end).toString("utf8");
    const block = xml.substring(0, xml.indexOf("</Txt.StrFormatedText>"));
    for (const line of block.matchAll(/<Txt\.StrLine(?:\/>|>(.*?)<\/Txt\.StrLine>)/gs)) {
      for (const run of (line[1] ?? "").matchAll(/<StrText format="([^"]*)">(.*?)<\/StrText>/gs)) {
        const text = unescape(run[2]);
        const codes = [];
        for (let i = 0; i < text.length; i++) codes.push(text.charCodeAt(i));
        out.push(`run style=${JSON.stringify(unescape(run[1]))} codes=${codes.join(",")}`);
      }
      out.push("line");
    }
    return;
  }
  out.push("error: no item text in the banner's scripts");
}

try {
  walk(parseSwf(fs.readFileSync(process.argv[3])).tags);
  for (const [name, id] of exported) if (fonts.has(id)) printFont(name, fonts.get(id));
  printText();
} catch (e) {
  out.push(`error: ${e && e.message ? e.message : e}`);
}
process.stdout.write(out.join("\n") + "\n");
