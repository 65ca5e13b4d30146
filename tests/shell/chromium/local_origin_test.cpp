// The shell's local origin in the real browser: its page loads as a page's top document and
// runs, with its scripts and its own fetches answered from the asset table; the same
// addresses asked by a page of another origin, a frame of it, or a sandboxed (opaque) frame
// of the local page itself fail.
#include "shell/chromium/local_origin.h"

#include <gtest/gtest.h>

#include <string>

#include "shell/chromium/devtools_methods.h"
#include "tests/content/brotli_fixture.h"
#include "tests/shell/chromium/intercepted_pages.h"
#include "tests/shell/chromium/test_browser.h"

namespace velmo::shell::chromium {
namespace {

const std::string kLocal(kLocalOrigin);

// What a document tries of the local origin, as one line of text: a script, a fetch, a no-cors
// fetch, and a fetch of a dedicated worker of its own (whose requests the browser names by the
// document's frame).
const std::string kTries =
    "<script>"
    "window.tried = (async () => {"
    "  const script = await new Promise(done => { const s = document.createElement('script');"
    "    s.src = '" +
    kLocal +
    "/app.js'; s.onload = () => done('script ran ' + window.ran);"
    "    s.onerror = () => done('script failed'); document.head.append(s); });"
    "  let fetched; try { const r = await fetch('" +
    kLocal +
    "/data.json');"
    "    fetched = 'fetched ' + (await r.text()).trim() + ' ' +"
    "      r.headers.get('cross-origin-resource-policy'); }"
    "  catch (e) { fetched = 'fetch failed'; }"
    "  let opaque; try { await fetch('" +
    kLocal +
    "/data.json', {mode: 'no-cors'});"
    "    opaque = 'no-cors answered'; } catch (e) { opaque = 'no-cors failed'; }"
    "  const worker = await new Promise(done => { const w = new Worker(URL.createObjectURL("
    "    new Blob([\"fetch('" +
    kLocal +
    "/data.json', {mode: 'no-cors'}).then(() => postMessage('worker answered'),"
    " () => postMessage('worker failed'))\"], {type: 'text/javascript'})));"
    "    w.onmessage = e => done(e.data); });"
    "  return [script, fetched, opaque, worker].join('; ');"
    "})();"
    "</script>";

class LocalOriginTest : public BrowserFixture {
 protected:
  void SetUp() override {
    BrowserFixture::SetUp();
    assets_.add("/index.html", "<!doctype html><title>local</title>" + kTries);
    assets_.add("/app.js", "window.ran = 'yes';");
    assets_.add("/data.json", "{\"local\":true}");
    table_.emplace(assets_.assets());
  }
  // The interception with the local origin and the pages of made-up origins, every page
  // prepared as it attaches.
  void start_serving(std::map<std::string, InterceptedPage> pages) {
    start();
    interception_.emplace(browser_->devtools());
    server_.emplace(*interception_, std::move(pages));
    interception_->add(server_->recorder());
    local_.emplace(*interception_, *table_, content::PageSecurity{});
    interception_->add(server_->server());
    attached_.emplace(browser_->devtools(), &failures_);
    ASSERT_TRUE(call(devtools::kTargetSetAutoAttach, attached_->auto_attach()));
    std::optional<std::expected<void, std::string>> enabled;
    interception_->enable({local_origin_pattern(), {"https://service.test/*", ""}},
                          [&](std::expected<void, std::string> done) { enabled = done; });
    run_until([&] { return enabled.has_value(); });
    ASSERT_TRUE(enabled && *enabled);
  }
  // A new page at `address`; its session once its document has run.
  std::string open(const std::string& address) {
    const auto created = call(devtools::kTargetCreateTarget, {{"url", address}});
    EXPECT_TRUE(created) << created.error().message;
    if (!created) return {};
    const auto target = (*created)["targetId"].get<std::string>();
    run_until([&] { return attached_->sessions.contains(target); });
    const auto session = attached_->sessions[target];
    ask_until([&] { return evaluate("String(location.href)", session) == address; });
    return session;
  }
  std::string tried(const std::string& session) { return evaluate("window.tried", session); }

  content::testing_support::AssetStore assets_;
  std::optional<content::EmbeddedAssetTable> table_;
  std::optional<RequestInterception> interception_;
  std::optional<PageServer> server_;
  std::optional<LocalOrigin> local_;
  std::optional<AttachedPages> attached_;
};

TEST_F(LocalOriginTest, TheLocalPageLoadsAsTheTopDocumentAndRuns) {
  start_serving({});
  const auto session = open(kLocal + "/");
  EXPECT_EQ(evaluate("document.title", session), "local");
  EXPECT_EQ(
      tried(session),
      "script ran yes; fetched {\"local\":true} same-origin; no-cors answered; worker answered");
  EXPECT_EQ(evaluate("String(window.isSecureContext)", session), "true");
  // A path the table lacks is its page, as on the other backends.
  EXPECT_EQ(evaluate("fetch('/no/such/file').then(r => r.status + ' ' + r.headers.get("
                     "'content-type'))",
                     session),
            "200 text/html");
  EXPECT_EQ(local_->counts().refused, 0u);
  EXPECT_TRUE(failures_.empty()) << failures_.front();
  close_and_wait();
}

TEST_F(LocalOriginTest, AnotherOriginsPageGetsNothingOfIt) {
  start_serving({{"https://service.test/",
                  {"<title>service</title>" + kTries + "<iframe id=framed src='" + kLocal +
                   "/'></iframe>"}}});
  const auto session = open("https://service.test/");
  EXPECT_EQ(tried(session), "script failed; fetch failed; no-cors failed; worker failed");
  // The frame of the local origin was refused, never answered.
  run_until([&] {
    for (const auto& request : server_->seen) {
      if (request.url == kLocal + "/" && request.resource_type == "Document") return true;
    }
    return false;
  });
  EXPECT_EQ(local_->counts().served, 0u);
  EXPECT_EQ(local_->counts().refused, 5u);  // the script, three fetches, the frame
  EXPECT_TRUE(failures_.empty()) << failures_.front();
  close_and_wait();
}

TEST_F(LocalOriginTest, AFrameOfItAndASandboxedFrameOfTheLocalPageGetNothing) {
  // The sandboxed frame's origin is opaque, though its parent and its address are the local
  // page's; a frame of the local origin itself is never answered either.
  assets_.add("/framing.html",
              "<title>framing</title>"
              "<script>window.heard = new Promise(done =>"
              " addEventListener('message', e => done(e.data)));</script>"
              "<iframe sandbox='allow-scripts' srcdoc=\"<script>fetch('" +
                  kLocal +
                  "/data.json', {mode: 'no-cors'}).then(() => parent.postMessage('answered', '*'),"
                  " () => parent.postMessage('failed', '*'));</script>\"></iframe>"
                  "<iframe src='/app.js'></iframe>");
  table_.emplace(assets_.assets());
  start_serving({});
  const auto session = open(kLocal + "/framing.html");
  EXPECT_EQ(evaluate("window.heard", session), "failed");
  run_until([&] { return local_->counts().refused == 2; });
  EXPECT_EQ(local_->counts().served, 1u);  // the page itself
  EXPECT_TRUE(failures_.empty()) << failures_.front();
  close_and_wait();
}

}  // namespace
}  // namespace velmo::shell::chromium
