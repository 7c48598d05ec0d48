#pragma once

// The calls the program makes into its companion libraries, looked up by name at run time.
// Strings are TShortString (platform/R4_ShortString.h).

class QApplication;
class QWidget;

extern "C" {
/// r4abt: shows the splash (r4thx: the About box, modal) and returns its window.
using TShowAbout = QWidget* (*)(QApplication* application, const unsigned char* version,
                                const unsigned char* line1, int number, const unsigned char* line2);
/// r4abt: one step of the splash's progress with its text.
using TAdvanceProgress = void (*)(const unsigned char* text);
/// r4abt: the number of steps of the splash's progress.
using TSetAdvance = void (*)(int steps);
/// r4abt and r4thx: closes the splash or the About box.
using TCloseSplash = void (*)();
/// r4helpid: the help topic's file name for a context number, written into a 256-byte
/// buffer.
using TGetHelpID = void (*)(int context, unsigned char* buffer);
}
