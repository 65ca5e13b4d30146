#include "shell/gtk/page_recovery.h"

#include <chrono>

#include "shell/gtk/window_navigation.h"
#include "support/log/log.h"

namespace velmo::shell::gtk {
namespace {

ProcessFailure failure_of(WebKitWebProcessTerminationReason reason) {
  switch (reason) {
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT:
      return ProcessFailure::kRendererOutOfMemory;
    case WEBKIT_WEB_PROCESS_TERMINATED_BY_API:
      return ProcessFailure::kEndedByShell;
    case WEBKIT_WEB_PROCESS_CRASHED:
      break;
  }
  return ProcessFailure::kRendererCrashed;
}

// How long the engine gives a web process to answer input before it reports a hang.
constexpr std::chrono::milliseconds kAnswerTime{3000};

}  // namespace

PageRecovery::PageRecovery(WebKitWebView* view, WindowLayout& layout, Page page)
    : view_(retain(view)),
      page_(std::move(page)),
      bar_(
          layout, [this] { wait(); }, [this] { user_reload(); }) {
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(&PageRecovery::on_terminated), this);
  g_signal_connect(view, "notify::is-web-process-responsive",
                   G_CALLBACK(&PageRecovery::on_responsive), this);
  g_signal_connect(view, "load-changed", G_CALLBACK(&PageRecovery::on_load_changed), this);
  if (page_.dialogs) page_.dialogs->set_answered_handler([this] { dialog_answered(); });
}

PageRecovery::~PageRecovery() {
  g_signal_handlers_disconnect_by_data(view_.get(), this);
  if (page_.dialogs) page_.dialogs->set_answered_handler(nullptr);
  // The window closes on a hung page: its process would not end by itself, and would keep the
  // application from ending until the engine's time for writing storage ran out.
  if (recovery_.unresponsive()) {
    log::info("the window closes on a page that does not respond: its web process is ended");
    webkit_web_view_terminate_web_process(view_.get());
  }
}

void PageRecovery::on_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                 gpointer self) {
  static_cast<PageRecovery*>(self)->report(failure_of(reason));
}

void PageRecovery::on_responsive(GObject* view, GParamSpec*, gpointer self) {
  auto& recovery = *static_cast<PageRecovery*>(self);
  const bool responsive = webkit_web_view_get_is_web_process_responsive(WEBKIT_WEB_VIEW(view));
  recovery.held_back_ = false;
  recovery.held_back_check_.reset();
  if (!responsive && recovery.page_.dialogs && recovery.page_.dialogs->waiting()) {
    // The page waits for the user's answer: offering to throw it away would be wrong.
    recovery.held_back_ = true;
    log::info("the page waits for its script dialog: its silence is no hang");
    return;
  }
  recovery.report(responsive ? ProcessFailure::kResponsive : ProcessFailure::kUnresponsive);
}

void PageRecovery::dialog_answered() {
  if (!held_back_) return;
  // The process goes on once it has the answer, and the engine reports it responsive again. If
  // it stays silent the engine reports no change: the hang counts after the engine's own time.
  held_back_check_.reset(g_timeout_source_new(static_cast<guint>(kAnswerTime.count())));
  g_source_set_callback(held_back_check_.get(), &PageRecovery::on_held_back_check, this, nullptr);
  g_source_attach(held_back_check_.get(), nullptr);
}

gboolean PageRecovery::on_held_back_check(gpointer self) {
  auto& recovery = *static_cast<PageRecovery*>(self);
  recovery.held_back_check_.reset();
  if (!recovery.held_back_ || recovery.page_.dialogs->waiting()) return G_SOURCE_REMOVE;
  recovery.held_back_ = false;
  if (!webkit_web_view_get_is_web_process_responsive(recovery.view_.get())) {
    recovery.report(ProcessFailure::kUnresponsive);
  }
  return G_SOURCE_REMOVE;
}

void PageRecovery::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  if (event != WEBKIT_LOAD_COMMITTED) return;
  auto& recovery = *static_cast<PageRecovery*>(self);
  // While stopped, only the user brings a page back (a reload key, the origin bar's way).
  if (recovery.recovery_.page_committed()) recovery.bar_.hide();
}

void PageRecovery::report(ProcessFailure failure) {
  act(recovery_.report(failure, ProcessRecovery::Clock::now(), page_.committed()));
}

void PageRecovery::act(Recovery recovery) {
  switch (recovery) {
    case Recovery::kNothing:
      break;
    case Recovery::kReload:
    case Recovery::kRecreateEngine:  // one engine per process here: a new web process will do
      waiting_.reset();
      bar_.hide();
      page_.load_own_page();
      break;
    case Recovery::kShowStopped:
      waiting_.reset();
      bar_.show_stopped(page_scope(window_scope(), page_.committed()));
      break;
    case Recovery::kShowNotResponding:
      bar_.show_not_responding(page_scope(window_scope(), page_.committed()));
      break;
    case Recovery::kHideNotResponding:
      waiting_.reset();
      if (bar_.not_responding_shown()) bar_.hide();
      break;
  }
  // A crash that left the page to the user hides a hang's bar with it.
  if (recovery == Recovery::kNothing && !recovery_.unresponsive() && bar_.not_responding_shown()) {
    bar_.hide();
  }
}

void PageRecovery::wait() {
  recovery_.wait(ProcessRecovery::Clock::now());
  log::info("the user waits for the page");
  const auto again =
      std::chrono::duration_cast<std::chrono::milliseconds>(ProcessRecovery::kWaitAgain);
  waiting_.reset(g_timeout_source_new(static_cast<guint>(again.count())));
  g_source_set_callback(waiting_.get(), &PageRecovery::on_wait_over, this, nullptr);
  g_source_attach(waiting_.get(), nullptr);
}

gboolean PageRecovery::on_wait_over(gpointer self) {
  auto& recovery = *static_cast<PageRecovery*>(self);
  recovery.waiting_.reset();
  recovery.act(recovery.recovery_.check(ProcessRecovery::Clock::now()));
  return G_SOURCE_REMOVE;
}

void PageRecovery::user_reload() {
  const bool hung = recovery_.unresponsive();
  recovery_.user_reload();
  waiting_.reset();
  log::info("the user reloads the page");
  // A hung process would never take the load: it is ended, and the page starts in a new one.
  if (hung) webkit_web_view_terminate_web_process(view_.get());
  page_.load_own_page();
}

}  // namespace velmo::shell::gtk
