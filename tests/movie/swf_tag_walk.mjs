// The top-level tags of an SWF file as { code, body }, End excluded, read
// from the tag headers alone (so a tag swf-parser fails on still counts).
import * as zlib from "node:zlib";

export function tagBodies(file) {
  let body = file.subarray(8);
  if (file[0] === 0x43) body = zlib.inflateSync(body);
  const rectBits = 5 + 4 * (body[0] >> 3);
  let pos = Math.ceil(rectBits / 8) + 4;
  const tags = [];
  while (pos + 2 <= body.length) {
    const word = body[pos] | (body[pos + 1] << 8);
    pos += 2;
    let length = word & 0x3f;
    if (length === 0x3f) {
      length = body.readUInt32LE(pos);
      pos += 4;
    }
    if (word >> 6 === 0) break;
    tags.push({ code: word >> 6, body: body.subarray(pos, pos + length) });
    pos += length;
  }
  return tags;
}
