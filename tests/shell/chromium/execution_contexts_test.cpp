/*
 * Feeds ExecutionContexts hand-made parameters of the browser's context events and asks it for
 * origins, with no browser running. A context is kept under its session and id together: created
 * adds it, and destroyed, cleared and detached take it away. origin_of gives an origin and frame
 * only for a reported context whose name is the world asked for and whose origin is not opaque;
 * otherwise it gives the reason as text.
 */
#include "shell/chromium/execution_contexts.h"

#include <gtest/gtest.h>

#include <string>

namespace velmo::shell::chromium {
namespace {

using nlohmann::json;

// The parameters of a context-created event. isDefault is false even for the nameless context
// below, so the tests tell worlds apart by name alone.
json context(std::int64_t id, std::string origin, std::string name, std::string frame = "F1") {
  return {{"context",
           {{"id", id},
            {"origin", std::move(origin)},
            {"name", std::move(name)},
            {"auxData", {{"frameId", std::move(frame)}, {"isDefault", false}}}}}};
}

TEST(ExecutionContexts, OriginsComeFromTheBrowsersReportsPerSession) {
  ExecutionContexts contexts;
  contexts.created("A", context(1, "https://service.test", "velmo-bridge"));
  contexts.created("A", context(2, "https://service.test", ""));
  // Id 1 is also in use in session A: ids are unique within a session only, so a lookup by id
  // alone could return another page's origin.
  contexts.created("B", context(1, "https://other.test", "velmo-bridge", "F2"));
  contexts.created("A", context(3, "://", "velmo-bridge"));
  contexts.created("A", context(4, "null", "velmo-bridge"));

  const auto found = contexts.origin_of("A", 1, "velmo-bridge");
  ASSERT_TRUE(found) << found.error();
  EXPECT_EQ(found->origin, "https://service.test");
  EXPECT_EQ(found->frame_id, "F1");
  const auto other = contexts.origin_of("B", 1, "velmo-bridge");
  ASSERT_TRUE(other);
  EXPECT_EQ(other->origin, "https://other.test") << "the same id in another session is another";

  // reason_holds is a part of the expected error text. It ties a refusal to its own cause, so a
  // case refused for some other reason fails.
  const struct {
    const char* meaning;
    std::string session;
    std::int64_t id;
    const char* reason_holds;
  } refused[] = {
      {"a context never reported", "A", 9, "not reported"},
      {"a session never seen", "C", 1, "not reported"},
      {"the page's own world", "A", 2, "world ''"},
      {"a sandboxed frame (opaque, as the browser reports it)", "A", 3, "opaque"},
      {"an opaque origin written as null", "A", 4, "opaque"},
  };
  for (const auto& c : refused) {
    const auto result = contexts.origin_of(c.session, c.id, "velmo-bridge");
    ASSERT_FALSE(result) << c.meaning;
    EXPECT_NE(result.error().find(c.reason_holds), std::string::npos)
        << c.meaning << ": " << result.error();
  }
}

TEST(ExecutionContexts, DestroyedAndClearedContextsAreForgotten) {
  ExecutionContexts contexts;
  contexts.created("A", context(1, "https://service.test", "w"));
  contexts.created("A", context(2, "https://service.test", "w"));
  contexts.created("B", context(1, "https://service.test", "w"));
  // Session B has a context 1 as well, which has to survive both this and the clearing of A.
  contexts.destroyed("A", {{"executionContextId", 1}});
  EXPECT_FALSE(contexts.origin_of("A", 1, "w"));
  EXPECT_TRUE(contexts.origin_of("A", 2, "w"));
  contexts.cleared("A");
  EXPECT_FALSE(contexts.origin_of("A", 2, "w"));
  EXPECT_TRUE(contexts.origin_of("B", 1, "w")) << "another session's stay";
  contexts.detached("B");
  EXPECT_EQ(contexts.size(), 0u);
}

TEST(ExecutionContexts, AReportOfAnotherShapeChangesNothing) {
  // The shapes go wrong in different places: no context, a context that is no object, a text id, a
  // numeric origin, no name, a fractional id. The JSON library would convert 1.5 to the integer 1,
  // so the id's type has to be checked before it is read.
  const json malformed[] = {
      json::object(),
      {{"context", 5}},
      {{"context", {{"id", "1"}, {"origin", "https://a.test"}, {"name", "w"}}}},
      {{"context", {{"id", 1}, {"origin", 5}, {"name", "w"}}}},
      {{"context", {{"id", 1}, {"origin", "https://a.test"}}}},
      {{"context", {{"id", 1.5}, {"origin", "https://a.test"}, {"name", "w"}}}},
  };
  for (const auto& params : malformed) {
    ExecutionContexts contexts;
    contexts.created("A", params);
    EXPECT_EQ(contexts.size(), 0u) << params;
  }
  ExecutionContexts contexts;
  contexts.created("A", context(1, "https://a.test", "w"));
  // The text "1" must not be taken for the number 1, or this would remove the context.
  contexts.destroyed("A", {{"executionContextId", "1"}});
  contexts.destroyed("A", json::object());
  EXPECT_EQ(contexts.size(), 1u);
}

TEST(ExecutionContexts, OnlyHttpAndHttpsTupleOriginsCount) {
  const std::pair<const char*, bool> cases[] = {
      {"https://service.test", true},
      {"http://localhost:8443", true},
      {"https://a.test:8443", true},
      {"null", false},
      {"://", false},
      {"", false},
      {"https://", false},
      {"file://", false},
      {"data:text/html,x", false},
      {"chrome-extension://abc", false},
      {"https://a.test/path", false},
      {"https://user@a.test", false},
  };
  for (const auto& [origin, tuple] : cases) EXPECT_EQ(is_tuple_origin(origin), tuple) << origin;
}

}  // namespace
}  // namespace velmo::shell::chromium
