/*
 * Builds calls and batches as GVariants, passes them through serialized bytes, and checks how they
 * are read back or refused. A single call goes through CallMessage::read(), which checks shape and
 * total size, and then through arguments(), which applies the arguments' own limit and yields a
 * CallBody. A batch goes through check_call_batch() first, which returns the number of calls, and
 * then each child is read like a single call. The tests also hold the body to a lifetime and a
 * thread of its own, apart from the message it came from.
 */
#include "shell/gtk/call_message.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "shell/gtk/gobject/gobject_ptr.h"

namespace velmo::shell::gtk {
namespace {

// Passed to arguments() by the tests; it shows up in the refusal text for arguments that are too
// large.
constexpr char kIdentifier[] = "plugin:notification|notify";

// The length is passed along, so zero bytes inside the string are kept. The result is a floating
// reference, which the "@ay" places in call() consume.
GVariant* byte_string(const std::string& bytes) {
  return g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, bytes.data(), bytes.size(), 1);
}

// Sinking turns the floating reference into a full one, which the returned pointer then owns and
// releases.
GVariantPtr sunk(GVariant* floating) { return adopt(g_variant_ref_sink(floating)); }

// A call as the bridge's module sends it, serialized as it arrives from another process.
GVariantPtr call(const std::string& origin, const std::string& key, const std::string& cmd,
                 const std::string& args) {
  // "s" takes a C string, so the origin ends at its first zero byte; the three byte arrays may
  // hold anything.
  const auto made = adopt(g_variant_ref_sink(g_variant_new(
      "(s@ay@ay@ay)", origin.c_str(), byte_string(key), byte_string(cmd), byte_string(args))));
  // Taking the bytes and building a new value from them drops the tree made above. FALSE tells
  // GLib that the bytes may not be in normal form, as with data from another process.
  const auto bytes = adopt(g_variant_get_data_as_bytes(made.get()));
  return adopt(g_variant_ref_sink(
      g_variant_new_from_bytes(G_VARIANT_TYPE(call_protocol::kCallType), bytes.get(), FALSE)));
}

// A batch of calls as the bridge's module sends it, serialized as it arrives.
GVariantPtr batch(const std::vector<GVariantPtr>& calls) {
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE(call_protocol::kCallBatchType));
  // The builder takes a reference of its own to each call, so the caller's vector stays valid.
  for (const auto& each : calls) g_variant_builder_add_value(&builder, each.get());
  const auto made = adopt(g_variant_ref_sink(g_variant_builder_end(&builder)));
  const auto bytes = adopt(g_variant_get_data_as_bytes(made.get()));
  return adopt(g_variant_ref_sink(
      g_variant_new_from_bytes(G_VARIANT_TYPE(call_protocol::kCallBatchType), bytes.get(), FALSE)));
}

TEST(CallMessageTest, PartsAreReadInPlaceWhateverThePageWroteIntoThem) {
  // The explicit length of 9 keeps what follows the zero byte; without it the string would end
  // after "k". Quotes, commas, line ends and brackets must come through unchanged too, so no part
  // may be found by searching for a separator.
  const std::string key("k\0ey\n\",\"x", 9);
  const auto parameters = call("https://a.example", key, "plugin:app|name]\n", "{\"a\":1}\n]");
  const auto message = CallMessage::read(parameters.get());
  ASSERT_TRUE(message);
  EXPECT_EQ(message->head().key, key);
  EXPECT_EQ(message->head().identifier, "plugin:app|name]\n");
  EXPECT_EQ(message->head().origin, "https://a.example");
  const auto arguments = message->arguments(kIdentifier);
  ASSERT_TRUE(arguments);
  EXPECT_EQ(arguments->text(), "{\"a\":1}\n]");
  // The limit is inclusive: exactly kMaxArgumentBytes are still read.
  const std::string largest(kMaxArgumentBytes, 'x');
  EXPECT_EQ(CallMessage::read(call("https://a.example", "k", "c", largest).get())
                ->arguments(kIdentifier)
                ->size(),
            kMaxArgumentBytes);
}

TEST(CallMessageTest, TheArgumentsOutliveTheMessageAndItsParameters) {
  std::optional<CallBody> arguments;
  {
    auto parameters = call("https://a.example", "k", "c", std::string(4096, 'x'));
    const auto message = CallMessage::read(parameters.get());
    ASSERT_TRUE(message);
    auto read = message->arguments(kIdentifier);
    ASSERT_TRUE(read);
    // Moved out of the block, which then destroys the message and the parameters; the body must
    // keep its bytes alive by itself.
    arguments = std::move(*read);
  }
  // Read from another thread, as the workers do, after the message went.
  std::thread([&] { EXPECT_EQ(arguments->text(), std::string(4096, 'x')); }).join();
  // The last release happens on another thread as well, so it must not depend on the thread that
  // read the call.
  std::thread([&] { arguments.reset(); }).join();
}

