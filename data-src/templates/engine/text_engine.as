// The text engine shared by every text effect.
//
// It reads ParamsValue, lays the formatted text out one clip per character
// inside one clip per line inside one block clip (turned by Txt.Rotation),
// and runs the item's life: delay, enter, stay, leave, end. The effect that
// includes it defines:
//   FxUnit          "char" (animate characters) or "line" (animate lines)
//   FxSpread        0..1: the share of a phase over which the units' starts
//                   are spread (0: all together)
//   FxEnter(u, p)   pose of unit u while entering, p from 0 (not yet there)
//                   to 1 (home); p 1 must restore the home pose
//   FxLeave(u, p)   pose while leaving, p from 0 (home) to 1 (gone)
// and may define FxStay(u, t) (called every frame of the stay, t counting
// from 0), FxPrepare(u) (called once per unit after layout) and FxSetup()
// (called once after the parameters are read, before anything runs).
// A unit u is a clip with hx, hy (home position), w, h (its size in
// pixels), k (its place in the text, from 0), line (its line's number) and
// r1, r2, r3 (fixed random numbers in 0..1).

var TeHost = this;
var TeSeed = 20261;
var TeP = new Object();
var TeUnits = new Array();
var TeTime = 0;

function TeRandom() {
  TeSeed = (TeSeed * 16807) % 2147483647;
  return TeSeed / 2147483647;
}

function TeNodeText(node) {
  if (node.firstChild == null) return "";
  var s = "";
  for (var t = node.firstChild; t != null; t = t.nextSibling) {
    if (t.nodeType == 3) s += t.nodeValue;
  }
  return s;
}

function TeColor(text) {
  var s = String(text);
  if (s.substr(0, 2) == "0x" || s.substr(0, 2) == "0X") s = s.substr(2);
  var v = parseInt(s, 16);
  return isNaN(v) ? 0 : v;
}

function TeNumber(text, fallback) {
  var v = Number(text);
  return (text == undefined || text == "" || isNaN(v)) ? fallback : v;
}

function TeFlag(text) {
  return String(text).toLowerCase() == "true";
}

function TeReadStyle(node) {
  var v = new Object();
  for (var c = node.firstChild; c != null; c = c.nextSibling) {
    if (c.nodeType == 1) v[c.nodeName] = TeNodeText(c);
  }
  var st = new Object();
  st.name = node.attributes.name;
  st.font = v.FontFormatName == undefined ? st.name : v.FontFormatName;
  st.size = TeNumber(v.FontSize, 20);
  st.underline = TeFlag(v.FontUnderline);
  st.xs = TeNumber(v.FontXScale, 100);
  st.ys = TeNumber(v.FontYScale, 100);
  st.alpha = TeNumber(v.Alpha, 100);
  st.space = TeNumber(v.TextSpace, 0);
  st.fill = String(v.FillStyle).toLowerCase();
  st.c1 = TeColor(v.FontBeginColor);
  st.c2 = TeColor(v.FontEndColor);
  st.border = TeFlag(v.Border) && TeNumber(v.BorderSize, 0) > 0;
  st.borderColor = TeColor(v.BorderColor);
  st.borderSize = TeNumber(v.BorderSize, 0);
  st.shadow = TeFlag(v.BorderShadow);
  st.rot = TeNumber(v.CharRotation, 0);
  st.sizes = new Object();
  st.widest = 0;
  return st;
}

function TeReadParams(text) {
  var doc = new XML();
  doc.ignoreWhite = false;
  doc.parseXML(text);
  var root = doc.firstChild;
  while (root != null && root.nodeType != 1) root = root.nextSibling;
  TeP.lines = new Array();
  TeP.styles = new Object();
  TeP.firstStyle = undefined;
  if (root == null) return;
  for (var n = root.firstChild; n != null; n = n.nextSibling) {
    if (n.nodeType != 1) continue;
    if (n.nodeName == "Txt.StrFormatedText") {
      TeReadLines(n);
    } else if (n.nodeName == "Txt.Font") {
      for (var f = n.firstChild; f != null; f = f.nextSibling) {
        if (f.nodeType != 1) continue;
        // Runs name their style exactly as the style list spells it (the
        // banner has resolved them); the first of two equal names wins. The
        // key's prefix keeps a name like "constructor" off Object's own.
        var st = TeReadStyle(f);
        var key = "s" + st.name;
        if (TeP.styles[key] == undefined) TeP.styles[key] = st;
        if (TeP.firstStyle == undefined) TeP.firstStyle = st;
      }
    } else {
      TeP[n.nodeName] = TeNodeText(n);
    }
  }
}

