// Prints the shape and bitmap tags of an SWF file as npm swf-parser reads
// them, one line per fact, for the C++ shape tests to compare:
//   shape code=C id=N bounds=xmin,ymin,xmax,ymax
//   fill K solid r,g,b,a
//   fill K linear|radial m=<matrix> stops=ratio:r,g,b,a/...
//   fill K bitmap id=N repeat=0|1 smooth=0|1 m=<matrix>
//   line K width=W color=r,g,b,a
//   records <M x,y f0=N f1=N l=N | S ... | L dx,dy | C cx,cy,ax,ay>; ...
//   bitmap code=C id=N width=W height=H type=<media type>
//   place depth=D id=N
//   error: <what went wrong: unparsed tags, ids used before their definition>
// A matrix is sx,sy,skew0,skew1,tx,ty with the fixed-point terms in 1/65536.
// C is the tag code read from the tag headers; the rest is swf-parser's.
// Each file's lines follow a line "file <name>".
// Usage: node shape_check.mjs <node_modules folder> <file.swf>...
import * as fs from "node:fs";
import * as path from "node:path";
import { pathToFileURL } from "node:url";
import { tagBodies } from "./swf_tag_walk.mjs";

const modules = process.argv[2];
const load = (name, file) => import(pathToFileURL(path.join(modules, name, "lib", file)).href);
const { parseSwf } = await load("swf-parser", "index.mjs");
const { TagType } = await load("swf-types", "tags/_type.mjs");
const { FillStyleType } = await load("swf-types", "fill-styles/_type.mjs");
const { ShapeRecordType } = await load("swf-types", "shape-records/_type.mjs");

const out = [];


const color = (c) => `${c.r},${c.g},${c.b},${c.a ?? 255}`;
const matrix = (m) =>
  [m.scaleX, m.scaleY, m.rotateSkew0, m.rotateSkew1].map((f) => f.epsilons).join(",") +
  `,${m.translateX},${m.translateY}`;

function describeFill(f, k) {
  switch (f.type) {
    case FillStyleType.Solid: return `fill ${k} solid ${color(f.color)}`;
    case FillStyleType.LinearGradient:
    case FillStyleType.RadialGradient: {
      const kind = f.type === FillStyleType.LinearGradient ? "linear" : "radial";
      const stops = f.gradient.colors.map((s) => `${s.ratio}:${color(s.color)}`).join("/");
      return `fill ${k} ${kind} m=${matrix(f.matrix)} stops=${stops}`;
    }
    case FillStyleType.Bitmap:
      return `fill ${k} bitmap id=${f.bitmapId} repeat=${f.repeating ? 1 : 0} smooth=${f.smoothed ? 1 : 0} ` +
             `m=${matrix(f.matrix)}`;
    default: return `fill ${k} other`;
  }
}

function describeRecord(r) {
  if (r.type === ShapeRecordType.Edge) {
    if (!r.controlDelta) return `L ${r.delta.x},${r.delta.y}`;
    const c = r.controlDelta;
    return `C ${c.x},${c.y},${r.delta.x - c.x},${r.delta.y - c.y}`;
  }
  let text = r.moveTo ? `M ${r.moveTo.x},${r.moveTo.y}` : "S";
  if (r.leftFill !== undefined) text += ` f0=${r.leftFill}`;
  if (r.rightFill !== undefined) text += ` f1=${r.rightFill}`;
  if (r.lineStyle !== undefined) text += ` l=${r.lineStyle}`;
  if (r.newStyles) text += " new";
  return text;
}

function describeMovie(file) {
  const movie = parseSwf(file);
  const codes = tagBodies(file).map((t) => t.code);
  if (codes.length !== movie.tags.length) out.push(`error: ${codes.length} tag headers, ${movie.tags.length} tags parsed`);
  const defined = new Set();
  const use = (id, what) => {
    if (!defined.has(id)) out.push(`error: ${what} uses id ${id} before it is defined`);
  };
  movie.tags.forEach((t, i) => {
    const code = codes[i];
    if (t.type === TagType.Raw || t.type === TagType.RawBody) out.push(`error: tag ${i} (code ${code}) is raw`);
    if (t.type === TagType.DefineShape) {
      const b = t.bounds;
      out.push(`shape code=${code} id=${t.id} bounds=${b.xMin},${b.yMin},${b.xMax},${b.yMax}`);
      t.shape.initialStyles.fill.forEach((f, k) => {
        if (f.type === FillStyleType.Bitmap) use(f.bitmapId, `shape ${t.id}`);
        out.push(describeFill(f, k + 1));
      });
      t.shape.initialStyles.line.forEach((l, k) =>
        out.push(`line ${k + 1} width=${l.width} color=${l.fill.color ? color(l.fill.color) : "fill"}`));
      out.push("records " + t.shape.records.map(describeRecord).join("; "));
    }
    if (t.type === TagType.DefineBitmap) {
      out.push(`bitmap code=${code} id=${t.id} width=${t.width} height=${t.height} type=${t.mediaType}`);
    }
    if (t.type === TagType.PlaceObject && t.characterId !== undefined) {
      use(t.characterId, `placement at depth ${t.depth}`);
      out.push(`place depth=${t.depth} id=${t.characterId}`);
    }
    if (t.id !== undefined && TagType[t.type].startsWith("Define")) {
      if (defined.has(t.id)) out.push(`error: id ${t.id} defined twice`);
      defined.add(t.id);
    }
  });
}

for (const name of process.argv.slice(3)) {
  out.push(`file ${path.basename(name)}`);
  try {
    describeMovie(fs.readFileSync(name));
  } catch (e) {
    out.push(`error: ${e && e.message ? e.message : e}`);
  }
}
process.stdout.write(out.join("\n") + "\n");
