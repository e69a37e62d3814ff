on (press, release) { startDrag(this); }
on (keyPress "<Left>") { prevFrame(); }
onClipEvent (enterFrame) { _rotation += 5; }
