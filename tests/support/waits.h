#pragma once

// How long a test waits before it calls something hung. Every wait follows an event (a signal,
// a request counted, a condition polled by QTRY_); its limit only catches a hang, so it is sized
// for a machine loaded by parallel builds, where a picture decoded, a page loaded, a chat login
// or a helper program started can take many times as long as on a quiet one. A long limit costs
// a passing test nothing: the wait ends as soon as what it waits for holds.
namespace TestWaits {

// A wait for an answer that usually comes at once: a local server's reply, a screen loaded.
inline constexpr int kTryMs = 30'000;
// A wait on a slow road: a chat server's answer, a link given up, a web page, a child process,
// a large picture decoded.
inline constexpr int kHangMs = 60'000;

} // namespace TestWaits
