// The image engine shared by every image effect.
//
// It reads ParamsValue, attaches the item's picture (Img.ImageMovieExport)
// into a box clip whose origin is the picture's centre, so that effects
// scale and turn it about its middle, puts the picture's top left corner at
// Img.PosX, Img.PosY, and runs the item's life: delay, enter, stay, leave,
// end. The effect that includes it defines:
//   FxEnter(p)   the pose while entering, p from 0 (not yet there) to 1 (home)
//   FxLeave(p)   the pose while leaving, p from 0 (home) to 1 (gone)
// and may define FxSetup() (once, after the picture is in place) and
// FxStay(t) (every frame of the stay, t counting from 0).
// Before every pose the box stands at home: ImBox at (ImBox.hx, ImBox.hy),
// scale 100, no turn, alpha Img.Alpha, visible; an effect changes only what
// it animates. ImW, ImH are the picture's size in pixels.

var ImHost = this;
var ImP = new Object();
var ImTime = 0;
var ImState;
var ImBox;
var ImPic;
var ImW = 0;
var ImH = 0;
var ImAlphaHome = 100;

function ImNodeText(node) {
  var s = "";
  for (var t = node.firstChild; t != null; t = t.nextSibling) {
    if (t.nodeType == 3) s += t.nodeValue;
  }
  return s;
}

function ImNumber(text, fallback) {
  var v = Number(text);
  return (text == undefined || text == "" || isNaN(v)) ? fallback : v;
}

function ImFlag(text) {
  return String(text).toLowerCase() == "true";
}

function ImReadParams(text) {
  var doc = new XML();
  doc.ignoreWhite = true;
  doc.parseXML(text);
  var root = doc.firstChild;
  while (root != null && root.nodeType != 1) root = root.nextSibling;
  if (root == null) return;
  for (var n = root.firstChild; n != null; n = n.nextSibling) {
    if (n.nodeType == 1) ImP[n.nodeName] = ImNodeText(n);
  }
}

function ImLayout() {
  ImBox = ImHost.createEmptyMovieClip("imBox", 1);
  ImPic = ImBox.attachMovie(ImP["Img.ImageMovieExport"], "pic", 1);
  if (ImPic != undefined) {
    ImW = ImPic._width;
    ImH = ImPic._height;
    ImPic._x = -ImW / 2;
    ImPic._y = -ImH / 2;
  }
  ImBox.hx = ImNumber(ImP["Img.PosX"], 0) + ImW / 2;
  ImBox.hy = ImNumber(ImP["Img.PosY"], 0) + ImH / 2;
  ImAlphaHome = Math.max(0, Math.min(100, ImNumber(ImP["Img.Alpha"], 100)));
}

function ImHome() {
  ImBox._x = ImBox.hx;
  ImBox._y = ImBox.hy;
  ImBox._xscale = 100;
  ImBox._yscale = 100;
  ImBox._rotation = 0;
  ImBox._alpha = ImAlphaHome;
  ImBox._visible = true;
}

function ImPose(entering, p) {
  if (p < 0) p = 0;
  if (p > 1) p = 1;
  ImHome();
  if (entering) {
    FxEnter(p);
  } else {
    FxLeave(p);
  }
}

// A clip over the box, at the picture's centre, that masks it; effects draw
// the visible part into it (coordinates from -ImW / 2, -ImH / 2).
function ImMask() {
  var m = ImHost.createEmptyMovieClip("imMask", 2);
  m._x = ImBox.hx;
  m._y = ImBox.hy;
  ImBox.setMask(m);
  return m;
}

function ImRect(clip, x, y, w, h) {
  if (w <= 0 || h <= 0) return;
  clip.beginFill(0x000000, 100);
  clip.moveTo(x, y);
  clip.lineTo(x + w, y);
  clip.lineTo(x + w, y + h);
  clip.lineTo(x, y + h);
  clip.lineTo(x, y);
  clip.endFill();
}

// A circle of eight curves.
function ImCircle(clip, cx, cy, r) {
  if (r <= 0) return;
  var k = Math.tan(Math.PI / 8);
  clip.beginFill(0x000000, 100);
  clip.moveTo(cx + r, cy);
  for (var i = 1; i <= 8; i++) {
    var a = i * Math.PI / 4;
    var c = a - Math.PI / 8;
    var rc = r / Math.cos(Math.PI / 8);
    clip.curveTo(cx + Math.cos(c) * rc, cy + Math.sin(c) * rc, cx + Math.cos(a) * r, cy + Math.sin(a) * r);
  }
  clip.endFill();
}

function ImEnd() {
  ImHost.onEnterFrame = undefined;
  var parentClip = ImHost._parent;
  parentClip.g_effectcount--;
  if (parentClip.g_effectcount <= 0) parentClip.play();
  ImHost.stop();
}

function ImTick() {
  ImTime++;
  var t = ImTime;
  var s = ImState;
  if (t <= s.delay) return;
  if (t <= s.enterEnd) {
    ImPose(true, (t - s.delay) / s.enterLen);
    return;
  }
  if (s.duration < 0 || t <= s.stayEnd) {
    if (!s.home) {
      ImPose(true, 1);
      s.home = true;
    }
    if (s.stays) {
      FxStay(t - s.enterEnd - 1);
    } else if (s.duration < 0) {
      ImHost.onEnterFrame = undefined;
    }
    return;
  }
  if (t <= s.leaveEnd) {
    ImPose(false, (t - s.stayEnd) / s.leaveLen);
    return;
  }
  if (s.keep) {
    ImPose(true, 1);
  } else {
    ImBox._visible = false;
  }
  ImEnd();
}

function ImStart() {
  ImHost.stop();
  if (ImHost.ParamsValue == undefined) return;
  ImReadParams(ImHost.ParamsValue);
  ImLayout();
  if (FxSetup != undefined) FxSetup();
  var s = new Object();
  s.enterLen = Math.max(1, ImNumber(ImP["Img.EnterTime"], 15));
  s.leaveLen = Math.max(1, ImNumber(ImP["Img.LeaveTime"], 12));
  s.delay = Math.max(0, ImNumber(ImP["Img.DelayFrame"], 0));
  s.enterEnd = s.delay + s.enterLen;
  s.duration = ImNumber(ImP["Img.DurationFrame"], -1);
  s.stayEnd = s.enterEnd + Math.max(0, s.duration);
  s.keep = ImFlag(ImP["Img.KeepText"]);
  s.leaveEnd = s.stayEnd + (s.keep ? 0 : s.leaveLen);
  s.stays = FxStay != undefined;
  s.home = false;
  ImState = s;
  // Out of sight until the first pose, one frame later.
  ImPose(true, 0);
  ImBox._visible = false;
  ImHost.onEnterFrame = ImTick;
}

// Easings for the effects: p runs from 0 to 1.
function ImEaseOut(p) {
  var q = 1 - p;
  return 1 - q * q * q;
}

function ImEaseIn(p) {
  return p * p * p;
}

function ImEaseInOut(p) {
  return p < 0.5 ? 4 * p * p * p : 1 - 4 * (1 - p) * (1 - p) * (1 - p);
}

// Overshoots a little before it settles.
function ImEaseOutBack(p) {
  var s = 1.70158;
  var q = p - 1;
  return q * q * ((s + 1) * q + s) + 1;
}

// Falls and bounces twice before it rests.
function ImBounce(p) {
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

function ImStageWidth() {
  return ImNumber(ImP["Movie.Width"], 400);
}

function ImStageHeight() {
  return ImNumber(ImP["Movie.Height"], 300);
}
