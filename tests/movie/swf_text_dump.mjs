// Prints what npm swf-parser reads of the fonts and texts of SWF files, one
// line each, for the font and text tests:
//   font id=N name="..." bold=0|1 italic=0|1 ansi=0|1 small=0|1 shiftjis=0|1 lang=N glyphs=N
//        codes=c,c,... [ascent=N descent=N leading=N advances=a,a,...]
//   glyph id=N index=N moves=N edges=N fill1=N    (one per glyph: its records)
//   text id=N tag=DefineText|DefineText2 bounds=xmin,ymin,xmax,ymax
//   record font=N color=r,g,b,a x=N y=N size=N glyphs=index:advance,...
//   edit id=N bounds=... html=0|1 font=N size=N color=... outlines=0|1 autosize=0|1 multiline=0|1
//        wrap=0|1 readonly=0|1 noselect=0|1 password=0|1 border=0|1 maxlength=N align=N
//        margins=l,r indent=N leading=N var="..." text="..."
//   error: <what failed>
// Usage: node swf_text_dump.mjs <node_modules folder> <file.swf>
import * as fs from "node:fs";
import * as path from "node:path";
import { pathToFileURL } from "node:url";

const modules = process.argv[2];
const load = (name, file) => import(pathToFileURL(path.join(modules, name, "lib", file)).href);
const { parseSwf } = await load("swf-parser", "index.mjs");
const { TagType } = await load("swf-types", "tags/_type.mjs");

const out = [];
const flag = (b) => (b ? "1" : "0");
const rect = (r) => `${r.xMin},${r.yMin},${r.xMax},${r.yMax}`;
const color = (c) => (c ? `${c.r},${c.g},${c.b},${c.a ?? 255}` : "none");

function glyphLine(id, index, glyph) {
  let moves = 0, edges = 0, fill1 = "none";
  for (const r of glyph.records) {
    if (r.type === 1) {  // style change
      if (r.moveTo) moves++;
      if (fill1 === "none" && r.rightFill !== undefined) fill1 = String(r.rightFill);
    } else {
      edges++;
    }
  }
  out.push(`glyph id=${id} index=${index} moves=${moves} edges=${edges} fill1=${fill1}`);
}

function walk(tags) {
  for (const t of tags) {
    switch (t.type) {
      case TagType.DefineFont: {
        const glyphs = t.glyphs ?? [];
        let line = `font id=${t.id} name=${JSON.stringify(t.fontName)} bold=${flag(t.isBold)} ` +
                   `italic=${flag(t.isItalic)} ansi=${flag(t.isAnsi)} small=${flag(t.isSmall)} ` +
                   `shiftjis=${flag(t.isShiftJis)} lang=${t.language} glyphs=${glyphs.length} ` +
                   `codes=${(t.codeUnits ?? []).join(",")}`;
        if (t.layout) {
          line += ` ascent=${t.layout.ascent} descent=${t.layout.descent} leading=${t.layout.leading} ` +
                  `advances=${t.layout.advances.join(",")}`;
        }
        out.push(line);
        glyphs.forEach((g, i) => glyphLine(t.id, i, g));
        break;
      }
      case TagType.DefineText: {
        out.push(`text id=${t.id} bounds=${rect(t.bounds)}`);
        for (const r of t.records) {
          out.push(`record font=${r.fontId ?? "none"} color=${color(r.color)} x=${r.offsetX} y=${r.offsetY} ` +
                   `size=${r.fontSize ?? "none"} glyphs=${r.entries.map((e) => `${e.index}:${e.advance}`).join(",")}`);
        }
        break;
      }
      case TagType.DefineDynamicText:
        out.push(`edit id=${t.id} bounds=${rect(t.bounds)} html=${flag(t.html)} font=${t.fontId ?? "none"} ` +
                 `size=${t.fontSize ?? "none"} color=${color(t.color)} outlines=${flag(t.useGlyphFont)} ` +
                 `autosize=${flag(t.autoSize)} multiline=${flag(t.multiline)} wrap=${flag(t.wordWrap)} ` +
                 `readonly=${flag(t.readonly)} noselect=${flag(t.noSelect)} password=${flag(t.password)} ` +
                 `border=${flag(t.border)} maxlength=${t.maxLength ?? "none"} align=${t.align} ` +
                 `margins=${t.marginLeft},${t.marginRight} indent=${t.indent} leading=${t.leading} ` +
                 `var=${JSON.stringify(t.variableName ?? "")} text=${JSON.stringify(t.text ?? null)}`);
        break;
      case TagType.DefineSprite: walk(t.tags); break;
      case TagType.Raw:
      case TagType.RawBody:
        out.push(`error: raw tag ${t.code ?? ""}`);
        break;
      default: break;
    }
  }
}

try {
  const movie = parseSwf(fs.readFileSync(process.argv[3]));
  out.push(`header version=${movie.header.swfVersion}`);
  walk(movie.tags);
} catch (e) {
  out.push(`error: ${e && e.message ? e.message : e}`);
}
process.stdout.write(out.join("\n") + "\n");
