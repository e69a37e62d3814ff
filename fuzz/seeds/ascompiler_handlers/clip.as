onClipEvent (load) { n = 0; }
onClipEvent (enterFrame) { ifFrameLoaded (3) { n++; trace("f" + n); } }
onClipEvent (keyDown("Key.ENTER")) { stop(); }