function TeReadLines(node) {
  for (var l = node.firstChild; l != null; l = l.nextSibling) {
    if (l.nodeType != 1) continue;
    var runs = new Array();
    for (var r = l.firstChild; r != null; r = r.nextSibling) {
      if (r.nodeType != 1) continue;
      var s = TeNodeText(r);
      if (s.length > 0) runs.push({text: s, format: r.attributes.format});
    }
    runs.tabs = TeReadTabs(l.attributes.tabs);
    runs.rtl = l.attributes.dir == "rtl";
    TeP.lines.push(runs);
  }
}

// A line's Tabs, in display order: the first of the spaces that fill each
// one's gap (counting the line's units), how many there are, and the stop
// the text after it begins on, in pixels from the line's start.
function TeReadTabs(text) {
  var tabs = new Array();
  if (text == undefined) return tabs;
  var entries = String(text).split(" ");
  for (var i = 0; i < entries.length; i++) {
    var v = entries[i].split(",");
    var tab = {at: Number(v[0]), count: Number(v[1]), stop: Number(v[2])};
    if (v.length == 3 && !isNaN(tab.at) && !isNaN(tab.count) && !isNaN(tab.stop)) tabs.push(tab);
  }
  return tabs;
}

function TeStyle(name) {
  var st = TeP.styles["s" + name];
  if (st == undefined) st = TeP.firstStyle;
  if (st == undefined) {
    st = TeReadStyle(new XML("<Txt.Format name=\"default\"/>").firstChild);
    TeP.firstStyle = st;
  }
  return st;
}

function TeFormat(st, color) {
  var tf = new TextFormat();
  tf.font = st.font;
  tf.size = st.size;
  tf.color = color;
  tf.underline = st.underline;
  tf.leftMargin = 0;
  tf.rightMargin = 0;
  tf.indent = 0;
  return tf;
}

// One text field showing s in style st and colour color, its top left at (x, y).
function TeField(clip, name, depth, s, st, color, x, y) {
  clip.createTextField(name, depth, x, y, 10, 10);
  var t = clip[name];
  t.embedFonts = true;
  t.selectable = false;
  t.autoSize = "left";
  t.setNewTextFormat(TeFormat(st, color));
  t.text = s;
  return t;
}

// The box of a field that shows one character of style st (m its size) as
// a field at (x, y) autosized to its advance would show it, reaching an em
// further left, right and down: the player clips a field's text to the
// field's box, and ink may reach past the advance (hooks and tails of
// italic letters, marks a font sets after their base). No wider than that:
// the field's box takes the item's clicks.
function TeInkBox(st, m, x, y) {
  var pad = Math.ceil(st.size);
  return {x: x - pad, y: y, w: m.w + 4 + 2 * pad, h: m.h + 4 + pad, margin: pad};
}

// A field of that box showing s in colour color: the left margin puts its
// text where the narrow field's was (autosizing would leave the margin out
// of the box).
function TeInkField(clip, name, depth, s, st, color, box) {
  clip.createTextField(name, depth, box.x, box.y, box.w, box.h);
  var t = clip[name];
  t.embedFonts = true;
  t.selectable = false;
  var tf = TeFormat(st, color);
  tf.leftMargin = box.margin;
  t.setNewTextFormat(tf);
  t.text = s;
  return t;
}

// Width and height of s in style st, unscaled, without the field's gutter.
function TeMeasure(s, st) {
  var t = TeField(TeHost, "teMeasure", 16000, s, st, 0, 0, 0);
  var m = {w: t.textWidth, h: t.textHeight};
  t.removeTextField();
  return m;
}

// The advance of one character; a space has no ink to measure, so it is
// the growth of a word around it.
function TeCharSize(ch, st) {
  var m = st.sizes[ch];
  if (m != undefined) return m;
  if (ch == " ") {
    var probe = st.probe;
    m = (probe == undefined) ? TeMeasure("x", st) : TeMeasure(probe, st);
    m.w = (probe == undefined) ? 0 : TeMeasure(probe + " " + probe, st).w - TeMeasure(probe + probe, st).w;
    if (m.w <= 0) m.w = st.size * 0.3;
  } else {
    m = TeMeasure(ch, st);
  }
  st.sizes[ch] = m;
  return m;
}

