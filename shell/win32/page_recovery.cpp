/*
 * Turns the engine's process failures and a hanging page into recovery steps. The event handlers
 * and the hang timer feed report(), recovery_ decides, and act() carries the decision out on the
 * page and the bar. Handlers and posted tasks hold only a weak lease on this object and do nothing
 * once it is revoked. A new engine is made outside the engine's own handlers and, where the
 * runtime can tell, after the old browser process has exited.
 */
#include "shell/win32/page_recovery.h"

#include <chrono>

#include "shell/win32/com_ptr.h"
#include "shell/win32/main_thread.h"
#include "support/log/log.h"

namespace velmo::shell::win32 {
namespace {

ProcessFailure failure_of(COREWEBVIEW2_PROCESS_FAILED_KIND kind,
                          ICoreWebView2ProcessFailedEventArgs* args) {
  switch (kind) {
    case COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED:
      return ProcessFailure::kBrowserExited;
    case COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED: {
      // A runtime without this interface, or one that gives no reason, has the exit counted as a
      // plain crash.
      auto detailed = query<ICoreWebView2ProcessFailedEventArgs2>(
          args, IID_ICoreWebView2ProcessFailedEventArgs2);
      COREWEBVIEW2_PROCESS_FAILED_REASON reason{};
      if (detailed && SUCCEEDED(detailed->get_Reason(&reason)) &&
          reason == COREWEBVIEW2_PROCESS_FAILED_REASON_OUT_OF_MEMORY) {
        return ProcessFailure::kRendererOutOfMemory;
      }
      return ProcessFailure::kRendererCrashed;
    }
    case COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE:
      return ProcessFailure::kUnresponsive;
    case COREWEBVIEW2_PROCESS_FAILED_KIND_FRAME_RENDER_PROCESS_EXITED:
      return ProcessFailure::kFrameRendererExited;
    case COREWEBVIEW2_PROCESS_FAILED_KIND_GPU_PROCESS_EXITED:
      return ProcessFailure::kGpuExited;
    default:
      // Utility processes, and kinds a later runtime adds: the engine restarts its helpers.
      return ProcessFailure::kHelperExited;
  }
}

// While a page hangs, how often the shell looks again, and how long a silence of the engine's
// repeated reports means that the page answers again.
constexpr std::chrono::seconds kHangTick{2};
// Counted from the last report and looked at on each tick: with that report at 0 s, the tick at 8
// s keeps watching and the one at 10 s ends the hang. A new report starts the count again.
constexpr std::chrono::seconds kHangSilence{10};

}  // namespace

PageRecovery::PageRecovery(HWND parent, WindowScope scope, Page page)
    : scope_(std::move(scope)),
      page_(std::move(page)),
      bar_(parent, RecoveryBar::Actions{.wait = [this] { wait(); },
                                        .reload = [this] { user_reload(); },
                                        .layout_changed =
                                            [this] {
                                              if (page_.layout_changed) page_.layout_changed();
                                            }}) {}

// Event handlers and posted tasks may outlive this object; after this their owner.get() gives
// null.
PageRecovery::~PageRecovery() { lease_.revoke(); }

void PageRecovery::watch(ICoreWebView2* view, EventRegistrations& events) {
  events.keep(
      on_event(view, &ICoreWebView2::add_ProcessFailed, &ICoreWebView2::remove_ProcessFailed,
               IID_ICoreWebView2ProcessFailedEventHandler,
               [owner = lease_.weak()](ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs* args) {
                 COREWEBVIEW2_PROCESS_FAILED_KIND kind{};
                 // A failure whose kind cannot be read is left out rather than guessed.
                 if (!args || FAILED(args->get_ProcessFailedKind(&kind))) return S_OK;
                 if (PageRecovery* self = owner.get()) {
                   self->report(failure_of(kind, args));
                 }
                 return S_OK;
               }));
}

void PageRecovery::watch_browser_exit(ICoreWebView2Environment* environment,
                                      EventRegistrations& events) {
  // The flags describe one environment, so they start afresh with each. browser_exit_watched_
  // stays false when the interface is missing or the subscription fails, and act() then does not
  // wait for an event that would not come.
  browser_exit_watched_ = false;
  browser_exited_ = false;
  environment_ = environment;
  auto environment5 = query<ICoreWebView2Environment5>(environment, IID_ICoreWebView2Environment5);
  if (!environment5) return;
  browser_exit_watched_ = SUCCEEDED(
      events.keep(on_event(environment5.get(), &ICoreWebView2Environment5::add_BrowserProcessExited,
                           &ICoreWebView2Environment5::remove_BrowserProcessExited,
                           IID_ICoreWebView2BrowserProcessExitedEventHandler,
                           [owner = lease_.weak()](ICoreWebView2Environment* sender,
                                                   ICoreWebView2BrowserProcessExitedEventArgs*) {
                             PageRecovery* self = owner.get();
                             // An exit reported by an earlier environment must not count for the
                             // current one.
                             if (!self || sender != self->environment_) return S_OK;
                             // The exit and the failure report can come in either order. If the
                             // exit is first, this flag lets act() go on at once; if the report is
                             // first, awaiting_browser_exit_ is set and the engine is recreated
                             // from here.
                             self->browser_exited_ = true;
                             if (!self->awaiting_browser_exit_) return S_OK;
                             self->awaiting_browser_exit_ = false;
                             // Out of the engine's handler: the old engine is let go from outside
                             // it.
                             self->recreate_later();
                             return S_OK;
                           })));
}

void PageRecovery::report(ProcessFailure failure) {
  const auto now = ProcessRecovery::Clock::now();
  // Noted for each report, also when recovery_ then asks for nothing, because watch_hang()
  // measures the silence from the latest one.
  if (failure == ProcessFailure::kUnresponsive) last_hang_report_ = now;
  act(recovery_.report(failure, now, page_.committed()));
}

void PageRecovery::act(Recovery recovery) {
  switch (recovery) {
    case Recovery::kNothing:
      break;
    case Recovery::kReload:
      // Ends the hang watch along with the bar; the page it was for is being replaced.
      bar_.cancel_timer();
      bar_.hide();
      page_.drop_answers();
      page_.load_own_page();
      break;
    case Recovery::kRecreateEngine:
      bar_.cancel_timer();
      bar_.hide();
      // The old browser process may still hold the profile folder: the new engine is made
      // once the environment's BrowserProcessExited says it let go (watch_browser_exit), or,
      // where the runtime has no such event, once the engine's handler has returned.
      if (browser_exit_watched_ && !browser_exited_) {
        awaiting_browser_exit_ = true;
        break;
      }
      recreate_later();
      break;
    case Recovery::kShowStopped:
      bar_.cancel_timer();
      // The stopped page is not loaded again here: the bar stays up and offers the reload, which
      // comes in through user_reload().
      page_.drop_answers();
      bar_.show_stopped(page_scope(scope_, page_.committed()));
      break;
    case Recovery::kShowNotResponding:
      bar_.show_not_responding(page_scope(scope_, page_.committed()));
      watch_hang();
      break;
    case Recovery::kHideNotResponding:
      bar_.cancel_timer();
      // The bar may be showing the stopped message instead, and that one must stay.
      if (bar_.not_responding_shown()) bar_.hide();
      break;
  }
}

void PageRecovery::recreate_later() {
  post_to_main_thread([owner = lease_.weak()] {
    // Looked up when the task runs, not when it is posted, since this object may be gone by then.
    if (PageRecovery* self = owner.get()) self->page_.recreate();
  });
}

void PageRecovery::watch_hang() {
  // The bar keeps the timer, and goes with this object.
  bar_.after(kHangTick, [this] {
    // Ends the chain of ticks: the timer is not set again once the page no longer counts as
    // unresponsive.
    if (!recovery_.unresponsive()) return;
    const auto now = ProcessRecovery::Clock::now();
    if (now - last_hang_report_ >= kHangSilence) {
      // The engine reports a hang but not its end, so the silence is turned into a report of its
      // own and takes the same path through recovery_ and act().
      report(ProcessFailure::kResponsive);
      return;
    }
    act(recovery_.check(now));
    // Sets the next tick. If act() has just ended the hang, that tick stops at the check above.
    watch_hang();
  });
}

void PageRecovery::wait() {
  // recovery_ gets the time of the choice, and the ticks go on, so a page that recovers or keeps
  // hanging is still noticed.
  recovery_.wait(ProcessRecovery::Clock::now());
  log::info("the user waits for the page");
  watch_hang();
}

void PageRecovery::user_reload() {
  log::info("the user reloads the page");
  // The user's choice also goes through recovery_, so its state stays in step with what act()
  // does.
  act(recovery_.user_reload());
}

}  // namespace velmo::shell::win32
