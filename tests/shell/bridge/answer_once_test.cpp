/*
 * Checks that wrapping a callback with answer_once yields one delivery however the responder is
 * used. The first test drives it through a copy and lets every copy go out of scope, so an
 * unanswered call still yields the fallback error. The second has eight threads race on copies of
 * one responder.
 */
#include "shell/bridge/answer_once.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace velmo::shell {
namespace {

TEST(AnswerOnceTest, DeliversExactlyOneResult) {
  struct Case {
    const char* meaning;
    std::vector<CommandResult> answers;  // given by the handler, in order
    CommandResult delivered;
  };
  const CommandResult lost = std::unexpected(std::string("lost"));
  const Case cases[] = {
      {"one answer", {Json(1)}, Json(1)},
      {"second answer is dropped", {Json(1), Json(2)}, Json(1)},
      {"error then answer",
       {std::unexpected(std::string("e")), Json(2)},
       std::unexpected(std::string("e"))},
      {"never answered", {}, lost},
  };
  for (const Case& c : cases) {
    std::vector<CommandResult> delivered;
    {
      Responder once =
          answer_once([&](CommandResult r) { delivered.push_back(std::move(r)); }, "lost");
      Responder copy = once;
      // Answering through the copy shows that copies share one answered state. The block's end
      // then destroys both responders, which triggers "lost" when nothing was answered.
      for (const CommandResult& answer : c.answers) copy(answer);
    }
    ASSERT_EQ(delivered.size(), 1u) << c.meaning;
    EXPECT_EQ(delivered[0], c.delivered) << c.meaning;
  }
}

TEST(AnswerOnceTest, RacingAnswersDeliverOnce) {
  std::atomic<int> delivered{0};
  Responder once = answer_once([&](CommandResult) { ++delivered; }, "lost");
  std::vector<std::jthread> threads;
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([once] {
      for (int n = 0; n < 100; ++n) once(Json(n));
    });
  }
  // Clearing joins the threads and frees their copies. Dropping the last responder next means a
  // wrongly sent "lost" would be counted too.
  threads.clear();
  once = nullptr;
  EXPECT_EQ(delivered, 1);
}

}  // namespace
}  // namespace velmo::shell
