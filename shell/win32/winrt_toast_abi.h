// The few Windows Runtime interfaces the toast presenter calls, declared from the Windows
// SDK's ABI headers (same IIDs, same method order): MinGW-w64 ships no declarations for them.
// Methods the presenter never calls keep their slots as placeholders.
#pragma once

#include <windows.h>
// windows.h first: the WinRT headers need its types.
#include <inspectable.h>
#include <roapi.h>
#include <winstring.h>
// EventRegistrationToken
#include <eventtoken.h>

namespace velmo::shell::win32::abi {

// Windows.Data.Xml.Dom.IXmlDocument: only passed along.
struct IXmlDocument : IInspectable {};
// An interface id is how QueryInterface picks a vtable, so these values must match the system's
// bit for bit. With a wrong one the query fails with E_NOINTERFACE.
inline constexpr IID kIID_IXmlDocument = {
    0xf7f3a506, 0x1e87, 0x42d6, {0xbc, 0xfb, 0xb8, 0xc8, 0x09, 0xfa, 0x54, 0x94}};

// Windows.Data.Xml.Dom.IXmlDocumentIO
struct IXmlDocumentIO : IInspectable {
  // Calls go by vtable slot, not by name. IUnknown fills slots 0 to 2 and IInspectable 3 to 5, so
  // LoadXml is slot 6 and the next two are 7 and 8. The HSTRING stays the caller's to delete.
  virtual HRESULT STDMETHODCALLTYPE LoadXml(HSTRING xml) = 0;
  virtual HRESULT STDMETHODCALLTYPE LoadXmlWithSettings(HSTRING xml, IInspectable* settings) = 0;
  virtual HRESULT STDMETHODCALLTYPE SaveToFileAsync(IInspectable* file, IInspectable** action) = 0;
};
inline constexpr IID kIID_IXmlDocumentIO = {
    0x6cd0e74e, 0xee65, 0x4489, {0x9e, 0xbf, 0xca, 0x43, 0xe8, 0x7b, 0xa6, 0x37}};

// Declared ahead because the handlers below take a pointer to it, while its own add_ methods take
// pointers to the handlers.
struct IToastNotification;

// Windows.UI.Notifications.ToastDismissalReason
enum class ToastDismissalReason : int { kUserCanceled = 0, kApplicationHidden = 1, kTimedOut = 2 };

// Windows.UI.Notifications.IToastDismissedEventArgs
struct IToastDismissedEventArgs : IInspectable {
  // The enum has int as its underlying type because the callee writes 32 bits through this
  // pointer.
  virtual HRESULT STDMETHODCALLTYPE get_Reason(ToastDismissalReason* value) = 0;
};
inline constexpr IID kIID_IToastDismissedEventArgs = {
    0x3f89d935, 0xd9cb, 0x4538, {0xa0, 0xf0, 0xff, 0xe7, 0x65, 0x99, 0x38, 0xf8}};

// Windows.UI.Notifications.IToastFailedEventArgs
struct IToastFailedEventArgs : IInspectable {
  // Two results come back: the returned HRESULT tells whether the read worked, and `value`
  // receives the error the event reports.
  virtual HRESULT STDMETHODCALLTYPE get_ErrorCode(HRESULT* value) = 0;
};
inline constexpr IID kIID_IToastFailedEventArgs = {
    0x35176862, 0xcfd4, 0x44f8, {0xad, 0x64, 0xf5, 0x00, 0xfd, 0x89, 0x6c, 0x3b}};

// The three TypedEventHandler<ToastNotification, ...> delegates of a toast's events.
struct IToastActivatedHandler : IUnknown {
  // A delegate derives from IUnknown, not IInspectable, so Invoke sits in slot 3. Deriving it from
  // IInspectable would move Invoke to slot 6, and the event source would call the wrong function.
  // Both pointers are lent for the call; keeping one longer takes an AddRef.
  virtual HRESULT STDMETHODCALLTYPE Invoke(IToastNotification* sender, IInspectable* args) = 0;
};
// An instantiated generic delegate has an id derived from its type arguments, so each of the three
// handlers needs its own even though their Invoke methods look alike.
inline constexpr IID kIID_IToastActivatedHandler = {
    0xab54de2d, 0x97d9, 0x5528, {0xb6, 0xad, 0x10, 0x5a, 0xfe, 0x15, 0x65, 0x30}};
struct IToastDismissedHandler : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(IToastNotification* sender,
                                           IToastDismissedEventArgs* args) = 0;
};
inline constexpr IID kIID_IToastDismissedHandler = {
    0x61c2402f, 0x0ed0, 0x5a18, {0xab, 0x69, 0x59, 0xf4, 0xaa, 0x99, 0xa3, 0x68}};
