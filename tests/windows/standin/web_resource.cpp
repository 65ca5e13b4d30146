/*
 * Carries one filtered request to the host's handlers and brings the answer back as JSON for the
 * test's record. The view's play_request tests an address with matches_filter, wraps the request
 * in the event arguments and raises the event; the handlers read the request and may set a
 * response. Afterwards describe_response turns that response into status, headers and a base64
 * body. Getters that return an object add a reference for the caller. Describing a response reads
 * its stream onward from the current position, so a second description would start where the first
 * one stopped.
 */
#include "tests/windows/standin/web_resource.h"

#include <string_view>

namespace velmo::standin {
namespace {

// Packs three bytes into 24 bits and writes them as four digits of six bits: "Man" gives "TWFu".
// Empty input gives an empty string.
std::string base64(const std::string& bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    // The casts to unsigned char keep bytes of 0x80 and above from sign-extending into the other
    // bits.
    const unsigned n = (static_cast<unsigned char>(bytes[i]) << 16) |
                       (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                       static_cast<unsigned char>(bytes[i + 2]);
    out += {kDigits[n >> 18], kDigits[(n >> 12) & 63], kDigits[(n >> 6) & 63], kDigits[n & 63]};
  }
  // One or two bytes can remain. The missing ones count as zero bits and become padding: "M" gives
  // "TQ==", "Ma" gives "TWE=".
  if (const std::size_t left = bytes.size() - i; left > 0) {
    unsigned n = static_cast<unsigned char>(bytes[i]) << 16;
    if (left == 2) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out +=
        {kDigits[n >> 18], kDigits[(n >> 12) & 63], left == 2 ? kDigits[(n >> 6) & 63] : '=', '='};
  }
  return out;
}

// Returns an array of pairs, not an object, so repeated names and their order survive. "A: 1\r\nB"
// gives [["A","1"],["B",null]].
Json header_list(std::string_view text) {
  Json headers = Json::array();
  while (!text.empty()) {
    const auto end = text.find("\r\n");
    const std::string_view line = text.substr(0, end);
    // The first colon splits the line, so "X: a:b" keeps "a:b" as its value. Leading spaces are
    // dropped from the value, trailing ones stay.
    if (const auto colon = line.find(':'); colon != std::string_view::npos) {
      std::string_view value = line.substr(colon + 1);
      while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
      headers.push_back({std::string(line.substr(0, colon)), std::string(value)});
    } else if (!line.empty()) {
      headers.push_back({std::string(line), nullptr});  // malformed: kept for the test to see
    }
    // The last line needs no line break after it; without this exit the loop would not move on.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 2);
  }
  return headers;
}

template <typename T>
HRESULT give(T value, T* out) {
  if (out == nullptr) return E_POINTER;
  *out = value;
  return S_OK;
}

}  // namespace

// Looks the interface up without taking a reference; the cast yields the pointer that belongs to
// that interface's base.
#define STANDIN_FIND(Class, Interface)                                                 \
  void* Class::find(REFIID iid) {                                                      \
    return IsEqualIID(iid, IID_##Interface) ? static_cast<Interface*>(this) : nullptr; \
  }

// Recursive and case-sensitive; characters other than * stand for themselves. For "a*c" and "abc",
// a matches, then * tries "c" against "bc", fails, skips b and succeeds.
bool matches_filter(std::wstring_view pattern, std::wstring_view address) {
  if (pattern.empty()) return address.empty();
  if (pattern.front() == L'*') {
    // The bound includes the full length, so * can also take the whole rest: "ab*" matches "ab".
    for (std::size_t skip = 0; skip <= address.size(); ++skip) {
      if (matches_filter(pattern.substr(1), address.substr(skip))) return true;
    }
    return false;
  }
  return !address.empty() && pattern.front() == address.front() &&
         matches_filter(pattern.substr(1), address.substr(1));
}

namespace {

std::wstring lower(std::wstring text) {
  for (auto& c : text) c = static_cast<wchar_t>(towlower(c));
  return text;
}

}  // namespace

// Names that differ only in case share one entry, and the one visited later wins. A value that is
// not a string makes get throw.
HttpRequestHeaders::HttpRequestHeaders(const Json& headers) {
  for (const auto& [name, value] : headers.items()) {
    headers_[lower(to_wide(name))] = to_wide(value.get<std::string>());
  }
}
STANDIN_FIND(HttpRequestHeaders, ICoreWebView2HttpRequestHeaders)
HRESULT HttpRequestHeaders::GetHeader(LPCWSTR name, LPWSTR* value) {
  STANDIN_ENTER("ICoreWebView2HttpRequestHeaders::GetHeader");
  if (name == nullptr) return E_INVALIDARG;
  const auto found = headers_.find(lower(name));
  if (found == headers_.end()) return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
  return copy_out(found->second, value);
}
HRESULT HttpRequestHeaders::Contains(LPCWSTR name, BOOL* value) {
  STANDIN_ENTER("ICoreWebView2HttpRequestHeaders::Contains");
  if (name == nullptr) return E_INVALIDARG;
  return give<BOOL>(headers_.contains(lower(name)), value);
}

// The constructor creates the headers object, so no null test is needed before AddRef.
HRESULT WebResourceRequest::get_Headers(ICoreWebView2HttpRequestHeaders** value) {
  STANDIN_ENTER("ICoreWebView2WebResourceRequest::get_Headers");
  if (value == nullptr) return E_POINTER;
  *value = headers_.get();
  (*value)->AddRef();
  return S_OK;
}

STANDIN_FIND(WebResourceRequest, ICoreWebView2WebResourceRequest)
HRESULT WebResourceRequest::get_Uri(LPWSTR* value) {
  STANDIN_ENTER("ICoreWebView2WebResourceRequest::get_Uri");
  return copy_out(uri_, value);
}
HRESULT WebResourceRequest::get_Method(LPWSTR* value) {
  STANDIN_ENTER("ICoreWebView2WebResourceRequest::get_Method");
  return copy_out(method_, value);
}

STANDIN_FIND(WebResourceResponse, ICoreWebView2WebResourceResponse)
HRESULT WebResourceResponse::get_Content(IStream** value) {
  STANDIN_ENTER("ICoreWebView2WebResourceResponse::get_Content");
  if (value == nullptr) return E_POINTER;
  *value = content_.get();
  // A response may have no body; the caller then gets S_OK with a null stream.
  if (*value) (*value)->AddRef();
  return S_OK;
}
HRESULT WebResourceResponse::put_Content(IStream* value) {
  STANDIN_ENTER("ICoreWebView2WebResourceResponse::put_Content");
  content_ = ComPtr<IStream>::retain(value);
  return S_OK;
}
HRESULT WebResourceResponse::get_StatusCode(int* value) {
  STANDIN_ENTER("ICoreWebView2WebResourceResponse::get_StatusCode");
  if (value == nullptr) return E_POINTER;
  *value = status_;
  return S_OK;
}
HRESULT WebResourceResponse::put_StatusCode(int value) {
  STANDIN_ENTER("ICoreWebView2WebResourceResponse::put_StatusCode");
  status_ = value;
  return S_OK;
}
HRESULT WebResourceResponse::get_ReasonPhrase(LPWSTR* value) {
  STANDIN_ENTER("ICoreWebView2WebResourceResponse::get_ReasonPhrase");
  return copy_out(reason_, value);
}
HRESULT WebResourceResponse::put_ReasonPhrase(LPCWSTR value) {
  STANDIN_ENTER("ICoreWebView2WebResourceResponse::put_ReasonPhrase");
  reason_ = value ? value : L"";
  return S_OK;
}

Json WebResourceResponse::describe() const {
  std::string body;
  bool readable = true;
  if (content_) {
    // The engine reads the stream from where it stands.
    char buffer[4096];
    ULONG read = 0;
    HRESULT result;
    // Reading ends on a failure, on zero bytes or on S_FALSE, whose bytes are still kept. A
    // failure after some data leaves the partial body in place, and body_readable tells it from a
    // complete one.
    while (SUCCEEDED(result = content_->Read(buffer, sizeof buffer, &read)) && read > 0) {
      body.append(buffer, read);
      if (result == S_FALSE) break;
    }
    readable = SUCCEEDED(result);
  }
  return {{"status", status_},
          {"reason", to_utf8(reason_)},
          {"headers", header_list(to_utf8(headers_))},
          {"body_base64", base64(body)},
          {"body_readable", readable},
          {"has_content", static_cast<bool>(content_)}};
}

void* WebResourceRequestedArgs::find(REFIID iid) {
  if (IsEqualIID(iid, IID_ICoreWebView2WebResourceRequestedEventArgs) ||
      IsEqualIID(iid, IID_ICoreWebView2WebResourceRequestedEventArgs2)) {
    // The second interface derives from the first, so one pointer serves both ids.
    return static_cast<ICoreWebView2WebResourceRequestedEventArgs2*>(this);
  }
  return nullptr;
}
HRESULT WebResourceRequestedArgs::get_RequestedSourceKind(
    COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS* value) {
  STANDIN_ENTER("ICoreWebView2WebResourceRequestedEventArgs2::get_RequestedSourceKind");
  if (value == nullptr) return E_POINTER;
  *value = source_;
  return S_OK;
}
HRESULT WebResourceRequestedArgs::get_Request(ICoreWebView2WebResourceRequest** value) {
  STANDIN_ENTER("ICoreWebView2WebResourceRequestedEventArgs::get_Request");
  if (value == nullptr) return E_POINTER;
  *value = request_.get();
  (*value)->AddRef();
  return S_OK;
}
HRESULT WebResourceRequestedArgs::get_Response(ICoreWebView2WebResourceResponse** value) {
  STANDIN_ENTER("ICoreWebView2WebResourceRequestedEventArgs::get_Response");
  if (value == nullptr) return E_POINTER;
  *value = response_.get();
  if (*value) (*value)->AddRef();
  return S_OK;
}
HRESULT WebResourceRequestedArgs::put_Response(ICoreWebView2WebResourceResponse* value) {
  STANDIN_ENTER("ICoreWebView2WebResourceRequestedEventArgs::put_Response");
  // A later call replaces the earlier response; what is held when the event finishes is what gets
  // described.
  response_ = ComPtr<ICoreWebView2WebResourceResponse>::retain(value);
  return S_OK;
}
HRESULT WebResourceRequestedArgs::get_ResourceContext(COREWEBVIEW2_WEB_RESOURCE_CONTEXT* value) {
  STANDIN_ENTER("ICoreWebView2WebResourceRequestedEventArgs::get_ResourceContext");
  if (value == nullptr) return E_POINTER;
  *value = context_;
  return S_OK;
}

Json WebResourceRequestedArgs::describe_response() const {
  // JSON null marks a request that the handlers left unanswered.
  if (!response_) return nullptr;
  // Only responses the environment made can be read: the shell cannot make its own.
  auto* own = dynamic_cast<WebResourceResponse*>(response_.get());
  return own ? own->describe() : Json("foreign response object");
}

}  // namespace velmo::standin
