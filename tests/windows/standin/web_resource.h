// A request to an address the shell filtered, the response the shell made, and the event
// that carries both.
#pragma once

#include <map>
#include <string>

#include "tests/windows/standin/event_args.h"

namespace velmo::standin {

// The request's headers, as the page's request carries them: names compare without case.
class HttpRequestHeaders final : public ComObject<Unimplemented<ICoreWebView2HttpRequestHeaders>> {
 public:
  explicit HttpRequestHeaders(const Json& headers);
  HRESULT STDMETHODCALLTYPE GetHeader(LPCWSTR name, LPWSTR* value) override;
  HRESULT STDMETHODCALLTYPE Contains(LPCWSTR name, BOOL* value) override;

 private:
  void* find(REFIID iid) override;
  std::map<std::wstring, std::wstring> headers_;  // by lower-case name
};

class WebResourceRequest final : public ComObject<Unimplemented<ICoreWebView2WebResourceRequest>> {
 public:
  WebResourceRequest(std::wstring uri, std::wstring method, const Json& headers = Json::object())
      : uri_(std::move(uri)),
        method_(std::move(method)),
        headers_(make_object<HttpRequestHeaders>(headers)) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* value) override;
  HRESULT STDMETHODCALLTYPE get_Method(LPWSTR* value) override;
  HRESULT STDMETHODCALLTYPE get_Headers(ICoreWebView2HttpRequestHeaders** value) override;

 private:
  void* find(REFIID iid) override;
  std::wstring uri_, method_;
  ComPtr<HttpRequestHeaders> headers_;
};

class WebResourceResponse final
    : public ComObject<Unimplemented<ICoreWebView2WebResourceResponse>> {
 public:
  WebResourceResponse(ComPtr<IStream> content, int status, std::wstring reason,
                      std::wstring headers)
      : content_(std::move(content)),
        status_(status),
        reason_(std::move(reason)),
        headers_(std::move(headers)) {}
  HRESULT STDMETHODCALLTYPE get_Content(IStream** value) override;
  HRESULT STDMETHODCALLTYPE put_Content(IStream* value) override;
  HRESULT STDMETHODCALLTYPE get_StatusCode(int* value) override;
  HRESULT STDMETHODCALLTYPE put_StatusCode(int value) override;
  HRESULT STDMETHODCALLTYPE get_ReasonPhrase(LPWSTR* value) override;
  HRESULT STDMETHODCALLTYPE put_ReasonPhrase(LPCWSTR value) override;
  // What the page would receive: status, reason, headers as name and value, the body's bytes
  // (base64, read from the stream as the engine reads it).
  Json describe() const;

 private:
  void* find(REFIID iid) override;
  ComPtr<IStream> content_;
  int status_;
  std::wstring reason_, headers_;
};

class WebResourceRequestedArgs final
    : public ComObject<Unimplemented<ICoreWebView2WebResourceRequestedEventArgs2>>,
      public Deferrable {
 public:
  WebResourceRequestedArgs(ComPtr<WebResourceRequest> request,
                           COREWEBVIEW2_WEB_RESOURCE_CONTEXT context,
                           COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS source)
      : request_(std::move(request)), context_(context), source_(source) {}
  HRESULT STDMETHODCALLTYPE
  get_RequestedSourceKind(COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS* value) override;
  bool responded() const { return static_cast<bool>(response_); }
  HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest** value) override;
  HRESULT STDMETHODCALLTYPE get_Response(ICoreWebView2WebResourceResponse** value) override;
  HRESULT STDMETHODCALLTYPE put_Response(ICoreWebView2WebResourceResponse* value) override;
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** out) override {
    STANDIN_ENTER("ICoreWebView2WebResourceRequestedEventArgs::GetDeferral");
    return hand_out(out);
  }
  HRESULT STDMETHODCALLTYPE get_ResourceContext(COREWEBVIEW2_WEB_RESOURCE_CONTEXT* value) override;
  // The response the handlers set, or nothing (the engine then fetches from the network).
  Json describe_response() const;

 private:
  void* find(REFIID iid) override;
  ComPtr<WebResourceRequest> request_;
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT context_;
  COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS source_;
  ComPtr<ICoreWebView2WebResourceResponse> response_;
};

// True when the address matches a filter's pattern, where * stands for any text.
bool matches_filter(std::wstring_view pattern, std::wstring_view address);

}  // namespace velmo::standin
