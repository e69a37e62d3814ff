on (press, release) {
  if (a) { b(); } else { function f(x) { return x + 1; } }
}
on (keyPress "<Left>") { gotoAndPlay(2); }
