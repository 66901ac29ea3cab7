// The controller's identification inputs besides keys: the tracks of a
// magnetic card swiped through the built-in reader and the Dallas keys
// touched to the key reader. The key input stores them here; screens and
// the timer task take them. The key input runs on another thread than its
// readers, so every buffer is reached under a lock.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

// Card reader buffers: track 2, and track 3 or track 1 (one buffer).
inline constexpr int kMcr2DataLen = 44, kMcr3DataLen = 108;
// Bytes a swipe fills: track 1 80, track 2 41, track 3 108.
inline constexpr int kTrack1Fill = 80, kTrack2Fill = 41, kTrack3Fill = 108;

// Dallas keys: a ring of raw key messages; the last key's text form.
inline constexpr int kDallasRecLen = 152;
inline constexpr int kDallasRingLen = 20;  // holds at most 19 records
inline constexpr int kDallasKeyTextLen = 148;

// Stores a swiped track (1, 2 or 3) from the controller's message of `len`
// bytes (at most the track's fill; the rest is zero) and sets its ready
// flag; an unread swipe of the same buffer is overwritten. 0, or -1 for
// another track number.
int PutMcrTrack(int track, const uint8_t* data, size_t len);
// Whether a stored track waits in buffer 2 (track 2) or 3 (tracks 1 and 3).
bool McrTrackWaiting(int track);
// Called after each track stored, on the storing thread (nullptr: none), so
// that a reader can wait for swipes instead of polling for them.
void McrSetTrackNotify(void (*handler)());
// Clear a track buffer and its ready flag: 0.
int mcr2Init();
int mcr3Init();
// Takes a ready track into dst (44 or 108 bytes) and clears the buffer and
// flag: 0; 1 when no track was read.
int getMcr2Data(uint8_t* dst);
int getMcr3Data(uint8_t* dst);

// The key input's Dallas key message (`len` bytes, at most the record
// length): formats the key's text form, sets ubDallasflag and queues the
// record (PutDallasQue). The PutDallasQue result.
int PutDallasKey(const uint8_t* data, size_t len);
// Appends one 152-byte record to the ring and, unless a dialog reads keys
// itself (ubChkDallas) or the registration page has the focus, starts the
// Dallas key check box. 1 when the ring is full (the record is dropped),
// else 0.
int PutDallasQue(const uint8_t* rec);
// Takes the oldest record into dst (152 bytes): 0; 1 when the ring is empty.
int getDallasStruct(uint8_t* dst);
// Empties the ring while neither the registration page nor a dialog reads
// keys. 0 while a retry is pending (ubDallasOld) or a record waits, else 1.
int DallasExist();
// Whether a Dallas key waits in the queue (DallasExist without its clearing).
bool DallasKeyWaiting();
// The last key's 148-byte text when a key was read: 0; else 1. The text
// stays.
int getDallasData(uint8_t* dst);
// Clears the text and the key-read flag: 0.
int dallasInit();
// Ring and text emptied (start-up and tests).
void DallasReset();

// Set in the GUI task, read by the timer task too.
extern std::atomic<uint8_t> ubDallasflag;  // 1 once a key was read (cleared by dallasInit)
extern std::atomic<uint8_t> ubChkDallas;   // 1 while a dialog reads the Dallas key itself
extern std::atomic<uint8_t> ubDallasOld;   // 1 while the screen retries a key the engine refused as busy
// The key the register engine works on (the timer task takes it from the ring).
extern uint8_t aubDallas[kDallasRecLen];
