// The engine shared by the sound controllers.
//
// A click on the controller (the template clip itself) toggles the
// banner's background sound, the Sound object moviesound on the parent's
// timeline, which is undefined when the banner has no sound. With
// Bg.AutoStart "False" the sound is stopped on the first frame. The
// controller that includes it defines ScDraw(playing, t): draws the picture of
// the state (on or off) for its t-th frame, in ScColor; it is called on
// every frame so that it may animate, and may leave the picture alone when
// nothing changes.

var ScHost = this;
var ScP = new Object();
var ScOn = true;
var ScColor = 0x333333;
var ScTime = 0;
var ScResumeAt = 0;

function ScNodeText(node) {
  var s = "";
  for (var t = node.firstChild; t != null; t = t.nextSibling) {
    if (t.nodeType == 3) s += t.nodeValue;
  }
  return s;
}

function ScReadParams(text) {
  var doc = new XML();
  doc.ignoreWhite = true;
  doc.parseXML(text);
  var root = doc.firstChild;
  while (root != null && root.nodeType != 1) root = root.nextSibling;
  if (root == null) return;
  for (var n = root.firstChild; n != null; n = n.nextSibling) {
    if (n.nodeType == 1) ScP[n.nodeName] = ScNodeText(n);
  }
}

function ScColorOf(text, fallback) {
  var s = String(text);
  if (s.substr(0, 2) == "0x" || s.substr(0, 2) == "0X") s = s.substr(2);
  var v = parseInt(s, 16);
  return isNaN(v) ? fallback : v;
}

// Where to go on when the sound is switched on again: where it was stopped,
// unless it had (nearly) ended.
function ScStopAt(sound) {
  var at = Number(sound.position);
  var length = Number(sound.duration);
  if (isNaN(at) || at < 0) return 0;
  if (!isNaN(length) && length > 0 && at >= length - 50) return 0;
  return at;
}

function ScSet(playing) {
  var sound = ScHost._parent.moviesound;
  if (sound != undefined) {
    if (playing) {
      sound.start(ScResumeAt / 1000);
    } else {
      ScResumeAt = ScStopAt(sound);
      sound.stop();
    }
  }
  ScOn = playing;
  ScDraw(ScOn, ScTime);
}

function ScTick() {
  ScTime++;
  ScDraw(ScOn, ScTime);
}

function ScStart() {
  ScHost.stop();
  if (ScHost.ParamsValue != undefined) ScReadParams(ScHost.ParamsValue);
  ScColor = ScColorOf(ScP["Bg.Color"], ScColor);
  if (String(ScP["Bg.AutoStart"]).toLowerCase() == "false") {
    ScSet(false);
  } else {
    ScDraw(true, 0);
  }
  ScHost.onRelease = function() {
    ScSet(!ScOn);
  };
  ScHost.onEnterFrame = ScTick;
}

// A filled rectangle and a filled round badge, for the pictures.
function ScRect(clip, x, y, w, h, color, alpha) {
  clip.beginFill(color, alpha);
  clip.moveTo(x, y);
  clip.lineTo(x + w, y);
  clip.lineTo(x + w, y + h);
  clip.lineTo(x, y + h);
  clip.lineTo(x, y);
  clip.endFill();
}

function ScRoundRect(clip, x, y, w, h, r, color, alpha) {
  clip.beginFill(color, alpha);
  clip.moveTo(x + r, y);
  clip.lineTo(x + w - r, y);
  clip.curveTo(x + w, y, x + w, y + r);
  clip.lineTo(x + w, y + h - r);
  clip.curveTo(x + w, y + h, x + w - r, y + h);
  clip.lineTo(x + r, y + h);
  clip.curveTo(x, y + h, x, y + h - r);
  clip.lineTo(x, y + r);
  clip.curveTo(x, y, x + r, y);
  clip.endFill();
}
