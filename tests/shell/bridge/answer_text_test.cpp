/*
 * Checks that answers become JSON text even when a string holds bytes that are not valid UTF-8.
 */
#include "shell/bridge/answer_text.h"

#include <gtest/gtest.h>

namespace velmo::shell {
namespace {

TEST(AnswerTextTest, InvalidUtf8IsReplacedNotThrown) {
  // The literal is split because "\xffb" would be read as one longer hex escape.
  const Json answer = {{"path", std::string("/home/a\xff"
                                            "b")},
                       {"ok", "d\xc3\xa9j\xc3\xa0"}};
  EXPECT_EQ(answer_text(answer),
            "{\"ok\":\"d\xc3\xa9j\xc3\xa0\",\"path\":\"/home/a\xef\xbf\xbd"
            "b\"}");
  EXPECT_EQ(answer_text(Json(nullptr)), "null");
}

}  // namespace
}  // namespace velmo::shell