// A gradient over the box (x, y, w, h), filling the whole area (a box).
function TeGradient(clip, st, x, y, w, h, area) {
  var colors = [st.c1, st.c2];
  var alphas = [100, 100];
  var ratios = [0, 255];
  var m;
  if (st.fill == "radial") {
    m = {matrixType: "box", x: x, y: y, w: w, h: h, r: 0};
    clip.beginGradientFill("radial", colors, alphas, ratios, m);
  } else {
    m = {matrixType: "box", x: x, y: y, w: w, h: h, r: Math.PI / 2};
    clip.beginGradientFill("linear", colors, alphas, ratios, m);
  }
  clip.moveTo(area.x, area.y);
  clip.lineTo(area.x + area.w, area.y);
  clip.lineTo(area.x + area.w, area.y + area.h);
  clip.lineTo(area.x, area.y + area.h);
  clip.lineTo(area.x, area.y);
  clip.endFill();
}

// The look of one character: shadow, border copies, then the fill (solid,
// or a gradient masked by the glyph), centred on the clip's origin.
function TeGlyph(g, ch, st) {
  var m = TeCharSize(ch, st);
  var x = -m.w / 2 - 2;
  var y = -m.h / 2 - 2;
  var depth = 1;
  var fields = new Array();
  if (st.shadow) {
    var d = Math.max(2, Math.round(st.size / 14)) + (st.border ? st.borderSize : 0);
    var sh = TeInkField(g, "s", depth++, ch, st, 0x000000, TeInkBox(st, m, x + d, y + d));
    sh._alpha = 45;
    fields.push(sh);
  }
  if (st.border) {
    var b = st.borderSize;
    var steps = b > 2 ? 12 : 8;
    for (var i = 0; i < steps; i++) {
      var a = i * 2 * Math.PI / steps;
      var bx = x + Math.cos(a) * b;
      var by = y + Math.sin(a) * b;
      fields.push(TeInkField(g, "b" + i, depth++, ch, st, st.borderColor, TeInkBox(st, m, bx, by)));
    }
  }
  var box = TeInkBox(st, m, x, y);
  if (st.fill == "linear" || st.fill == "radial") {
    // Wide enough for the widest character of the style, should another
    // one be shown in this place.
    var fill = g.createEmptyMovieClip("f", depth++);
    var area = TeInkBox(st, {w: Math.max(m.w, st.widest), h: m.h}, x, y);
    TeGradient(fill, st, -m.w / 2, -m.h / 2, m.w, m.h, area);
    var mask = g.createEmptyMovieClip("m", depth++);
    fields.push(TeInkField(mask, "t", 1, ch, st, 0, box));
    fill.setMask(mask);
  } else {
    fields.push(TeInkField(g, "t", depth++, ch, st, st.c1, box));
  }
  g.fields = fields;
  g.ch = ch;
  g.st = st;
  g._alpha = st.alpha;
  g._xscale = st.xs;
  g._yscale = st.ys;
  g._rotation = st.rot;
  return m;
}

// Shows another character in a laid-out glyph (same style, same place),
// in fields as wide as its ink needs.
function TeSetGlyphText(g, ch) {
  var w = TeInkBox(g.st, TeCharSize(ch, g.st), 0, 0).w;
  var fields = g.fields;
  for (var i = 0; i < fields.length; i++) {
    fields[i]._width = w;
    fields[i].text = ch;
  }
}

function TeNewUnit(u, line, k, w, h) {
  u.hx = u._x;
  u.hy = u._y;
  u.w = w;
  u.h = h;
  u.k = k;
  u.line = line;
  u.r1 = TeRandom();
  u.r2 = TeRandom();
  u.r3 = TeRandom();
  u.lastP = -1;
  TeUnits.push(u);
}