struct IToastFailedHandler : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(IToastNotification* sender,
                                           IToastFailedEventArgs* args) = 0;
};
inline constexpr IID kIID_IToastFailedHandler = {
    0x95e3e803, 0xc969, 0x5e3a, {0x97, 0x53, 0xea, 0x2a, 0xd2, 0x2a, 0x9a, 0x33}};

// Windows.UI.Notifications.IToastNotification
struct IToastNotification : IInspectable {
  // The out-parameter hands over a reference that the caller must release.
  virtual HRESULT STDMETHODCALLTYPE get_Content(IXmlDocument** value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_ExpirationTime(IInspectable* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ExpirationTime(IInspectable** value) = 0;
  // The token written here is what the matching remove_ call takes to end this subscription, so it
  // has to be kept for as long as the handler may need removing.
  virtual HRESULT STDMETHODCALLTYPE add_Dismissed(IToastDismissedHandler* handler,
                                                  EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_Dismissed(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_Activated(IToastActivatedHandler* handler,
                                                  EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_Activated(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_Failed(IToastFailedHandler* handler,
                                               EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_Failed(EventRegistrationToken token) = 0;
};
inline constexpr IID kIID_IToastNotification = {
    0x997e2675, 0x059e, 0x4e60, {0x8b, 0x06, 0x17, 0x60, 0x91, 0x7c, 0x8b, 0x80}};

// Windows.UI.Notifications.IToastNotificationFactory
struct IToastNotificationFactory : IInspectable {
  virtual HRESULT STDMETHODCALLTYPE CreateToastNotification(IXmlDocument* content,
                                                            IToastNotification** toast) = 0;
};
inline constexpr IID kIID_IToastNotificationFactory = {
    0x04124b20, 0x82c6, 0x4229, {0xb1, 0x09, 0xfd, 0x9e, 0xd4, 0x66, 0x2b, 0x53}};

// Windows.UI.Notifications.IToastNotifier
struct IToastNotifier : IInspectable {
  // Trailing methods can be left off a declaration, as that shifts no earlier slot; a gap before
  // Show would.
  virtual HRESULT STDMETHODCALLTYPE Show(IToastNotification* toast) = 0;
};

// Windows.UI.Notifications.IToastNotificationManagerStatics
struct IToastNotificationManagerStatics : IInspectable {
  // Holds slot 6, which keeps CreateToastNotifierWithId at slot 7. Without this line, a call with
  // an id would land on the function that expects only the out-parameter.
  virtual HRESULT STDMETHODCALLTYPE CreateToastNotifier(IToastNotifier** notifier) = 0;
  virtual HRESULT STDMETHODCALLTYPE CreateToastNotifierWithId(HSTRING application_id,
                                                              IToastNotifier** notifier) = 0;
};
inline constexpr IID kIID_IToastNotificationManagerStatics = {
    0x50ac103f, 0xd235, 0x4598, {0xbb, 0xef, 0x98, 0xfe, 0x4d, 0x1a, 0x3a, 0xd4}};

}  // namespace velmo::shell::win32::abi
