// Modem on a serial port of the back-office PC link: reset, then auto-answer
// on the first ring.
#pragma once

// Writes "ATZ\r\n" to port index+1 (index 0..3) one byte a millisecond,
// waits 2 seconds, then writes "ATS0=1\r\n" the same way. 0, or -47 when
// the port is not a serial port or does not take the bytes.
int ConnectModem(int index);