// The characters of a line with their sizes, each Tab one entry (tab: its
// stop) in place of the spaces that fill its gap.
function TeLineChars(runs) {
  var chars = new Array();
  var tabs = runs.tabs;
  var next = 0;
  var unit = 0;
  var skip = 0;
  for (var rj = 0; rj < runs.length; rj++) {
    var st = TeStyle(runs[rj].format);
    var text = runs[rj].text;
    for (var ci = 0; ci < text.length; ci++) {
      var ch = text.charAt(ci);
      var at = unit;
      unit++;
      if (next < tabs.length && at == tabs[next].at) {
        var gap = TeCharSize(" ", st);
        chars.push({ch: ch, st: st, tab: tabs[next].stop, adv: 0, h: gap.h * st.ys / 100});
        skip = tabs[next].count;
        next++;
      }
      if (skip > 0) {
        skip--;
        continue;
      }
      var size = TeCharSize(ch, st);
      chars.push({ch: ch, st: st, adv: size.w * st.xs / 100, h: size.h * st.ys / 100});
    }
  }
  return chars;
}

// Places the characters from the line's left edge, the text after a Tab on
// its stop; gives the line's width.
function TePlaceFromLeft(chars) {
  var x = 0;
  var w = 0;
  for (var i = 0; i < chars.length; i++) {
    var c = chars[i];
    if (c.tab != undefined) {
      x = c.tab;
      c.x = x;
      w = Math.max(w, x);
      continue;
    }
    c.x = x;
    w = x + c.adv;
    x += c.adv + c.st.space;
  }
  return w;
}

// A right-to-left line starts at its right edge, and its tab stops count
// from there: the text after a Tab (left of it) ends on its stop. The
// pieces between Tabs keep their display order inside; gives the width.
function TePlaceFromRight(chars) {
  var pieces = [{chars: new Array(), w: 0}];
  var stops = new Array();
  for (var i = 0; i < chars.length; i++) {
    var c = chars[i];
    if (c.tab != undefined) {
      c.x = 0;
      stops.push(c.tab);
      pieces.push({chars: new Array(), w: 0});
      continue;
    }
    var p = pieces[pieces.length - 1];
    if (p.chars.length > 0) p.w += p.chars[p.chars.length - 1].st.space;
    p.chars.push(c);
    p.w += c.adv;
  }
  var right = 0;
  for (var k = 0; k < pieces.length; k++) {
    pieces[k].end = (k == pieces.length - 1) ? 0 : stops[k];
    right = Math.max(right, pieces[k].end + pieces[k].w);
  }
  for (var m = 0; m < pieces.length; m++) {
    var x = right - pieces[m].end - pieces[m].w;
    for (var j = 0; j < pieces[m].chars.length; j++) {
      var e = pieces[m].chars[j];
      e.x = x;
      x += e.adv + e.st.space;
    }
  }
  return right;
}

// Lays out every line; Txt.PosX, Txt.PosY is the top left corner of the
// text block in the block clip's own (turned) coordinates.
function TeLayout() {
  var block = TeHost.createEmptyMovieClip("teBlock", 1);
  block._rotation = TeNumber(TeP["Txt.Rotation"], 0);
  var px = TeNumber(TeP["Txt.PosX"], 0);
  var y = TeNumber(TeP["Txt.PosY"], 0);
  var gap = TeNumber(TeP["Txt.LineSpace"], 0);
  var valign = TeNumber(TeP["Txt.LineAlign"], 1);
  var byLine = (FxUnit == "line");
  var charCount = 0;
  TeP.lineCount = TeP.lines.length;
  TeP.maxLineChars = 0;
  // The characters of each style that have ink: one for measuring spaces,
  // and the widest advance among them.
  for (var i = 0; i < TeP.lines.length; i++) {
    var runs = TeP.lines[i];
    for (var j = 0; j < runs.length; j++) {
      var st0 = TeStyle(runs[j].format);
      if (st0.pool == undefined) st0.pool = "";
      for (var pc = 0; pc < runs[j].text.length; pc++) {
        var pch = runs[j].text.charAt(pc);
        if (pch == " ") continue;
        st0.pool += pch;
        st0.widest = Math.max(st0.widest, TeCharSize(pch, st0).w);
      }
      if (st0.probe == undefined) {
        for (var q = 0; q < runs[j].text.length; q++) {
          if (runs[j].text.charAt(q) != " ") {
            st0.probe = runs[j].text.charAt(q);
            break;
          }
        }
      }
    }
  }
  for (var li = 0; li < TeP.lines.length; li++) {
    var runs2 = TeP.lines[li];
    var chars = TeLineChars(runs2);
    var lineW = runs2.rtl ? TePlaceFromRight(chars) : TePlaceFromLeft(chars);
    var lineH = 0;
    for (var hi = 0; hi < chars.length; hi++) {
      if (chars[hi].h > lineH) lineH = chars[hi].h;
    }
    if (chars.length == 0) lineH = TeStyle(undefined).size * 1.2;
    var line = block.createEmptyMovieClip("l" + li, li + 1);
    line._x = px + lineW / 2;
    line._y = y + lineH / 2;
    for (var n = 0; n < chars.length; n++) {
      var c = chars[n];
      if (c.ch == " " || c.tab != undefined) {
        charCount++;
        continue;
      }
      var u = line.createEmptyMovieClip("c" + n, n + 1);
      var g = u.createEmptyMovieClip("g", 1);
      var m = TeGlyph(g, c.ch, c.st);
      var top = (valign == 0) ? 0 : ((valign == 2) ? lineH - c.h : (lineH - c.h) / 2);
      u._x = c.x + c.adv / 2 - lineW / 2;
      u._y = top + c.h / 2 - lineH / 2;
      if (!byLine) TeNewUnit(u, li, charCount, c.adv, c.h);
      charCount++;
    }
    if (chars.length > TeP.maxLineChars) TeP.maxLineChars = chars.length;
    if (byLine) TeNewUnit(line, li, li, lineW, lineH);
    y += lineH + gap;
  }
  TeP.charCount = charCount;
  TeP.blockBottom = y;
}

