#pragma once
// The system's clipboard, read for a link pasted into the game's own join
// field (Ctrl+V, Shift+Insert). SDL 1.2 has none, so the build picks the
// platform's own: X11's selections on Linux (clipboard_x11.cpp), the
// Windows clipboard (clipboard_windows.cpp), or none (clipboard_none.cpp:
// a page's text field takes a paste itself). X11 answers later, through
// the program that owns the clipboard, so nothing here waits:
//   askClipboard   asks for the clipboard's text; 0 when there is nothing
//                  to ask (no clipboard, or nobody has put text in it)
//   takeClipboard  once a frame after asking: 0 while the answer has not
//                  come; 1 with the text in `out`, cut to `size` - 1 bytes;
//                  -1 when none came (not text, or no answer within
//                  CLIPBOARD_WAIT_MS). A later ask forgets an earlier one.
enum { CLIPBOARD_WAIT_MS = 1000 };

int askClipboard();
int takeClipboard(char* out, int size);
