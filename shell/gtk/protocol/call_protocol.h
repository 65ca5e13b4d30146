// The command bridge's messages between the module in the engine's web process and the shell:
// the names, the parameter types and the limits both sides hold a call to. Shared by both
// processes, so it names no library of either.
#pragma once

#include <cstddef>

namespace velmo::shell::gtk::call_protocol {

// The isolated script world of the bridge's transport script. The module installs the send
// function in this world of every frame, and in no other.
inline constexpr const char* kBridgeWorld = "velmo-bridge";
// The send function's name on that world's global object: send(key, cmd, args, done), where
// done(kind, text) is called once with the shell's answer.
inline constexpr const char* kSendFunction = "__velmoSend";

// A call, from the web process: (origin, key, command, arguments). The origin is the calling
// document's, as the engine serializes it; the other three are the transport's strings in
// UTF-8, as byte strings so that a NUL cannot cut them short.
inline constexpr const char* kCallMessage = "velmo-call";
inline constexpr const char* kCallType = "(sayayay)";
// The answer to a call: (kind, text).
inline constexpr const char* kAnswerMessage = "velmo-answer";
inline constexpr const char* kAnswerType = "(us)";

enum AnswerKind : unsigned {
  kValue = 0,    // the text is the result's JSON
  kError = 1,    // the text is the refusal or the failure
  kDropped = 2,  // no answer will reach the page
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

}  // namespace velmo::shell::gtk::call_protocol