// When each unit starts within a phase of len frames, and for how long it moves.
function TeSchedule(len, sync, fromBegin, key) {
  var byLine = (FxUnit == "line");
  var count = byLine ? (sync ? 1 : TeP.lineCount) : (sync ? TeP.maxLineChars : TeP.charCount);
  var spread = (count > 1) ? FxSpread : 0;
  var moving = Math.max(1, Math.round(len * (1 - spread)));
  for (var i = 0; i < TeUnits.length; i++) {
    var u = TeUnits[i];
    var order = byLine ? (sync ? 0 : u.line) : u.k;
    // Characters of lines in step go by their place from the block's left
    // edge, so lines of any length start together.
    if (!byLine && sync) order = (u._x + u._parent._x - TeNumber(TeP["Txt.PosX"], 0)) / TeP.blockWidth * (count - 1);
    u[key + "Len"] = moving;
    u[key + "Order"] = order;
  }
  for (var k = 0; k < TeUnits.length; k++) {
    var w = TeUnits[k];
    var o = w[key + "Order"];
    if (!fromBegin) o = (count - 1) - o;
    w[key + "Start"] = (count > 1) ? Math.round((len - moving) * o / (count - 1)) : 0;
  }
}

function TeBlockWidth() {
  var w = 1;
  for (var i = 0; i < TeP.lines.length; i++) {
    var l = TeHost.teBlock["l" + i];
    var lw = (l._x - TeNumber(TeP["Txt.PosX"], 0)) * 2;
    if (lw > w) w = lw;
  }
  return w;
}

// Poses every unit for frame f of a phase; units already in the pose asked
// for are left alone.
function TeRunPhase(f, entering) {
  var key = entering ? "enter" : "leave";
  for (var i = 0; i < TeUnits.length; i++) {
    var u = TeUnits[i];
    var p = (f - u[key + "Start"]) / u[key + "Len"];
    if (p < 0) p = 0;
    if (p > 1) p = 1;
    if (!entering) p = -p;
    if (p == u.lastP) continue;
    u.lastP = p;
    if (entering) {
      u._visible = p > 0;
      if (p > 0) FxEnter(u, p);
    } else {
      u._visible = p > -1;
      if (p > -1) FxLeave(u, -p);
    }
  }
}

function TeShowAll(visible) {
  for (var i = 0; i < TeUnits.length; i++) {
    var u = TeUnits[i];
    u._visible = visible;
    if (visible) FxEnter(u, 1);
    u.lastP = visible ? 1 : -1;
  }
}

function TeEnd() {
  TeHost.onEnterFrame = undefined;
  var parentClip = TeHost._parent;
  parentClip.g_effectcount--;
  if (parentClip.g_effectcount <= 0) parentClip.play();
  TeHost.stop();
}

