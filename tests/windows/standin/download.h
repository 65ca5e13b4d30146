// A download as the engine reports it: DownloadStarting's arguments, where the host may set
// the file's path, cancel it or hide the engine's own UI, and the operation whose state the
// host watches.
#pragma once

#include <string>

#include "tests/windows/standin/event_args.h"
#include "tests/windows/standin/event_list.h"

namespace velmo::standin {

// The host can read this object and listen for StateChanged, while the address, path, state and
// reason are kept here for the life of the download. The path can still change after construction,
// and finish() is what ends the download.
class DownloadOperation final : public ComObject<Unimplemented<ICoreWebView2DownloadOperation>> {
 public:
  DownloadOperation(std::wstring uri, std::wstring path)
      : uri_(std::move(uri)), path_(std::move(path)) {}
  HRESULT STDMETHODCALLTYPE add_StateChanged(ICoreWebView2StateChangedEventHandler* handler,
                                             EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_StateChanged(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* value) override;
  HRESULT STDMETHODCALLTYPE get_ResultFilePath(LPWSTR* value) override;
  HRESULT STDMETHODCALLTYPE get_State(COREWEBVIEW2_DOWNLOAD_STATE* value) override;
  HRESULT STDMETHODCALLTYPE
  get_InterruptReason(COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON* value) override;

  // Replaces the path in place and raises nothing, so listeners of StateChanged do not hear of it.
  // A reference obtained earlier from path() shows the new text.
  void set_path(std::wstring path) { path_ = std::move(path); }
  const std::wstring& path() const { return path_; }
  // The download ends: completed when `reason` is NONE, else interrupted for it.
  void finish(COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON reason);

 private:
  void* find(REFIID iid) override;
  std::wstring uri_, path_;
  // A new download starts in progress with no interrupt reason, so the two fields agree before
  // finish() is called.
  COREWEBVIEW2_DOWNLOAD_STATE state_ = COREWEBVIEW2_DOWNLOAD_STATE_IN_PROGRESS;
  COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON reason_ = COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_NONE;
  EventList<ICoreWebView2StateChangedEventHandler> state_changed_;
};

class DownloadStartingArgs final
    : public ComObject<Unimplemented<ICoreWebView2DownloadStartingEventArgs>>,
      public Deferrable {
 public:
  explicit DownloadStartingArgs(ComPtr<DownloadOperation> operation)
      : operation_(std::move(operation)) {}
  HRESULT STDMETHODCALLTYPE get_DownloadOperation(ICoreWebView2DownloadOperation** out) override;
  HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL value) override;
  HRESULT STDMETHODCALLTYPE get_ResultFilePath(LPWSTR* value) override;
  HRESULT STDMETHODCALLTYPE put_ResultFilePath(LPCWSTR value) override;
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL value) override;
  // The entry check comes first: a refused call returns before hand_out() marks the deferral as
  // taken, so then() does not wait for a deferral the host never received.
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** out) override {
    STANDIN_ENTER("ICoreWebView2DownloadStartingEventArgs::GetDeferral");
    return hand_out(out);
  }
  // The host's answer is final only once its handlers have returned and a deferral it took is
  // completed. Code that acts on the answer belongs in the continuation given to then().
  bool cancelled() const { return cancel_; }
  bool handled() const { return handled_; }

 private:
  void* find(REFIID iid) override;
  ComPtr<DownloadOperation> operation_;
  // If the host sets nothing, the download is neither cancelled nor handled.
  bool cancel_ = false;
  bool handled_ = false;
};

}  // namespace velmo::standin
