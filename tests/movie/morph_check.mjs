// Counts the edges of every DefineMorphShape and DefineMorphShape2 of SWF
// files as npm swf-parser reads them, one line per tag:
//   morph <file> code=C id=N start=S end=E paired=P
// S and E count the edge records of the start and of the end record string,
// each read on its own with swf-parser's record reader (the end string from
// the offset the tag gives). P counts the edges of the tag in swf-parser's
// whole-file parse, which pairs the two strings; "raw" when it failed to read
// the tag. A file swf-parser cannot read at all prints "error: <file>: ...".
// Usage: node morph_check.mjs <node_modules folder> <file.swf>...
import * as fs from "node:fs";
import * as path from "node:path";
import { pathToFileURL } from "node:url";
import { tagBodies } from "./swf_tag_walk.mjs";

const modules = process.argv[2];
const load = (name, file) => import(pathToFileURL(path.join(modules, name, "lib", file)).href);
const { parseSwf } = await load("swf-parser", "index.mjs");
const { parseRect } = await load("swf-parser", "parsers/basic-data-types.mjs");
const morph = await load("swf-parser", "parsers/morph-shape.mjs");
const { ReadableStream } = await load("@open-flash/stream", "index.js");
const { TagType } = await load("swf-types", "tags/_type.mjs");
const { ShapeRecordType } = await load("swf-types", "shape-records/_type.mjs");

const MorphCodes = new Map([[46, morph.MorphShapeVersion.MorphShape1], [84, morph.MorphShapeVersion.MorphShape2]]);
const out = [];


const countEdges = (records) => records.filter((r) => r.type === ShapeRecordType.Edge).length;

// Start and end edges of one morph tag body, each string read on its own.
function separateCounts(body, version) {
  const stream = new ReadableStream(body);
  const id = stream.readUint16LE();
  parseRect(stream);
  parseRect(stream);
  if (version === morph.MorphShapeVersion.MorphShape2) {
    parseRect(stream);
    parseRect(stream);
    stream.readUint8();
  }
  const offset = stream.readUint32LE();
  const endAt = stream.bytePos + offset;
  const bits = stream.asBitStream();
  const styles = morph.parseMorphShapeStylesBits(bits, version);
  const start = morph.parseMorphShapeStartRecordStringBits(bits, styles.fillBits, styles.lineBits, version);
  const endBits = new ReadableStream(body.subarray(endAt)).asBitStream();
  const fillBits = endBits.readUint32Bits(4);
  const lineBits = endBits.readUint32Bits(4);
  const end = morph.parseMorphShapeStartRecordStringBits(endBits, fillBits, lineBits, version);
  return { id, start: countEdges(start), end: countEdges(end) };
}

// Edge counts of the morph tags in swf-parser's whole-file parse, in order.
function pairedCounts(file) {
  const counts = [];
  for (const t of parseSwf(file).tags) {
    if (t.type === TagType.DefineMorphShape) counts.push(countEdges(t.shape.records));
    if (t.type === TagType.RawBody && MorphCodes.has(t.code)) counts.push("raw");
  }
  return counts;
}

for (const name of process.argv.slice(3)) {
  const base = path.basename(name);
  try {
    const file = fs.readFileSync(name);
    const paired = pairedCounts(file);
    let k = 0;
    for (const { code, body } of tagBodies(file)) {
      if (!MorphCodes.has(code)) continue;
      const c = separateCounts(body, MorphCodes.get(code));
      out.push(`morph ${base} code=${code} id=${c.id} start=${c.start} end=${c.end} paired=${paired[k++] ?? "none"}`);
    }
  } catch (e) {
    out.push(`error: ${base}: ${e && e.message ? e.message : e}`);
  }
}
process.stdout.write(out.join("\n") + "\n");
