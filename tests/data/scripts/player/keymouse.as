// The Key object of a movie that has had no input: no key is down, no code or character came, and the
// key code constants.
trace(Key.isDown(65));
trace(Key.isDown(Key.SPACE));
trace(Key.getCode());
trace(Key.getAscii());
trace(Key.LEFT);
trace(Key.RIGHT);
trace(Key.UP);
trace(Key.DOWN);
trace(Key.SPACE);
trace(Key.ENTER);
trace(Key.ESCAPE);
trace(Key.TAB);
trace(Key.SHIFT);
trace(Key.CONTROL);
trace(Key.BACKSPACE);
trace(Key.DELETEKEY);
trace(Key.HOME);
trace(Key.END);
trace(Key.PGUP);
trace(Key.PGDN);
trace(Key.INSERT);
trace(Key.CAPSLOCK);
