function f(a) { var i = 0; for (k in a) { switch (k) { case "x": continue; default: i++; } } try { throw i; } catch (e) { return e; } finally { } }
while (n < 3) { n = f({x: 1, y: [1, 2]}); if (n) break; }
ifFrameLoaded (2) { gotoAndPlay(1); }
tellTarget ("/a") { stop(); }
