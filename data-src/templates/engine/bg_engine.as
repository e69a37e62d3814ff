// The engine shared by every background effect.
//
// It reads ParamsValue, makes one clip for the effect to draw in (BgStage),
// masked to the banner's stage (Movie.Width x Movie.Height), and calls the
// effect once per frame. The effect that includes it defines:
//   FxSetup()      once, after the parameters are read: make the clips
//   FxFrame(t)     every frame, t counting from 0 (frame 1 of the effect)
// Speeds are given per second and turned into steps per frame with BgFPS,
// so an effect looks the same at every frame rate. Random numbers come from
// a fixed seed: the effect looks the same every time it starts.

var BgHost = this;
var BgSeed = 7919;
var BgP = new Object();
var BgW = 400;
var BgH = 300;
var BgFPS = 24;
var BgStage;
var BgTime = 0;

function BgRandom() {
  BgSeed = (BgSeed * 16807) % 2147483647;
  return BgSeed / 2147483647;
}

// A random number from a to b.
function BgBetween(a, b) {
  return a + (b - a) * BgRandom();
}

function BgNodeText(node) {
  var s = "";
  for (var t = node.firstChild; t != null; t = t.nextSibling) {
    if (t.nodeType == 3) s += t.nodeValue;
  }
  return s;
}

function BgReadParams(text) {
  if (text == undefined) return;
  var doc = new XML();
  doc.ignoreWhite = true;
  doc.parseXML(text);
  var root = doc.firstChild;
  while (root != null && root.nodeType != 1) root = root.nextSibling;
  if (root == null) return;
  for (var n = root.firstChild; n != null; n = n.nextSibling) {
    if (n.nodeType == 1) BgP[n.nodeName] = BgNodeText(n);
  }
}

// Parameter values by name, with the value to use when it is missing or wrong.
function BgNum(name, fallback) {
  var text = BgP[name];
  var v = Number(text);
  return (text == undefined || text == "" || isNaN(v)) ? fallback : v;
}

function BgColor(name, fallback) {
  var s = String(BgP[name]);
  if (s.substr(0, 2) == "0x" || s.substr(0, 2) == "0X") s = s.substr(2);
  var v = parseInt(s, 16);
  return (BgP[name] == undefined || isNaN(v)) ? fallback : v;
}

function BgFlag(name, fallback) {
  if (BgP[name] == undefined) return fallback;
  return String(BgP[name]).toLowerCase() == "true";
}

function BgText(name, fallback) {
  return BgP[name] == undefined ? fallback : String(BgP[name]);
}

// Pixels per second to pixels per frame.
function BgPerFrame(v) {
  return v / BgFPS;
}

// Seconds to a whole number of frames, at least 1.
function BgFrames(seconds) {
  return Math.max(1, Math.round(seconds * BgFPS));
}

// A colour a share k (0..1) of the way from c1 to c2.
function BgMix(c1, c2, k) {
  var r = ((c1 >> 16) & 255) + (((c2 >> 16) & 255) - ((c1 >> 16) & 255)) * k;
  var g = ((c1 >> 8) & 255) + (((c2 >> 8) & 255) - ((c1 >> 8) & 255)) * k;
  var b = (c1 & 255) + ((c2 & 255) - (c1 & 255)) * k;
  return (Math.round(r) << 16) | (Math.round(g) << 8) | Math.round(b);
}

// A new empty clip inside parent, on the parent's next free depth.
function BgClip(parent) {
  var d = parent.getNextHighestDepth();
  return parent.createEmptyMovieClip("c" + d, d);
}

function BgCircle(mc, x, y, r) {
  var k = 0.4142 * r;
  var d = 0.7071 * r;
  mc.moveTo(x + r, y);
  mc.curveTo(x + r, y + k, x + d, y + d);
  mc.curveTo(x + k, y + r, x, y + r);
  mc.curveTo(x - k, y + r, x - d, y + d);
  mc.curveTo(x - r, y + k, x - r, y);
  mc.curveTo(x - r, y - k, x - d, y - d);
  mc.curveTo(x - k, y - r, x, y - r);
  mc.curveTo(x + k, y - r, x + d, y - d);
  mc.curveTo(x + r, y - k, x + r, y);
}

// A soft dot: colour c fading out from alpha a in the middle to nothing at r.
function BgSoftDot(mc, r, c, a) {
  var m = {matrixType: "box", x: -r, y: -r, w: 2 * r, h: 2 * r, r: 0};
  mc.beginGradientFill("radial", [c, c, c], [a, a * 0.6, 0], [0, 110, 255], m);
  BgCircle(mc, 0, 0, r);
  mc.endFill();
}

