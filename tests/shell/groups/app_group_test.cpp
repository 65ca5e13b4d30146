/*
 * Checks that AppCommandGroup answers a page's questions from the product information and
 * identifier it was built with, and does not take a command it does not know.
 */
#include "shell/groups/app_group.h"

#include <gtest/gtest.h>

#include "definition/product.h"

namespace velmo::shell {
namespace {

CommandResult call(AppCommandGroup& group, const std::string& command, bool* handled = nullptr) {
  // Stays in place if the group never calls the responder, so a missing answer fails the
  // comparison. The responder writes to this local, so the answer has to come before handle()
  // returns.
  CommandResult answer = std::unexpected("no answer");
  CommandRequest request;
  request.command = command;
  const bool taken =
      group.handle(std::move(request), [&](CommandResult result) { answer = std::move(result); });
  if (handled) *handled = taken;
  return answer;
}

TEST(AppCommandGroup, AnswersWhatThePageMayLearnAboutTheApplication) {
  auto product = definition::build_product_info();
  ASSERT_TRUE(product.has_value());
  AppCommandGroup group(*product, "com.dorvane.velmo");
  EXPECT_EQ(call(group, "name"), Json("Velmo Workspace"));
  EXPECT_EQ(call(group, "version"), Json("1.0.0"));
  EXPECT_EQ(call(group, "identifier"), Json("com.dorvane.velmo"));
  EXPECT_EQ(call(group, "supports_multiple_windows"), Json(true));
  EXPECT_EQ(call(group, "register_listener"), Json(nullptr));
}

TEST(AppCommandGroup, LeavesUnknownCommandsToTheBridge) {
  auto product = definition::build_product_info();
  ASSERT_TRUE(product.has_value());
  AppCommandGroup group(*product, "com.dorvane.velmo");
  // Starts as true, so that only a false returned by handle() can pass the check.
  bool handled = true;
  call(group, "set_app_theme", &handled);
  EXPECT_FALSE(handled);
}

}  // namespace
}  // namespace velmo::shell
