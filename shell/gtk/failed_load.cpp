/*
 * Decides whether a failed load gets the shell's own page, and drives the attempts that follow. A
 * failure passes through classification into page text and HTML, which the view loads as alternate
 * content. That load reports its start and commit like any other, so page_pending_ tells it apart
 * from real ones, and page_shown_ takes over once it commits. From then on a timer or the network
 * monitor may call retry, which hands the address back to load_.
 */
#include "shell/gtk/failed_load.h"

#include <libsoup/soup.h>

#include <string_view>

#include "shell/policy/failure_page.h"
#include "shell/policy/log_address.h"
#include "support/log/log.h"
#include "support/url/url.h"

namespace velmo::shell::gtk {
namespace {

bool is_web_address(std::string_view address) {
  return address.starts_with("https://") || address.starts_with("http://");
}

// An address that does not parse, or has no host, still yields words that fit into the page's
// text.
std::string shown_host(std::string_view address) {
  const auto parsed = url::parse(address);
  return parsed && !parsed->host().empty() ? parsed->host() : std::string("the service");
}

}  // namespace

// The first matching test wins, so the order carries meaning. A resolver error gives kNoNetwork
// when network_available is false and kNameNotFound when it is true. A certificate failure counts
// even when error is null.
std::optional<LoadFailure> classify_load_failure(const GError* error, bool certificate_failed,
                                                 bool network_available) {
  if (certificate_failed) return LoadFailure::kCertificate;
  if (!error) return std::nullopt;
  if (error->domain == G_TLS_ERROR) return LoadFailure::kCertificate;
  const bool unresolved = error->domain == G_RESOLVER_ERROR;
  const bool unreachable = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NETWORK_UNREACHABLE) ||
                           g_error_matches(error, G_IO_ERROR, G_IO_ERROR_HOST_UNREACHABLE);
  // A name not found or no route, while the desktop reports no network, is the network.
  if ((unresolved || unreachable) && !network_available) return LoadFailure::kNoNetwork;
  if (unresolved) return LoadFailure::kNameNotFound;
  if (unreachable) return LoadFailure::kUnreachable;
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED)) {
    return LoadFailure::kRefused;
  }
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT)) return LoadFailure::kTimedOut;
  // A load the user, a refusal or a download interrupted is no failure of the network.
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) return std::nullopt;
  // Catches the rest of both domains, so it must stay below the specific G_IO_ERROR tests: placed
  // higher, it would turn a cancelled load into kOther.
  if (error->domain == G_IO_ERROR || error->domain == SOUP_SESSION_ERROR) {
    return LoadFailure::kOther;
  }
  if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_TRANSPORT) ||
      g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_FAILED)) {
    return LoadFailure::kOther;
  }
  return std::nullopt;
}

// Several flags can be set at once and only one problem is reported: unknown CA together with
// expired gives kUnknownAuthority. No flags at all gives kOther.
CertificateProblem certificate_problem(GTlsCertificateFlags errors) {
  if (errors & G_TLS_CERTIFICATE_UNKNOWN_CA) return CertificateProblem::kUnknownAuthority;
  if (errors & G_TLS_CERTIFICATE_BAD_IDENTITY) return CertificateProblem::kWrongName;
  if (errors & (G_TLS_CERTIFICATE_NOT_ACTIVATED | G_TLS_CERTIFICATE_EXPIRED)) {
    return CertificateProblem::kNotValidNow;
  }
  if (errors & G_TLS_CERTIFICATE_REVOKED) return CertificateProblem::kRevoked;
  if (errors & G_TLS_CERTIFICATE_INSECURE) return CertificateProblem::kInsecure;
  return CertificateProblem::kOther;
}

FailedLoad::FailedLoad(WebKitWebView* view, WindowScope scope, std::string product_name,
                       std::function<void(const std::string&)> load)
    : view_(retain(view)),
      scope_(std::move(scope)),
      product_name_(std::move(product_name)),
      load_(std::move(load)),
      monitor_(retain(g_network_monitor_get_default())) {
  g_signal_connect(monitor_.get(), "network-changed", G_CALLBACK(&FailedLoad::on_network_changed),
                   this);
}

// The default monitor is shared by the process and can outlive this object, so its handler must
// not keep a pointer to it.
FailedLoad::~FailedLoad() { g_signal_handlers_disconnect_by_data(monitor_.get(), this); }

