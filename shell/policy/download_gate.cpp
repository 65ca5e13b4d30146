/*
 * Tests scope first, so the window's own pages never meet the gesture and question checks that
 * bind others.
 */
#include "shell/policy/download_gate.h"

namespace velmo::shell {

DownloadVerdict decide_download(const DownloadRequest& request) {
  if (request.in_scope) return DownloadVerdict::kAllow;
  if (request.question_open || !request.gesture) return DownloadVerdict::kRefuse;
  return request.earlier == 0 ? DownloadVerdict::kAllow : DownloadVerdict::kAsk;
}

}  // namespace velmo::shell
