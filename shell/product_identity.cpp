/*
 * Builds the identity used for notifications from the launch context's product name and
 * application identifier.
 */
#include "shell/notification_presenter.h"

namespace velmo::shell {

notify::ProductIdentity product_identity(const LaunchContext& context) {
  return notify::ProductIdentity{.product_name = context.product_info.name,
                                 .application_id = context.app_definition.identifier};
}

}  // namespace velmo::shell
