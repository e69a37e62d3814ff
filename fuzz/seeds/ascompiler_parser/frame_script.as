var i = 0x1F, s = "a\tb" + 'c';
function f(a, b:Number):String { return a add b; }
for (var k in o) { if (k eq "x") continue; else break; }
do { i++; } while (i < 010);
switch (i) { case 1: t(); default: u(); }
try { throw new Error("e"); } catch (e) { trace(e); } finally { x = {a: 1, b: [1, 2]}; }
tellTarget ("/mc") { gotoAndPlay(2); }
ifFrameLoaded (5) play();
with (mc) { _x = .5e1; }
x = a ? b : c >>>= 2;
//# listing
/* block */
