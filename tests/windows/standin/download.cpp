/*
 * Implements the download objects of the tests' engine: an operation that reports its address,
 * path and state, and the event arguments through which a handler can cancel it, move its file or
 * mark it handled. The arguments keep no path of their own but read and write the operation's, so
 * a new path shows in both. finish() settles the outcome and then tells the StateChanged handlers.
 */
#include "tests/windows/standin/download.h"

#include "tests/windows/standin/engine.h"

namespace velmo::standin {

// Adds no reference, as QueryInterface in ComObject does that and answers IUnknown itself. The
// cast matters: a void pointer is not adjusted later, so it must already point to the interface
// asked for.
void* DownloadOperation::find(REFIID iid) {
  return IsEqualIID(iid, IID_ICoreWebView2DownloadOperation)
             ? static_cast<ICoreWebView2DownloadOperation*>(this)
             : nullptr;
}

HRESULT DownloadOperation::add_StateChanged(ICoreWebView2StateChangedEventHandler* handler,
                                            EventRegistrationToken* token) {
  STANDIN_ENTER("ICoreWebView2DownloadOperation::add_StateChanged");
  return state_changed_.add(handler, token);
}

HRESULT DownloadOperation::remove_StateChanged(EventRegistrationToken token) {
  STANDIN_ENTER("ICoreWebView2DownloadOperation::remove_StateChanged");
  return state_changed_.remove(token);
}

HRESULT DownloadOperation::get_Uri(LPWSTR* value) {
  STANDIN_ENTER("ICoreWebView2DownloadOperation::get_Uri");
  return copy_out(uri_, value);
}

HRESULT DownloadOperation::get_ResultFilePath(LPWSTR* value) {
  STANDIN_ENTER("ICoreWebView2DownloadOperation::get_ResultFilePath");
  return copy_out(path_, value);
}

HRESULT DownloadOperation::get_State(COREWEBVIEW2_DOWNLOAD_STATE* value) {
  STANDIN_ENTER("ICoreWebView2DownloadOperation::get_State");
  if (value == nullptr) return E_POINTER;
  *value = state_;
  return S_OK;
}

HRESULT DownloadOperation::get_InterruptReason(COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON* value) {
  STANDIN_ENTER("ICoreWebView2DownloadOperation::get_InterruptReason");
  if (value == nullptr) return E_POINTER;
  *value = reason_;
  return S_OK;
}

// The reason alone decides the state: NONE means completed, any other value interrupted. Both
// fields are set before the event is raised, so a handler that calls get_State or
// get_InterruptReason reads the final values.
void DownloadOperation::finish(COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON reason) {
  reason_ = reason;
  state_ = reason == COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_NONE
               ? COREWEBVIEW2_DOWNLOAD_STATE_COMPLETED
               : COREWEBVIEW2_DOWNLOAD_STATE_INTERRUPTED;
  // The event carries no arguments, so handlers get a null pointer in their place and must ask the
  // sender.
  state_changed_.raise(static_cast<ICoreWebView2DownloadOperation*>(this),
                       static_cast<IUnknown*>(nullptr));
}

void* DownloadStartingArgs::find(REFIID iid) {
  return IsEqualIID(iid, IID_ICoreWebView2DownloadStartingEventArgs)
             ? static_cast<ICoreWebView2DownloadStartingEventArgs*>(this)
             : nullptr;
}

HRESULT DownloadStartingArgs::get_DownloadOperation(ICoreWebView2DownloadOperation** out) {
  STANDIN_ENTER("ICoreWebView2DownloadStartingEventArgs::get_DownloadOperation");
  // The caller receives a reference of its own and has to release it.
  if (out == nullptr) return E_POINTER;
  *out = operation_.get();
  (*out)->AddRef();
  return S_OK;
}

HRESULT DownloadStartingArgs::get_Cancel(BOOL* value) {
  STANDIN_ENTER("ICoreWebView2DownloadStartingEventArgs::get_Cancel");
  if (value == nullptr) return E_POINTER;
  *value = cancel_;
  return S_OK;
}

HRESULT DownloadStartingArgs::put_Cancel(BOOL value) {
  STANDIN_ENTER("ICoreWebView2DownloadStartingEventArgs::put_Cancel");
  // Turns any nonzero BOOL into a plain true, so a caller that passes -1 reads back 1.
  cancel_ = value != FALSE;
  return S_OK;
}

HRESULT DownloadStartingArgs::get_ResultFilePath(LPWSTR* value) {
  STANDIN_ENTER("ICoreWebView2DownloadStartingEventArgs::get_ResultFilePath");
  return copy_out(operation_->path(), value);
}

HRESULT DownloadStartingArgs::put_ResultFilePath(LPCWSTR value) {
  STANDIN_ENTER("ICoreWebView2DownloadStartingEventArgs::put_ResultFilePath");
  if (value == nullptr) return E_INVALIDARG;
  // The documented contract: an absolute path with the file's name.
  const std::wstring path(value);
  // The length is tested first, which keeps the indexing in range. "C:\a" passes, "C:\" is too
  // short, and a network path such as "\\server\file" has no colon in second place.
  const bool absolute = path.size() > 3 && path[1] == L':' && path[2] == L'\\';
  // A trailing backslash names a folder, not a file.
  if (!absolute || path.back() == L'\\') return E_INVALIDARG;
  operation_->set_path(path);
  return S_OK;
}

HRESULT DownloadStartingArgs::get_Handled(BOOL* value) {
  STANDIN_ENTER("ICoreWebView2DownloadStartingEventArgs::get_Handled");
  if (value == nullptr) return E_POINTER;
  *value = handled_;
  return S_OK;
}

HRESULT DownloadStartingArgs::put_Handled(BOOL value) {
  STANDIN_ENTER("ICoreWebView2DownloadStartingEventArgs::put_Handled");
  handled_ = value != FALSE;
  return S_OK;
}

}  // namespace velmo::standin