TEST(CallMessageTest, OtherShapesAndOversizedCallsAreRefusedBeforeTheyAreRead) {
  const Refusal malformed{400, "malformed command call refused"};
  const Refusal oversized{413, "oversized command call refused"};
  // This text comes from arguments(), not from read(), and names the command by the identifier
  // passed in.
  const Refusal too_large{
      413, std::string("Command ") + kIdentifier + ": arguments larger than 1 MiB are refused"};
  // The key alone is as large as the whole head may be, so the origin and the command push it
  // over.
  const std::string head_filler(call_protocol::kMaxHeadBytes, 'k');
  struct Case {
    const char* what;
    GVariantPtr parameters;
    Refusal refusal;
  };
  Case cases[] = {
      {"no parameters", nullptr, malformed},
      {"four strings", sunk(g_variant_new("(ssss)", "o", "k", "c", "{}")), malformed},
      {"three parts", sunk(g_variant_new("(s@ay@ay)", "o", byte_string("k"), byte_string("c"))),
       malformed},
      {"a call over the whole limit",
       call("https://a.example", "k", "c", std::string(call_protocol::kMaxCallBytes, 'x')),
       oversized},
      {"a head over its limit", call("https://a.example", head_filler, "c", "{}"), oversized},
  };
  // The first row passes a null pointer, which has to come back as a malformed call.
  for (auto& [what, parameters, refusal] : cases) {
    EXPECT_EQ(CallMessage::read(parameters.get()).error(), refusal) << what;
  }
  // Within the call's limit, over the arguments': refused with the arguments' own text.
  const auto wide = call("https://a.example", "k", "c", std::string(kMaxArgumentBytes + 1, 'x'));
  EXPECT_EQ(CallMessage::read(wide.get())->arguments(kIdentifier).error(), too_large);
}

TEST(CallMessageTest, EachCallOfABatchIsReadOnItsOwnAndOutlivesTheBatch) {
  const std::string largest(kMaxArgumentBytes, 'x');
  std::vector<GVariantPtr> calls;
  calls.push_back(call("https://a.example", "k1", "plugin:app|name", "{}"));
  calls.push_back(call("https://b.example", "k2", "c", std::string(kMaxArgumentBytes + 1, 'x')));
  calls.push_back(call("https://c.example", "k3", "c", "[1]"));
  const auto parameters = batch(calls);
  // On success the check returns how many calls the batch holds, which bounds the loop below.
  ASSERT_EQ(check_call_batch(parameters.get()), 3u);
  std::optional<CallBody> last;
  {
    std::vector<std::string> origins;
    for (std::size_t index = 0; index < 3; index++) {
      // GLib hands out a new reference for each child, so it is adopted here and released at the
      // end of the turn. The origin is copied into a string for that reason.
      const auto child = adopt(g_variant_get_child_value(parameters.get(), index));
      const auto message = CallMessage::read(child.get());
      ASSERT_TRUE(message);
      origins.emplace_back(message->head().origin);
      // The oversized call is refused with its own text; its batch-mates are read.
      const auto arguments = message->arguments(kIdentifier);
      EXPECT_EQ(arguments.has_value(), index != 1) << index;
      if (index == 2) last = *arguments;
    }
    EXPECT_EQ(origins, (std::vector<std::string>{"https://a.example", "https://b.example",
                                                 "https://c.example"}));
  }
  // The child value and its message are gone by now; only the body taken from them is left to
  // read.
  std::thread([&] { EXPECT_EQ(last->text(), "[1]"); }).join();
  // One call of the largest size makes a batch of its own.
  std::vector<GVariantPtr> alone;
  // The largest arguments plus their origin, key and command must still fit the batch's limit, or
  // such a call could not be sent at all.
  alone.push_back(call("https://a.example", "k", "c", largest));
  EXPECT_EQ(check_call_batch(batch(alone).get()), 1u);
}

TEST(CallMessageTest, BatchesOfOtherShapesTooLargeOrTooManyAreRefusedBeforeACallIsRead) {
  const Refusal malformed{400, "malformed command call refused"};
  const Refusal oversized{413, "oversized command call refused"};
  std::vector<GVariantPtr> too_many;
  // Runs to the limit inclusive, which makes one call too many; pop_back() below brings the list
  // to exactly the limit.
  for (std::size_t index = 0; index <= call_protocol::kMaxBatchCalls; index++) {
    too_many.push_back(call("https://a.example", "k", "c", "{}"));
  }
  std::vector<GVariantPtr> too_large;
  // Two calls each within the limit of one, together over the batch's.
  too_large.push_back(call("https://a.example", "k", "c", std::string(600 * 1024, 'x')));
  // Together 1200 KiB of arguments, though each call's 600 KiB is under the 1 MiB allowed for one.
  too_large.push_back(call("https://a.example", "k", "c", std::string(600 * 1024, 'x')));
  struct Case {
    const char* what;
    GVariantPtr parameters;
    Refusal refusal;
  };
  // The array of strings is empty, so it is its type that gets it refused, not an element.
  Case cases[] = {
      {"no parameters", nullptr, malformed},
      {"one call, not in an array", call("https://a.example", "k", "c", "{}"), malformed},
      {"an array of strings", sunk(g_variant_new_strv(nullptr, 0)), malformed},
      {"one call more than a batch holds", batch(too_many), oversized},
      {"over the batch's whole limit", batch(too_large), oversized},
  };
  for (auto& [what, parameters, refusal] : cases) {
    EXPECT_EQ(check_call_batch(parameters.get()).error(), refusal) << what;
  }
  // The same calls without the surplus one pass, which shows that the count alone caused the
  // refusal.
  too_many.pop_back();
  EXPECT_EQ(check_call_batch(batch(too_many).get()), call_protocol::kMaxBatchCalls);
}

}  // namespace
}  // namespace velmo::shell::gtk
