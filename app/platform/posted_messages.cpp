/*
 * Registers the posted-message event type once, on first use; every later call gets that same
 * type.
 */
#include "app/platform/posted_messages.h"

namespace velno::platform {

QEvent::Type PostedMessageEvent::EventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

}  // namespace velno::platform
