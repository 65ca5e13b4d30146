// Answering a custom-scheme request with a status, headers and a body.
#pragma once

#include <webkit2/webkit2.h>

#include <string>
#include <utility>
#include <vector>

namespace velmo::shell::gtk {

struct SchemeResponse {
  unsigned status = 200;
  std::string content_type = "text/plain; charset=utf-8";
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
};

// Finishes `request` with `response`. The request is only borrowed.
void finish_request(WebKitURISchemeRequest* request, const SchemeResponse& response);

}  // namespace velmo::shell::gtk
