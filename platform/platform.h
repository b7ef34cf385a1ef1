// Everything that differs between Linux and Windows consoles.
#pragma once
#include <cstddef>
#include <cstdint>

void makeStreamsUnbuffered();
void installInterruptHandler();
void ignoreInterrupt(int signalNumber);  // the SIGINT handler: only re-installs itself
int64_t clockMilliseconds();   // wall clock, milliseconds
// Tests run the clock by hand: while the step is not 0, every reading of the
// clock advances simulatedClockNow by the step and returns it.
extern int64_t simulatedClockStep;
extern int64_t simulatedClockNow;
double clockSeconds();         // same clock, seconds with a fraction
bool inputPending();           // a byte is waiting on standard input
// Sleeps until a byte is waiting on standard input or ms have passed; after
// the end of input or with the queue of lines read full, the whole time (no
// busy loop either way).
void waitForInput(int64_t ms);

// A block for a large table that is read at random (the transposition
// table), all zero; its memory is taken on first touch, so asking for it
// costs next to nothing. On Linux it is aligned to 2 MB and left to become
// huge pages in the background, so that its accesses are not also misses of
// the address translation, without any fault waiting for one. Released with
// releaseLargeBlock and the same size; nullptr when memory runs out.
void* allocateLargeBlock(size_t bytes);
void releaseLargeBlock(void* block, size_t bytes);  // nullptr: nothing to release

// Line input for the command loop: lines the search read while it watched
// the input are handed out first. Returns false at end of input. At most size - 1
// characters are stored per call, like fgets; a NUL byte in the input is
// stored as 0x80, so it cannot cut a line short and reads as unknown text.
bool readInputLine(char* buffer, size_t size);
// From now on a line may be up to 65535 characters long (a UCI position with
// a long game), given a buffer that large.
void allowLongInputLines();
// Used by the analysis search: true when a waiting line should stop it; a
// lone "." status request is consumed and ignored. End of input also stops it.
bool analysisInputWaiting();
// Used by the search in play, on the waiting lines: each new line is shown
// to the front end's classifier. A move-now line and an answered one are
// consumed (the search stops, or goes on); a line that ends the turn is kept
// for the command loop and stops the search; any other line is kept, in
// order, and the search goes on. At the end of input the classifier is
// shown a null line: inputEndsTurn stops the search.
enum ThinkingInput : uint8_t { inputNone, inputMoveNow, inputEndsTurn, inputAnswered };
using InputClassifier = ThinkingInput (*)(const char* line);
ThinkingInput thinkingInput(InputClassifier classify);
// Lines the search read and the command loop has not yet been handed.
bool linesQueued();
// Before the engine thinks: reads the lines already waiting into the queue.
// They were sent before the search began (a script piped in), so they are
// the command loop's, in order, and never stop the search.
void queueLinesAlreadyWaiting();

// Runs job(1) .. job(count - 1) at once, each on a thread of its own, and
// returns; joinThreads waits until all of them have returned. False (and
// nothing runs) when the system gives no thread.
using ThreadJob = void (*)(int index);
bool startThreads(int count, ThreadJob job);
void joinThreads();