function BgRect(mc, x, y, w, h) {
  mc.moveTo(x, y);
  mc.lineTo(x + w, y);
  mc.lineTo(x + w, y + h);
  mc.lineTo(x, y + h);
  mc.lineTo(x, y);
}

// A star of n points, outer radius r1, inner radius r2, centred on 0, 0.
function BgStar(mc, n, r1, r2) {
  for (var i = 0; i <= 2 * n; i++) {
    var a = Math.PI * i / n - Math.PI / 2;
    var r = (i % 2 == 0) ? r1 : r2;
    if (i == 0) mc.moveTo(r * Math.cos(a), r * Math.sin(a));
    else mc.lineTo(r * Math.cos(a), r * Math.sin(a));
  }
}

// A heart about s wide with its middle on 0, 0.
function BgHeart(mc, s) {
  var h = s / 2;
  mc.moveTo(0, h * 0.9);
  mc.curveTo(-h * 1.15, h * 0.05, -h * 0.95, -h * 0.45);
  mc.curveTo(-h * 0.7, -h * 1.05, 0, -h * 0.45);
  mc.curveTo(h * 0.7, -h * 1.05, h * 0.95, -h * 0.45);
  mc.curveTo(h * 1.15, h * 0.05, 0, h * 0.9);
}

// Shows the picture exported as name (a placeholder that Lumivox replaces
// by the user's picture, already as large as the stage) covering the stage:
// the template's own picture is scaled up or down to cover it, centred.
// Answers a clip whose origin is the stage's middle, for zooming about it.
function BgPicture(parent, name) {
  var holder = BgClip(parent);
  var pic = holder.attachMovie(name, "pic", 1);
  var w = pic._width;
  var h = pic._height;
  if (w > 0 && h > 0) {
    var s = Math.max(BgW / w, BgH / h);
    pic._xscale = pic._yscale = 100 * s;
    pic._x = -w * s / 2;
    pic._y = -h * s / 2;
  }
  holder._x = BgW / 2;
  holder._y = BgH / 2;
  return holder;
}

function BgStart() {
  BgReadParams(BgHost.ParamsValue);
  BgW = BgNum("Movie.Width", 400);
  BgH = BgNum("Movie.Height", 300);
  BgFPS = BgNum("Movie.FPS", 24);
  if (BgFPS <= 0) BgFPS = 24;
  BgStage = BgHost.createEmptyMovieClip("bgStage", 1);
  var mask = BgHost.createEmptyMovieClip("bgMask", 2);
  mask.beginFill(0xFFFFFF, 100);
  BgRect(mask, 0, 0, BgW, BgH);
  mask.endFill();
  BgStage.setMask(mask);
  FxSetup();
  FxFrame(0);
  BgHost.onEnterFrame = function () {
    BgTime++;
    FxFrame(BgTime);
  };
  BgHost.stop();
}

// Falling flakes, shared by the snow effects. Near flakes (depth close to 1)
// are larger, brighter and faster than far ones.
var BgFlakes = new Array();

function BgSnowSetup(parent, n, c, speed, size, wind) {
  for (var i = 0; i < n; i++) {
    var f = BgClip(parent);
    var depth = BgBetween(0.3, 1);
    var r = Math.max(1, size * depth);
    BgSoftDot(f, r * 1.6, c, 55 + 45 * depth);
    f._x = BgBetween(0, BgW);
    f._y = BgBetween(0, BgH);
    f.r = r * 1.6;
    f.vy = BgPerFrame(speed * (0.4 + depth));
    f.vx = BgPerFrame(wind * depth);
    f.sway = BgBetween(0.2, 0.8) * depth;
    f.phase = BgBetween(0, 2 * Math.PI);
    f.rate = 2 * Math.PI * BgBetween(0.15, 0.45) / BgFPS;
    BgFlakes.push(f);
  }
}

function BgSnowFrame(t) {
  for (var i = 0; i < BgFlakes.length; i++) {
    var f = BgFlakes[i];
    f._y += f.vy;
    f._x += f.vx + f.sway * Math.sin(f.phase + t * f.rate);
    if (f._y > BgH + f.r) {
      f._y -= BgH + 2 * f.r;
      f._x = BgBetween(0, BgW);
    }
    if (f._x > BgW + f.r) f._x -= BgW + 2 * f.r;
    if (f._x < -f.r) f._x += BgW + 2 * f.r;
  }
}

// Smooth start and end for a share p from 0 to 1.
function BgSmooth(p) {
  if (p <= 0) return 0;
  if (p >= 1) return 1;
  return p * p * (3 - 2 * p);
}