// Only remembers the problem; the next call of failed uses it if the address is the same.
void FailedLoad::certificate_failed(const std::string& uri, GTlsCertificateFlags errors) {
  certificate_uri_ = uri;
  certificate_errors_ = errors;
}

bool FailedLoad::failed(const std::string& uri, const GError* error) {
  const bool certificate = !certificate_uri_.empty() && certificate_uri_ == uri;
  const CertificateProblem problem =
      certificate ? certificate_problem(certificate_errors_) : CertificateProblem::kNone;
  // Forgotten before any early return, so that a later failure of the same address is not taken
  // for a certificate problem.
  certificate_uri_.clear();
  if (!is_web_address(uri)) return false;
  const auto failure = classify_load_failure(
      error, certificate, g_network_monitor_get_network_available(monitor_.get()));
  if (!failure) return false;
  // Compared before failed_uri_ is overwritten: the same address failing three times in a row
  // counts 1, 2, 3, and another address starts again at 1.
  failures_ = uri == failed_uri_ ? failures_ + 1 : 1;
  failed_uri_ = uri;
  failure_ = *failure;
  own_page_ = page_scope(scope_, uri) == PageScope::kInScope;
  const bool timer = retries_on_a_timer(failure_, own_page_);
  const FailureText text = describe_load_failure(failure_, problem, shown_host(uri), product_name_);
  const std::string html = failure_page_html({.product_name = product_name_,
                                              .text = text,
                                              .retry_address = uri,
                                              .retries_by_itself = timer});
  log::info("showing the shell's page for " + address_for_log(uri) + ": " + text.heading);
  // Set before the load below, so that its start and commit are recognized as those of the shell's
  // page.
  page_pending_ = true;
  page_shown_ = false;
  // No base address: the page's document belongs to no origin of the network.
  webkit_web_view_load_alternate_html(view_.get(), html.c_str(), uri.c_str(), nullptr);
  return true;
}

void FailedLoad::load_started() {
  // Any other load (the user's, a retry) replaces the pending attempt.
  if (!page_pending_) retry_due_.reset();
}

// A commit with no page pending ends the run of failures; otherwise it is the shell's page
// arriving, and the wait for the next attempt starts here, not at the failure.
void FailedLoad::committed() {
  if (!page_pending_) {
    // A page of its own came: nothing to stand in for any more.
    page_shown_ = false;
    failures_ = 0;
    failed_uri_.clear();
    retry_due_.reset();
    return;
  }
  page_pending_ = false;
  page_shown_ = true;
  if (!retries_on_a_timer(failure_, own_page_)) return;
  const auto delay = retry_delay(failures_);
  log::debug("next attempt in " + std::to_string(delay.count()) + " ms");
  retry_due_.reset(g_timeout_source_new(static_cast<guint>(delay.count())));
  g_source_set_callback(retry_due_.get(), &FailedLoad::on_retry_due, this, nullptr);
  // A null context attaches the timer to the default main context.
  g_source_attach(retry_due_.get(), nullptr);
}

gboolean FailedLoad::on_retry_due(gpointer self) {
  auto& failed = *static_cast<FailedLoad*>(self);
  failed.retry_due_.reset();
  failed.retry("a timed attempt");
  return G_SOURCE_REMOVE;
}

// Acts only while the shell's page is shown, and drops the timer so that one attempt is made, not
// two.
void FailedLoad::on_network_changed(GNetworkMonitor*, gboolean available, gpointer self) {
  auto& failed = *static_cast<FailedLoad*>(self);
  if (!available || !failed.page_shown_ || !retries_when_the_network_is_back(failed.own_page_)) {
    return;
  }
  if (webkit_web_view_is_loading(failed.view_.get())) return;  // an attempt is under way
  failed.retry_due_.reset();
  failed.retry("the network is back");
}

// Clearing page_shown_ makes further calls do nothing until the shell's page commits again.
// failed_uri_ is kept, so another failure of the address raises failures_ and with it the count
// given to retry_delay.
void FailedLoad::retry(const char* why) {
  if (!page_shown_ || failed_uri_.empty()) return;
  log::info("trying " + address_for_log(failed_uri_) + " again: " + why);
  page_shown_ = false;
  load_(failed_uri_);
}

}  // namespace velmo::shell::gtk
