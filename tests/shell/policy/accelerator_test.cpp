/*
 * Parses written shortcuts into modifiers and a key, and checks which spellings are refused.
 * Modifiers are read in any case, while the key keeps the case it was written in.
 */
#include "shell/policy/accelerator.h"

#include <gtest/gtest.h>

namespace velmo::shell {
namespace {

TEST(Accelerator, ReadsModifiersInAnyCaseAndTheKeyLast) {
  // A plus both separates parts and can be the key itself: "Ctrl++" is Control with "+", but
  // "Ctrl+" has no key and "Ctrl+++" has an empty part, so both are refused.
  const std::pair<const char*, std::optional<Accelerator>> cases[] = {
      {"CmdOrCtrl+Shift+K", Accelerator{.control = true, .shift = true, .key = "K"}},
      {"commandorcontrol+o", Accelerator{.control = true, .key = "o"}},
      {"Option+Meta+F4", Accelerator{.alt = true, .super = true, .key = "F4"}},
      {"F11", Accelerator{.key = "F11"}},
      {"Ctrl++", Accelerator{.control = true, .key = "+"}},
      {"+", Accelerator{.key = "+"}},
      {"Hyper+K", std::nullopt},
      {"Ctrl+", std::nullopt},
      {"Shift+Ctrl++", Accelerator{.control = true, .shift = true, .key = "+"}},
      {"Ctrl+Plus", Accelerator{.control = true, .key = "Plus"}},
      // The key is one part: an empty modifier before it is no key "+K".
      {"Ctrl++K", std::nullopt},
      {"+K", std::nullopt},
      {"++", std::nullopt},
      {"Ctrl+++", std::nullopt},
      {"Ctrl+Shift++K", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [written, expected] : cases) {
    EXPECT_EQ(parse_accelerator(written), expected) << written;
  }
}

}  // namespace
}  // namespace velmo::shell
