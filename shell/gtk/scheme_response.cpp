#include "shell/gtk/scheme_response.h"

#include <libsoup/soup.h>

#include "shell/gtk/gobject/gobject_ptr.h"

namespace velmo::shell::gtk {

void finish_request(WebKitURISchemeRequest* request, const SchemeResponse& response) {
  auto bytes = adopt(g_bytes_new(response.body.data(), response.body.size()));
  auto stream = adopt(g_memory_input_stream_new_from_bytes(bytes.get()));
  auto answer = adopt(webkit_uri_scheme_response_new(G_INPUT_STREAM(stream.get()),
                                                     static_cast<gint64>(response.body.size())));
  webkit_uri_scheme_response_set_status(answer.get(), response.status, nullptr);
  // Setting the headers discards a content type set before; it goes both in the headers
  // (what fetch() reads) and, afterwards, as the response's own type.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_replace(headers, "Content-Type", response.content_type.c_str());
  for (const auto& [name, value] : response.headers) {
    soup_message_headers_append(headers, name.c_str(), value.c_str());
  }
  webkit_uri_scheme_response_set_http_headers(answer.get(), headers);  // takes ownership
  // The engine takes a page's type only from this call, which must come after the headers.
  webkit_uri_scheme_response_set_content_type(answer.get(), response.content_type.c_str());
  webkit_uri_scheme_request_finish_with_response(request, answer.get());
}

}  // namespace velmo::shell::gtk
