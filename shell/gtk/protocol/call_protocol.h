// The command bridge's messages between the module in the engine's web process and the shell:
// the names, the parameter types and the limits both sides hold a call to. Shared by both
// processes, so it names no library of either.
#pragma once

#include <cstddef>

namespace velmo::shell::gtk::call_protocol {

// The isolated script world of the bridge's transport script. The module installs the send
// function in this world of every frame, and in no other.
inline constexpr const char* kBridgeWorld = "velmo-bridge";
// The send function's name on that world's global object: send(calls, done), where `calls` is
// a flat array of strings, key, command and arguments for each call in turn, and
// done(slots, answers) is called with answers as they come: `slots` names the calls (their
// index in `calls` divided by three, as decimal strings) and each answer is its kind's digit
// followed by its text. Every call gets exactly one answer.
inline constexpr const char* kSendFunction = "__velmoSend";

// The calls a frame's script made in one task, from the web process: an array of calls, each
// (origin, key, command, arguments). The origin is the calling document's, as the engine
// serializes it; the other three are the transport's strings in UTF-8, as byte strings so that
// a NUL cannot cut them short.
inline constexpr const char* kCallMessage = "velmo-calls";
inline constexpr const char* kCallBatchType = "a(sayayay)";
inline constexpr const char* kCallType = "(sayayay)";
// The reply to a batch: one (kind, text, ticket) per call, in the batch's order. A call that is
// not answered yet has the kind kPending and a ticket; the module then sends kWaitMessage with
// that ticket, whose reply is the call's answer.
inline constexpr const char* kBatchAnswerType = "a(ust)";
inline constexpr const char* kWaitMessage = "velmo-wait";
inline constexpr const char* kWaitType = "(t)";
// The answer to a wait: (kind, text).
inline constexpr const char* kAnswerMessage = "velmo-answer";
inline constexpr const char* kAnswerType = "(us)";

enum AnswerKind : unsigned {
  kValue = 0,    // the text is the result's JSON
  kError = 1,    // the text is the refusal or the failure
  kDropped = 2,  // no answer will reach the page
  kPending = 3,  // the answer follows as the reply to a wait (never shown to the transport)
};

// A key and a command are short; longer ones are refused before they are copied.
inline constexpr std::size_t kMaxKeyLength = 64;
inline constexpr std::size_t kMaxCommandLength = 256;
// The arguments' limit in UTF-8 bytes (the shell's kMaxArgumentBytes).
inline constexpr std::size_t kMaxArgumentBytes = 1024 * 1024;
// The head (origin, key and command) of a call as the shell reads it, in bytes: origins are
// short, and the key and command are at most three bytes per UTF-16 unit.
inline constexpr std::size_t kMaxHeadBytes = 2048;
// A call's whole serialized size, checked before any part of it is read.
inline constexpr std::size_t kMaxCallBytes = kMaxHeadBytes + kMaxArgumentBytes + 64;
// A batch holds at most this many calls, and at most this many serialized bytes unless it is
// one call alone: a call too large to join others travels in a batch of its own.
inline constexpr std::size_t kMaxBatchCalls = 64;
inline constexpr std::size_t kMaxBatchBytes = 64 * 1024;
// The shell's bound on a batch's whole serialized size (one call of the largest size and the
// array's framing), checked with the count before any call of it is read.
inline constexpr std::size_t kMaxBatchMessageBytes = kMaxCallBytes + 64;

}  // namespace velmo::shell::gtk::call_protocol
