// For the real-browser tests of the request interception: pages of made-up HTTPS origins
// answered by a handler of the same RequestInterception the code under test adds its handlers
// to (one Fetch.enable for the browser), and every page the browser attaches prepared the way
// the product prepares it (Page.enable, then let run), so its frames' commits are reported.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "shell/chromium/devtools_methods.h"
#include "shell/chromium/navigation_guard.h"
#include "shell/chromium/page_scripts.h"
#include "shell/chromium/request_interception.h"
#include "tests/shell/chromium/test_browser.h"

namespace velmo::shell::chromium {

struct InterceptedPage {
  InterceptedPage(std::string html_text, std::string redirect = {},
                  std::vector<std::pair<std::string, std::string>> more_headers = {})
      : html(std::move(html_text)),
        redirect_to(std::move(redirect)),
        headers(std::move(more_headers)) {}
  std::string html;
  std::string redirect_to;  // when set: a 302 to there instead
  // Instead of the HTML type: the answer's headers.
  std::vector<std::pair<std::string, std::string>> headers;
};

// Answers the addresses in `pages` (exactly), records every request it saw first.
class PageServer {
 public:
  PageServer(RequestInterception& interception, std::map<std::string, InterceptedPage> pages)
      : interception_(interception), pages_(std::move(pages)) {}
  // The handler that records (add it first) and the one that serves (add it last).
  RequestInterception::Handler recorder() {
    return [this](const InterceptedRequest& request) {
      seen.push_back(request);
      return false;
    };
  }
  // Records the requests that reach it (add it after the handlers under test).
  RequestInterception::Handler passed_recorder() {
    return [this](const InterceptedRequest& request) {
      passed.push_back(request);
      return false;
    };
  }
  RequestInterception::Handler server() {
    return [this](const InterceptedRequest& request) {
      const auto page = pages_.find(request.url);
      if (page == pages_.end()) return false;
      if (!page->second.redirect_to.empty()) {
        interception_.fulfill(request.request_id, 302, {{"Location", page->second.redirect_to}},
                              "");
      } else {
        const auto& headers = page->second.headers;
        interception_.fulfill(
            request.request_id, 200,
            headers.empty()
                ? std::vector<std::pair<std::string, std::string>>{{"Content-Type",
                                                                    "text/html; charset=utf-8"}}
                : headers,
            page->second.html);
      }
      return true;
    };
  }
  std::vector<InterceptedRequest> seen;
  std::vector<InterceptedRequest> passed;

 private:
  RequestInterception& interception_;
  std::map<std::string, InterceptedPage> pages_;
};

// Prepares every page the browser attaches (auto-attach, paused until prepared).
class AttachedPages {
 public:
  AttachedPages(DevToolsSession& devtools, std::vector<std::string>* failures)
      : devtools_(devtools) {
    attaching_ = devtools.on_event(
        std::string(devtools::kTargetAttachedToTarget), [this, failures](const IncomingEvent& e) {
          const auto session = e.params["sessionId"].get<std::string>();
          sessions[e.params["targetInfo"]["targetId"].get<std::string>()] = session;
          // A worker has no page to prepare (Page.enable is refused there): only let run.
          const auto type = e.params["targetInfo"].value("type", "");
          if (is_opened_page(e.params["targetInfo"]) || (type != "page" && type != "iframe")) {
            devtools_.send(devtools::kRuntimeRunIfWaitingForDebugger, {}, nullptr, session);
            return;
          }
          prepare_page(devtools_, session, {"velmo-bridge", "__velmoCall", {}, {}, true},
                       [failures](std::expected<void, std::string> prepared) {
                         if (!prepared) failures->push_back(prepared.error());
                       });
        });
  }
  nlohmann::json auto_attach() const {
    return {{"autoAttach", true}, {"waitForDebuggerOnStart", true}, {"flatten", true}};
  }
  std::map<std::string, std::string> sessions;  // target id to session

 private:
  DevToolsSession& devtools_;
  EventSubscription attaching_;
};

}  // namespace velmo::shell::chromium
