// The engine shared by the preloaders.
//
// The preloader stands on its own frame of the banner: it stops the banner
// (its parent) at once and plays it again as soon as the banner is loaded,
// checking on its first frame and then on every frame. The preloader that
// includes it defines PlDraw(p, t): the picture for the share p (0 to 1) of
// the banner loaded, on its t-th frame (from 0), drawn in PlColor at the
// origin of the template's own frame.

var PlHost = this;
var PlP = new Object();
var PlColor = 0x3399FF;
var PlTime = 0;

function PlNodeText(node) {
  var s = "";
  for (var t = node.firstChild; t != null; t = t.nextSibling) {
    if (t.nodeType == 3) s += t.nodeValue;
  }
  return s;
}

function PlReadParams(text) {
  var doc = new XML();
  doc.ignoreWhite = true;
  doc.parseXML(text);
  var root = doc.firstChild;
  while (root != null && root.nodeType != 1) root = root.nextSibling;
  if (root == null) return;
  for (var n = root.firstChild; n != null; n = n.nextSibling) {
    if (n.nodeType == 1) PlP[n.nodeName] = PlNodeText(n);
  }
}

function PlColorOf(text, fallback) {
  var s = String(text);
  if (s.substr(0, 2) == "0x" || s.substr(0, 2) == "0X") s = s.substr(2);
  var v = parseInt(s, 16);
  return isNaN(v) ? fallback : v;
}

function PlCheck() {
  var banner = PlHost._parent;
  var total = Number(banner.getBytesTotal());
  var loaded = Number(banner.getBytesLoaded());
  var p = (total > 0 && loaded > 0) ? Math.min(1, loaded / total) : 0;
  PlDraw(p, PlTime);
  PlTime++;
  if (total > 0 && loaded >= total) {
    PlHost.onEnterFrame = undefined;
    banner.play();
  }
}

function PlStart() {
  PlHost.stop();
  if (PlHost.ParamsValue != undefined) PlReadParams(PlHost.ParamsValue);
  PlColor = PlColorOf(PlP["Bg.Color"], PlColor);
  PlHost._parent.stop();
  PlHost.onEnterFrame = PlCheck;
  PlCheck();
}

function PlRect(clip, x, y, w, h, color, alpha) {
  if (w <= 0 || h <= 0) return;
  clip.beginFill(color, alpha);
  clip.moveTo(x, y);
  clip.lineTo(x + w, y);
  clip.lineTo(x + w, y + h);
  clip.lineTo(x, y + h);
  clip.lineTo(x, y);
  clip.endFill();
}

function PlCircle(clip, cx, cy, r, color, alpha) {
  if (r <= 0) return;
  var rc = r / Math.cos(Math.PI / 8);
  clip.beginFill(color, alpha);
  clip.moveTo(cx + r, cy);
  for (var i = 1; i <= 8; i++) {
    var a = i * Math.PI / 4;
    var c = a - Math.PI / 8;
    clip.curveTo(cx + Math.cos(c) * rc, cy + Math.sin(c) * rc, cx + Math.cos(a) * r, cy + Math.sin(a) * r);
  }
  clip.endFill();
}