function TeTick() {
  TeTime++;
  var t = TeTime;
  var s = TeState;
  if (t <= s.delay) return;
  if (t <= s.enterEnd) {
    TeRunPhase(t - s.delay, true);
    return;
  }
  if (s.duration < 0 || t <= s.stayEnd) {
    if (s.needShow) {
      TeShowAll(true);
      s.needShow = false;
    }
    if (s.stays) {
      for (var i = 0; i < TeUnits.length; i++) FxStay(TeUnits[i], t - s.enterEnd - 1);
    } else if (s.duration < 0) {
      TeHost.onEnterFrame = undefined;
    }
    return;
  }
  if (t <= s.leaveEnd) {
    if (s.stays && t == s.stayEnd + 1) TeShowAll(true);
    TeRunPhase(t - s.stayEnd, false);
    return;
  }
  if (s.keep) {
    if (s.stays) TeShowAll(true);
  } else {
    TeShowAll(false);
  }
  TeEnd();
}

function TeStart() {
  TeHost.stop();
  if (TeHost.ParamsValue == undefined) return;
  TeReadParams(TeHost.ParamsValue);
  TeLayout();
  TeP.blockWidth = TeBlockWidth();
  var enterLen = Math.max(1, TeNumber(TeP["Txt.EnterTime"], 18));
  var leaveLen = Math.max(1, TeNumber(TeP["Txt.LeaveTime"], 14));
  TeSchedule(enterLen, TeFlag(TeP["Txt.LinesSyncEnter"]), true, "enter");
  var fromBegin = TeP["Txt.LeaveFromBegin"] == undefined ? true : TeFlag(TeP["Txt.LeaveFromBegin"]);
  TeSchedule(leaveLen, TeFlag(TeP["Txt.LinesSyncLeave"]), fromBegin, "leave");
  if (FxSetup != undefined) FxSetup();
  for (var i = 0; i < TeUnits.length; i++) {
    if (FxPrepare != undefined) FxPrepare(TeUnits[i]);
  }
  var s = new Object();
  s.delay = Math.max(0, TeNumber(TeP["Txt.DelayFrame"], 0));
  s.skipEnter = TeFlag(TeP["Txt.SkipEnter"]);
  s.enterEnd = s.delay + (s.skipEnter ? 0 : enterLen);
  s.duration = TeNumber(TeP["Txt.DurationFrame"], -1);
  s.stayEnd = s.enterEnd + Math.max(0, s.duration);
  s.keep = TeFlag(TeP["Txt.KeepText"]);
  s.leaveEnd = s.stayEnd + ((s.keep || TeFlag(TeP["Txt.SkipLeave"])) ? 0 : leaveLen);
  s.stays = FxStay != undefined;
  s.needShow = true;
  TeState = s;
  if (s.skipEnter && s.delay == 0) {
    TeShowAll(true);
  } else {
    TeShowAll(false);
  }
  // A static item that needs no motion is done once it shows.
  if (s.duration < 0 && s.skipEnter && s.delay == 0 && !s.stays) return;
  TeHost.onEnterFrame = TeTick;
}

// Easings for the effects: p runs from 0 to 1.
function TeEaseOut(p) {
  var q = 1 - p;
  return 1 - q * q * q;
}

function TeEaseIn(p) {
  return p * p * p;
}

// Overshoots a little before it settles.
function TeEaseOutBack(p) {
  var s = 1.70158;
  var q = p - 1;
  return q * q * ((s + 1) * q + s) + 1;
}

// Falls and bounces twice before it rests.
function TeBounce(p) {
  if (p < 1 / 2.75) return 7.5625 * p * p;
  if (p < 2 / 2.75) {
    var a = p - 1.5 / 2.75;
    return 7.5625 * a * a + 0.75;
  }
  if (p < 2.5 / 2.75) {
    var b = p - 2.25 / 2.75;
    return 7.5625 * b * b + 0.9375;
  }
  var c = p - 2.625 / 2.75;
  return 7.5625 * c * c + 0.984375;
}

// The stage size the item sits on, for effects that come from outside it.
function TeStageWidth() {
  return TeNumber(TeP["Movie.Width"], 400);
}

function TeStageHeight() {
  return TeNumber(TeP["Movie.Height"], 300);
}
